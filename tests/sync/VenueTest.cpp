// The synchronisation inside a live venue: terminals write the same database
// (gates check tickets in, tills open and close, texts carry accents) while it
// downloads and uploads, on the embedded engine and again through the
// Firebird server. Nothing a terminal wrote is lost or stays unsent, no step
// fails because of a terminal, and the pending count reaches zero.
#include "support/CaseName.h"
#include "support/db/TempDatabase.h"
#include "support/Failure.h"
#include "support/web/WebSimulator.h"

#include "common/Clock.h"
#include "common/Progress.h"
#include "config/WebConfig.h"
#include "db/ServerDatabase.h"
#include "db/ServerSincronizacao.h"
#include "sync/ServerCaixaBC.h"
#include "sync/ServerEquipamentoBC.h"
#include "sync/ServerServidorBC.h"
#include "sync/ServerVendaBC.h"
#include "sync/SynchronizeActions.h"
#include "sync/SynchronizeAll.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
const QString CVendasPath = QStringLiteral("/rest/venda/evento/10");
const QString CVendaAddPath = QStringLiteral("/rest/venda/add");

QByteArray VendaJson(int pNumber, const QByteArray& pValor, bool pCheckin = false)
{
  return QByteArrayLiteral("{\"eventoId\":10,\"ingressoId\":100,\"pontoVendaId\":1,\"ean\":\"E") +
         QByteArray::number(pNumber) + "\",\"valor\":" + pValor +
         ",\"tipo\":\"Inteira\",\"dtHr\":\"01/02/2026 20:00:00\",\"checkin\":" +
         (pCheckin ? "true" : "false") + ",\"origem\":\"Site\",\"qtdeEntrada\":0}";
}

QByteArray VendasJson(int pCount, const QByteArray& pValor)
{
  QByteArrayList lItems;
  for (int i = 1; i <= pCount; ++i)
    lItems.append(VendaJson(i, pValor));
  return "[" + lItems.join(',') + "]";
}

// A terminal of the venue with a connection of its own, used on the thread
// that made it; by default every statement is committed at once, as the
// equipment writes.
class TTerminal
{
public:
  explicit TTerminal(const QString& pDatabase)
      : FName(QStringLiteral("Terminal-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
  {
    QSqlDatabase lDatabase = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FName);
    lDatabase.setDatabaseName(pDatabase);
    lDatabase.setUserName(QStringLiteral("SYSDBA"));
    lDatabase.setPassword(TTempDatabase::Password());
    if (!lDatabase.open())
      ADD_FAILURE() << lDatabase.lastError().text().toStdString();
  }

  ~TTerminal()
  {
    {
      QSqlDatabase lDatabase = QSqlDatabase::database(FName, false);
      if (lDatabase.isOpen())
        lDatabase.rollback();
      lDatabase.close();
    }
    QSqlDatabase::removeDatabase(FName);
  }

  // Empty when it worked, else the engine's message.
  QString Exec(const QString& pSql, const QVariantList& pValues = {})
  {
    QSqlQuery lQuery(QSqlDatabase::database(FName, false));
    if (!lQuery.prepare(pSql))
      return lQuery.lastError().text();
    for (const QVariant& lValue : pValues)
      lQuery.addBindValue(lValue);
    return lQuery.exec() ? QString() : lQuery.lastError().text();
  }

  void Begin() { QSqlDatabase::database(FName, false).transaction(); }
  void Commit() { QSqlDatabase::database(FName, false).commit(); }

private:
  QString FName;
};

// A gate on a thread of its own that writes one statement in a transaction
// and holds it open until Release(), as a terminal in the middle of its work.
class THeldRow
{
public:
  THeldRow(const QString& pDatabase, const QString& pSql)
  {
    FThread = std::thread([this, pDatabase, pSql] {
      TTerminal lGate(pDatabase);
      lGate.Begin();
      const QString lError = lGate.Exec(pSql);
      {
        std::unique_lock lLock(FMutex);
        FError = lError;
        FHeld = true;
      }
      FChanged.notify_all();
      // A gate never holds its write for ever: a synchronisation that waits
      // for it fails the test instead of hanging it.
      std::unique_lock lLock(FMutex);
      FChanged.wait_for(lLock, std::chrono::seconds(20), [this] { return FReleased; });
      lGate.Commit();
    });
    std::unique_lock lLock(FMutex);
    FChanged.wait(lLock, [this] { return FHeld; });
  }

  ~THeldRow() { Release(); }

  QString Error()
  {
    std::unique_lock lLock(FMutex);
    return FError;
  }

  // Commits the gate's write.
  void Release()
  {
    {
      std::unique_lock lLock(FMutex);
      FReleased = true;
    }
    FChanged.notify_all();
    if (FThread.joinable())
      FThread.join();
  }

private:
  std::thread FThread;
  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FHeld = false;
  bool FReleased = false;
  QString FError;
};

class TVenueTest : public testing::Test
{
protected:
  void SetUp() override
  {
    if (!TTempDatabase::IsAvailable())
      GTEST_SKIP() << "VADU_TEST_FB_SERVER is not set: no Firebird server for this suite";
    FDb = std::make_unique<TTempDatabase>();
    FWeb = std::make_unique<TWebSimulator>();
    FWeb->Configure(FDb->Folder());
    FDb->WriteConfig(FDb->DatabasePath());
    FTerminal = std::make_unique<TTerminal>(FDb->DatabasePath());
    Write(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                         "VALUES (1, 'Bilheteria', 'Ativo', 0)"));
    Write(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) "
                         "VALUES (10, 'Festival', 'Aberto', 0)"));
    Write(QStringLiteral(
        "INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, ING_VLR_MEIA, "
        "ING_VLR_OUTRO, ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO, ING_VIAS) "
        "VALUES (100, 10, 'Pista', 50, 25, 0, 'Ativo', 1, 100, 0, 1)"));
    Write(QStringLiteral("INSERT INTO FICHA (FIC_ID, FIC_EVE_ID, FIC_NUMERO, FIC_DESCRICAO, FIC_VALOR, "
                         "FIC_EXCLUIDO) VALUES (1000, 10, 1, 'Cerveja', 8.5, 0)"));
    Write(QStringLiteral("INSERT INTO EQUIPAMENTO (EQP_ID, EQP_NOME, EQP_EXCLUIDO, EQP_CAIXA_SITUACAO) "
                         "VALUES (7, 'POS 7', 0, 'Fechado')"));
  }

  void TearDown() override
  {
    FTerminal.reset();
    FreeServerServidorBC();
    FWeb.reset();
    FDb.reset();
  }

  // The terminal writes, committed at once; a failure fails the test.
  void Write(const QString& pSql, const QVariantList& pValues = {})
  {
    const QString lError = FTerminal->Exec(pSql, pValues);
    ASSERT_TRUE(lError.isEmpty()) << pSql.toStdString() << ": " << lError.toStdString();
  }

  QVariant Scalar(const QString& pSql) { return FDb->Scalar(pSql); }
  qint64 Offline(TSincronizacaoTipo pTipo) { return CountOffline(ServerConnection(), 10, pTipo); }

  void InsertVendasOffline(int pCount)
  {
    for (int i = 1; i <= pCount; ++i)
      Write(QStringLiteral(
                "INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
                "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES "
                "(NEXT VALUE FOR SEQ_VEN_ID, 1, 100, 10, 'L%1', 10, 'Inteira', '2026-02-01 20:00:00', "
                "'PDV', 0, 0, 0)")
                .arg(i));
  }

  void SetBatchSize(int pSize)
  {
    QByteArray lProperties = FDb->Folder().ReadFile(QStringLiteral("VaduWeb.properties"));
    lProperties += "Web.UploadBatchSize=" + QByteArray::number(pSize) + "\r\n";
    FDb->Folder().WriteFile(QStringLiteral("VaduWeb.properties"), lProperties);
    TWebConfig::FreeInstance();
  }

  // As the upload starts, a gate holds an uncommitted write of the sale with
  // bar code pEan; pThen, when given, sees every step's count.
  void HoldWhenTheUploadStarts(TProgress& pProgress, std::unique_ptr<THeldRow>& pGate, const QString& pEan,
                               const std::function<void(qint64)>& pThen = {})
  {
    pProgress.SetStepHandler([this, &pGate, pEan, pThen](const QString&, qint64 pDone, qint64) {
      if (pDone == 0 && !pGate)
        pGate = std::make_unique<THeldRow>(
            FDb->DatabasePath(),
            QStringLiteral("UPDATE VENDA SET VEN_QTDE_LIDA = 1 WHERE VEN_EAN = '%1'").arg(pEan));
      if (pThen)
        pThen(pDone);
    });
  }

  // The rows the web system received at pPath, over every request.
  QJsonArray Received(const QString& pPath)
  {
    QJsonArray lRows;
    for (const TWebSimRequest& lRequest : FWeb->Requests())
      if (lRequest.Path == pPath)
        for (const QJsonValue& lRow : QJsonDocument::fromJson(lRequest.Body).array())
          lRows.append(lRow);
    return lRows;
  }

  qsizetype RequestCount(const QString& pPath)
  {
    qsizetype lCount = 0;
    for (const TWebSimRequest& lRequest : FWeb->Requests())
      lCount += lRequest.Path == pPath;
    return lCount;
  }

  std::unique_ptr<TTempDatabase> FDb;
  std::unique_ptr<TWebSimulator> FWeb;
  std::unique_ptr<TTerminal> FTerminal;
};

// Texts with accents, written by a terminal as the equipment does (single-byte
// Windows-1252), are sent and then marked online like any other. So are the
// bytes a terminal of its own kind writes: UTF-8, or bytes Windows-1252 leaves
// undefined, which reach the web system as the characters Windows reads them
// as (never a control character the row does not hold), are marked once and
// never sent again.
struct TAccentCase
{
  const char* Name;
  QString Insert; // one '?' for the accented text, or the bytes as a literal
  QString Text;   // what the web system receives
  QString Online; // SELECT of the row's online column
  std::function<void()> Upload;
  QString Path;
  QString JsonField;
};

void PrintTo(const TAccentCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class TAccentedText : public TVenueTest, public testing::WithParamInterface<TAccentCase>
{
};

TEST_P(TAccentedText, IsMarkedOnlineAfterTheUpload)
{
  const TAccentCase& lCase = GetParam();
  Write(lCase.Insert, lCase.Insert.contains(u'?') ? QVariantList{lCase.Text} : QVariantList{});

  ASSERT_EQ(FailureOf(lCase.Upload), QString());

  const QJsonArray lSent = Received(lCase.Path);
  ASSERT_EQ(lSent.size(), 1);
  EXPECT_EQ(lSent.at(0).toObject().value(lCase.JsonField).toString(), lCase.Text);
  EXPECT_EQ(Scalar(lCase.Online).toInt(), 1) << "accepted by the web system, yet still offline";
  // Nothing left to send: the next upload makes no request.
  ASSERT_EQ(FailureOf(lCase.Upload), QString());
  EXPECT_EQ(Received(lCase.Path).size(), 1);
}

const QString CVendaInsert = QStringLiteral(
    "INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, VEN_TIPO, "
    "VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES (1, 1, 100, 10, 'A1', 10, "
    "%1, '2026-02-01 20:00:00', %2, 0, 0, 0)");
const QString CWin1252Marker = QStringLiteral("CAST(? AS VARCHAR(20) CHARACTER SET WIN1252)");

INSTANTIATE_TEST_SUITE_P(
    Venue, TAccentedText,
    testing::Values(
        TAccentCase{"CashMovementHistory",
                    QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 10, '2026-02-01 21:00:00', 2, 150, "
                                   "CAST(? AS VARCHAR(100) CHARACTER SET WIN1252), 0)"),
                    QStringLiteral("Sangria João"), QStringLiteral("SELECT CAX_ONLINE FROM CAIXA"),
                    [] { TServerCaixaBC().Upload(10); }, QStringLiteral("/rest/caixa/add"),
                    QStringLiteral("historico")},
        TAccentCase{"SaleKind", CVendaInsert.arg(CWin1252Marker, QStringLiteral("'PDV'")),
                    QStringLiteral("Promoção"), QStringLiteral("SELECT VEN_ONLINE FROM VENDA"),
                    [] { TServerVendaBC().Upload(10); }, CVendaAddPath, QStringLiteral("tipo")},
        TAccentCase{"SaleOrigin", CVendaInsert.arg(QStringLiteral("'Inteira'"), CWin1252Marker),
                    QStringLiteral("Bilheteria Praça"), QStringLiteral("SELECT VEN_ONLINE FROM VENDA"),
                    [] { TServerVendaBC().Upload(10); }, CVendaAddPath, QStringLiteral("origem")},
        // "SangriaÁ" in UTF-8, read as Windows-1252: 'Ã' and the undefined 0x81.
        TAccentCase{"CashHistoryInUtf8",
                    QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 10, '2026-02-01 21:00:00', 2, 150, "
                                   "x'53616E67726961C381', 0)"),
                    QStringLiteral("Sangria\u00C3\u0081"), QStringLiteral("SELECT CAX_ONLINE FROM CAIXA"),
                    [] { TServerCaixaBC().Upload(10); }, QStringLiteral("/rest/caixa/add"),
                    QStringLiteral("historico")},
        TAccentCase{"CashHistoryWithUndefinedBytes",
                    QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 10, '2026-02-01 21:00:00', 2, 150, "
                                   "x'53616E677269619D90', 0)"),
                    QStringLiteral("Sangria\u009D\u0090"), QStringLiteral("SELECT CAX_ONLINE FROM CAIXA"),
                    [] { TServerCaixaBC().Upload(10); }, QStringLiteral("/rest/caixa/add"),
                    QStringLiteral("historico")},
        TAccentCase{"SaleOriginWithUndefinedBytes",
                    CVendaInsert.arg(QStringLiteral("'Inteira'"), QStringLiteral("x'8142617220C38D8F'")),
                    QStringLiteral("\u0081Bar \u00C3\u008D\u008F"),
                    QStringLiteral("SELECT VEN_ONLINE FROM VENDA"), [] { TServerVendaBC().Upload(10); },
                    CVendaAddPath, QStringLiteral("origem")}),
    TCaseName());

// A downloaded sale is what the web system holds: online at once, and a full
// synchronisation with no local change leaves nothing pending. A gate's plain
// check-in afterwards, which leaves the online column alone, goes up next.
TEST_F(TVenueTest, PendingCountReachesZeroAndACheckInIsSentNext)
{
  FWeb->SetJson(CVendasPath, VendasJson(20, "50"));
  ASSERT_EQ(FailureOf([] { TServerVendaBC().Download(10); }), QString());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_ONLINE = 1")).toInt(), 20);
  EXPECT_EQ(Offline(TSincronizacaoTipo::stUploadVendas), 0);

  ASSERT_EQ(FailureOf([] { TServerVendaBC().Upload(10); }), QString());
  EXPECT_EQ(RequestCount(CVendaAddPath), 0) << "nothing pending, nothing sent";

  // A second download of the same sales writes nothing and changes nothing.
  ASSERT_EQ(FailureOf([] { TServerVendaBC().Download(10); }), QString());
  EXPECT_EQ(Offline(TSincronizacaoTipo::stUploadVendas), 0);

  Write(QStringLiteral("UPDATE VENDA SET VEN_CHECKIN = 1, VEN_QTDE_LIDA = 1 WHERE VEN_EAN = 'E7'"));
  EXPECT_EQ(Offline(TSincronizacaoTipo::stUploadVendas), 1);
  ASSERT_EQ(FailureOf([] { TServerVendaBC().Upload(10); }), QString());
  const QJsonArray lSent = Received(CVendaAddPath);
  ASSERT_EQ(lSent.size(), 1);
  EXPECT_EQ(lSent.at(0).toObject().value(QStringLiteral("ean")).toString(), QStringLiteral("E7"));
  EXPECT_TRUE(lSent.at(0).toObject().value(QStringLiteral("checkin")).toBool());
  EXPECT_EQ(Offline(TSincronizacaoTipo::stUploadVendas), 0);

  // The web system's next version of a checked-in sale never overwrites it.
  ASSERT_EQ(FailureOf([] { TServerVendaBC().Download(10); }), QString());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT VEN_CHECKIN FROM VENDA WHERE VEN_EAN = 'E7'")).toInt(), 1);
}

// A gate checks a ticket in while the download runs: the download completes,
// the gate's check-in survives and goes up with the next upload.
TEST_F(TVenueTest, CheckInDuringTheSalesDownloadNeitherFailsItNorIsLost)
{
  FWeb->SetJson(CVendasPath, VendasJson(300, "50"));
  ASSERT_EQ(FailureOf([] { TServerVendaBC().Download(10); }), QString());
  // The web system changed every sale since.
  FWeb->SetJson(CVendasPath, VendasJson(300, "55"));

  TProgress lProgress;
  QString lGateError;
  lProgress.SetStepHandler([&](const QString&, qint64 pDone, qint64) {
    if (pDone == 100)
      lGateError = FTerminal->Exec(
          QStringLiteral("UPDATE VENDA SET VEN_CHECKIN = 1, VEN_QTDE_LIDA = 1 WHERE VEN_EAN = 'E250'"));
  });
  ASSERT_EQ(FailureOf([&] { TServerVendaBC().Download(10, &lProgress); }), QString());
  EXPECT_EQ(lGateError, QString());

  EXPECT_EQ(
      Scalar(QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_VALOR = 55 AND VEN_ONLINE = 1")).toInt(),
      299);
  EXPECT_EQ(
      Scalar(QStringLiteral("SELECT VEN_CHECKIN || '/' || VEN_ONLINE || '/' || CAST(VEN_VALOR AS INTEGER) "
                            "FROM VENDA WHERE VEN_EAN = 'E250'"))
          .toString(),
      QStringLiteral("1/0/50"));
  EXPECT_EQ(Offline(TSincronizacaoTipo::stUploadVendas), 1);
}

// A sale the box office sold goes up and comes back in the next download as
// the web system holds it: its moment in whole seconds, a missing reading
// count as 0. The download finds it equal and leaves the row alone: no new
// record version, its moment keeps its fraction, and no lock is taken on a
// ticket a gate is about to scan.
struct TRoundTripCase
{
  const char* Name;
  const char* DtHr;
  const char* QtdeLida;
};

void PrintTo(const TRoundTripCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class TSaleRoundTrip : public TVenueTest, public testing::WithParamInterface<TRoundTripCase>
{
};

TEST_P(TSaleRoundTrip, ComesBackFromTheWebSystemUnwritten)
{
  Write(QStringLiteral(
            "INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
            "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES "
            "(NEXT VALUE FOR SEQ_VEN_ID, 1, 100, 10, 'BOX', 45.5, 'Inteira', %1, 'Bilheteria', 0, 0, %2)")
            .arg(QLatin1String(GetParam().DtHr), QLatin1String(GetParam().QtdeLida)));
  ASSERT_EQ(FailureOf([] { TServerVendaBC().Upload(10); }), QString());
  // The web system lists the sale as it reached it.
  FWeb->SetJson(CVendasPath, QJsonDocument(Received(CVendaAddPath)).toJson());
  const QString lRow = QStringLiteral(
      "SELECT RDB$RECORD_VERSION || ' ' || VEN_DTHR || ' ' || COALESCE(CAST(VEN_QTDE_LIDA AS VARCHAR(10)), "
      "'null') || ' ' || VEN_ONLINE FROM VENDA WHERE VEN_EAN = 'BOX'");
  const QString lUploaded = Scalar(lRow).toString();
  ASSERT_TRUE(lUploaded.endsWith(QLatin1String(" 1"))) << qPrintable(lUploaded);

  ASSERT_EQ(FailureOf([] { TServerVendaBC().Download(10); }), QString());

  EXPECT_EQ(Scalar(lRow).toString(), lUploaded) << "version, moment, reading count, online";
}

INSTANTIATE_TEST_SUITE_P(BoxOffice, TSaleRoundTrip,
                         testing::Values(TRoundTripCase{"milliseconds", "CURRENT_TIMESTAMP", "2"},
                                         TRoundTripCase{"fraction_of_a_millisecond",
                                                        "'2026-02-01 20:00:07.4567'", "2"},
                                         TRoundTripCase{"no_reading_count", "'2026-02-01 20:00:07'", "NULL"},
                                         TRoundTripCase{"as_terminals_write", "CURRENT_TIMESTAMP", "NULL"}),
                         TCaseName());

// A gate holds an uncommitted write of a sale: the download neither waits for
// it nor fails; that sale is left as the gate writes it.
TEST_F(TVenueTest, SalesDownloadLeavesARowAGateHolds)
{
  FWeb->SetJson(CVendasPath, VendasJson(20, "50"));
  ASSERT_EQ(FailureOf([] { TServerVendaBC().Download(10); }), QString());
  FWeb->SetJson(CVendasPath, VendasJson(20, "60"));

  {
    THeldRow lGate(
        FDb->DatabasePath(),
        QStringLiteral("UPDATE VENDA SET VEN_CHECKIN = 1, VEN_QTDE_LIDA = 1 WHERE VEN_EAN = 'E5'"));
    ASSERT_EQ(lGate.Error(), QString());
    ASSERT_EQ(FailureOf([] { TServerVendaBC().Download(10); }), QString());
  }
  EXPECT_EQ(
      Scalar(QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_VALOR = 60 AND VEN_ONLINE = 1")).toInt(),
      19);
  EXPECT_EQ(
      Scalar(QStringLiteral("SELECT VEN_CHECKIN || '/' || VEN_ONLINE || '/' || CAST(VEN_VALOR AS INTEGER) "
                            "FROM VENDA WHERE VEN_EAN = 'E5'"))
          .toString(),
      QStringLiteral("1/0/50"));
}

// A gate holds an uncommitted write of one sale while the upload marks its
// list: the upload neither waits nor fails, the other rows are marked, and
// the held one stays offline for the next upload.
TEST_F(TVenueTest, UploadMarksAroundARowAGateHolds)
{
  InsertVendasOffline(20);
  std::unique_ptr<THeldRow> lGate;
  TProgress lProgress;
  HoldWhenTheUploadStarts(lProgress, lGate, QStringLiteral("L1"));
  ASSERT_EQ(FailureOf([&] { TServerVendaBC().Upload(10, &lProgress); }), QString());
  ASSERT_TRUE(lGate);
  EXPECT_EQ(lGate->Error(), QString());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_ONLINE = 1")).toInt(), 19);
  lGate.reset();

  // The gate's change goes up next, as it wrote it.
  FWeb->ClearRequests();
  ASSERT_EQ(FailureOf([] { TServerVendaBC().Upload(10); }), QString());
  const QJsonArray lSent = Received(CVendaAddPath);
  ASSERT_EQ(lSent.size(), 1);
  EXPECT_EQ(lSent.at(0).toObject().value(QStringLiteral("qtdeEntrada")).toInt(), 1);
  EXPECT_EQ(Offline(TSincronizacaoTipo::stUploadVendas), 0);
}

// The web system accepted every list, but a gate held one sale as it went:
// the upload does not say it succeeded, it says how many rows stay offline.
TEST_F(TVenueTest, UploadThatLeavesASentRowOfflineSaysSo)
{
  InsertVendasOffline(5);
  std::unique_ptr<THeldRow> lGate;
  TProgress lProgress;
  HoldWhenTheUploadStarts(lProgress, lGate, QStringLiteral("L3"));
  TSynchronizeShell lShell;
  lShell.IsConnectedInternet = [] { return true; };
  lShell.WebServerOnline = [] { return true; };

  const TSynchronizeOutcome lOutcome = PerformSynchronizeAction(UploadAction(10, &lProgress), lShell);
  lGate.reset();

  EXPECT_EQ(lOutcome.Result, TSynchronizeResult::srIncomplete) << lOutcome.Message.toStdString();
  EXPECT_EQ(lOutcome.Message, QStringLiteral("Upload incompleto: 1 registro enviado continua offline (um "
                                             "terminal o alterou ou o usava durante o envio) e vai no "
                                             "próximo upload."));
  EXPECT_EQ(Offline(TSincronizacaoTipo::stUploadVendas), 1);
}

// A failed upload says how many rows reached the web system and how many stay
// offline, counted from the rows actually marked.
TEST_F(TVenueTest, FailedUploadCountsWhatWasMarked)
{
  SetBatchSize(5);
  InsertVendasOffline(20);
  std::unique_ptr<THeldRow> lGate;
  TProgress lProgress;
  HoldWhenTheUploadStarts(lProgress, lGate, QStringLiteral("L2"), [this](qint64 pDone) {
    if (pDone == 10)
      FWeb->SetResponse(CVendaAddPath, 500, "falhou");
  });
  const QString lFailure = FailureOf([&] { TServerVendaBC().Upload(10, &lProgress); });
  lGate.reset();
  const qint64 lOffline = Offline(TSincronizacaoTipo::stUploadVendas);
  EXPECT_EQ(lOffline, 11);
  EXPECT_TRUE(lFailure.contains(QStringLiteral(" 9 de 20 registros chegaram ao sistema web; os 11 restantes "
                                               "continuam offline para o próximo upload.")))
      << lFailure.toStdString();
}

// A cash session sent while open is sent again once it is closed.
TEST_F(TVenueTest, CashSessionClosingIsSent)
{
  Write(QStringLiteral("INSERT INTO EQUIPAMENTO_CAIXA (EQC_ID, EQC_EQP_ID, EQC_EVE_ID, EQC_DTHR_ABERTURA, "
                       "EQC_ONLINE) VALUES (1, 7, 10, '2026-02-01 18:00:00', 0)"));
  ASSERT_EQ(FailureOf([] { TServerEquipamentoBC().Upload(10); }), QString());
  EXPECT_EQ(Offline(TSincronizacaoTipo::stUploadCaixasEquipamentos), 0);

  Write(QStringLiteral(
      "UPDATE EQUIPAMENTO_CAIXA SET EQC_DTHR_FECHAMENTO = '2026-02-02 02:30:00' WHERE EQC_ID = 1"));
  EXPECT_EQ(Offline(TSincronizacaoTipo::stUploadCaixasEquipamentos), 1);
  ASSERT_EQ(FailureOf([] { TServerEquipamentoBC().Upload(10); }), QString());
  const QJsonArray lSent = Received(QStringLiteral("/rest/equipamento/caixas/add"));
  ASSERT_EQ(lSent.size(), 2);
  EXPECT_EQ(lSent.at(0).toObject().value(QStringLiteral("dtHrFechamento")).toString(),
            QStringLiteral("30/12/1899 00:00:00"));
  EXPECT_EQ(lSent.at(1).toObject().value(QStringLiteral("dtHrFechamento")).toString(),
            QStringLiteral("02/02/2026 02:30:00"));
  EXPECT_EQ(Offline(TSincronizacaoTipo::stUploadCaixasEquipamentos), 0);
}

// The server's record and equipment download keeps its one transaction and
// does not fail when a terminal writes an equipment's cash status meanwhile.
TEST_F(TVenueTest, ServerDownloadOutlastsATerminalWritingTheCashStatus)
{
  Write(QStringLiteral(
      "INSERT INTO SERVIDOR (SER_ID, SER_DESCRICAO, SER_APIKEY) VALUES (3, 'Servidor', 'KEY1')"));
  FWeb->SetJson(QStringLiteral("/rest/servidor/KEY1"),
                R"({"id":3,"descricao":"Servidor","apikey":"KEY1","equipamentos":[)"
                R"({"descricao":"Bar","cortesia":false,"equipamento":{"id":7,"nome":"POS Bar","serial":"S7",)"
                R"("apikey":"EQ7"}}]})");
  {
    THeldRow lTill(FDb->DatabasePath(),
                   QStringLiteral("UPDATE EQUIPAMENTO SET EQP_CAIXA_SITUACAO = 'Aberto' WHERE EQP_ID = 7"));
    ASSERT_EQ(lTill.Error(), QString());
    std::thread lRelease([&lTill] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      lTill.Release();
    });
    const QString lFailure = FailureOf([] { ServerServidorBC().Download(QStringLiteral("KEY1")); });
    lRelease.join();
    ASSERT_EQ(lFailure, QString());
  }
  EXPECT_EQ(
      Scalar(QStringLiteral("SELECT EQP_NOME || '/' || EQP_CAIXA_SITUACAO FROM EQUIPAMENTO WHERE EQP_ID = 7"))
          .toString(),
      QStringLiteral("POS Bar/Aberto"));
}

// What the database's change capture makes of a terminal's writes.
struct TCaptureCase
{
  const char* Name;
  QString Write; // into FICHA_VENDA, whose row 1 is online
  int Row;       // the row checked afterwards
  int Online;    // its FVE_ONLINE
};

void PrintTo(const TCaptureCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class TChangeCapture : public TVenueTest, public testing::WithParamInterface<TCaptureCase>
{
};

TEST_P(TChangeCapture, SetsTheOnlineColumnAsTheWriteRequires)
{
  Write(QStringLiteral(
      "INSERT INTO FICHA_VENDA (FVE_ID, FVE_FIC_ID, FVE_VALOR, FVE_DTHR, FVE_EAN, FVE_ONLINE, "
      "FVE_IMPRESSA, FVE_EQP_ID, FVE_EQC_ID) VALUES (1, 1000, 8.5, '2026-02-01 20:00:00', 'F1', 1, 0, "
      "7, 0)"));
  Write(GetParam().Write);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT FVE_ONLINE FROM FICHA_VENDA WHERE FVE_ID = %1").arg(GetParam().Row))
                .toInt(),
            GetParam().Online);
}

INSTANTIATE_TEST_SUITE_P(
    Venue, TChangeCapture,
    testing::Values(
        TCaptureCase{"SentColumnChanged",
                     QStringLiteral("UPDATE FICHA_VENDA SET FVE_VALOR = 9 WHERE FVE_ID = 1"), 1, 0},
        TCaptureCase{"SentColumnRewrittenUnchanged",
                     QStringLiteral("UPDATE FICHA_VENDA SET FVE_VALOR = 8.5 WHERE FVE_ID = 1"), 1, 1},
        TCaptureCase{"ColumnNotSent",
                     QStringLiteral("UPDATE FICHA_VENDA SET FVE_IMPRESSA = 1 WHERE FVE_ID = 1"), 1, 1},
        // A trigger cannot tell a column written with its own value from one
        // left alone: the change goes up again, which the web system's 409
        // makes harmless.
        TCaptureCase{"SentColumnChangedWithTheOnlineColumnRewritten",
                     QStringLiteral("UPDATE FICHA_VENDA SET FVE_VALOR = 9, FVE_ONLINE = 1 WHERE FVE_ID = 1"),
                     1, 0},
        TCaptureCase{
            "NewRowWithoutTheOnlineColumn",
            QStringLiteral("INSERT INTO FICHA_VENDA (FVE_ID, FVE_FIC_ID, FVE_VALOR, FVE_DTHR, FVE_EAN, "
                           "FVE_IMPRESSA, FVE_EQP_ID, FVE_EQC_ID) VALUES (2, 1000, 8.5, "
                           "'2026-02-01 20:00:00', 'F2', 0, 7, 0)"),
            2, 0}),
    TCaseName());

// The night's end: the promoter closes the event on the web system while the
// bars still hold offline cash movements, and a till writes one more after
// the catalogue download. The whole synchronisation sends both, whatever the
// web system now says of the event, and counts nothing pending.
struct TClosedEventCase
{
  const char* Name;
  std::function<void(const TWebSimulator&)> Catalogue; // what the web system now says of event 10
  TSynchronizeResult Result;
  const char* Situacao; // EVE_SITUACAO of event 10 after the run
};

void PrintTo(const TClosedEventCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class TClosedEvent : public TVenueTest, public testing::WithParamInterface<TClosedEventCase>
{
protected:
  static TSynchronizeShell OnlineShell()
  {
    TSynchronizeShell lShell;
    lShell.IsConnectedInternet = [] { return true; };
    lShell.WebServerOnline = [] { return true; };
    return lShell;
  }

  void SetUp() override
  {
    TVenueTest::SetUp();
    if (IsSkipped())
      return;
    Write(QStringLiteral(
        "INSERT INTO SERVIDOR (SER_ID, SER_DESCRICAO, SER_APIKEY) VALUES (3, 'Servidor', 'KEY1')"));
    FWeb->SetJson(QStringLiteral("/rest/servidor/KEY1"),
                  R"({"id":3,"descricao":"Servidor","apikey":"KEY1","equipamentos":[]})");
    FWeb->SetJson(QStringLiteral("/rest/ponto-venda/all"),
                  R"([{"id":1,"descricao":"Bilheteria","situacao":"Ativo","bilheteria":true}])");
    Write(QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 10, '2026-02-01 23:50:00', 2, 150, 'Sangria', 0)"));
  }

  // The run, with a till writing one more movement of event 10 as soon as
  // the catalogue is stored.
  TSynchronizeAllResult RunWithATillWriting()
  {
    return SynchronizeAll(OnlineShell(), nullptr, [this](const TSynchronizeAllStep& pStep) {
      if (pStep.Name == QStringLiteral("Catálogo"))
        Write(QStringLiteral(
            "INSERT INTO CAIXA VALUES (2, 1, 10, '2026-02-02 00:10:00', 2, 80, 'Sangria final', 0)"));
    });
  }

public:
  // The web system's catalogue with event 10 in state pSituacao.
  static QString Eventos(const char* pSituacao)
  {
    return QStringLiteral(R"([{"id":10,"nome":"Festival","situacao":"%1","ingressos":[]}])")
        .arg(QLatin1String(pSituacao));
  }
};

TEST_P(TClosedEvent, OfflineRowsAreSentAndNothingIsLeftPending)
{
  GetParam().Catalogue(*FWeb);

  const TSynchronizeAllResult lResult = RunWithATillWriting();

  EXPECT_EQ(lResult.Result, GetParam().Result) << lResult.Message.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT EVE_SITUACAO FROM EVENTO WHERE EVE_ID = 10")).toString(),
            QLatin1String(GetParam().Situacao));
  const QJsonArray lSent = Received(QStringLiteral("/rest/caixa/add"));
  ASSERT_EQ(lSent.size(), 2);
  EXPECT_EQ(lSent.at(1).toObject().value(QStringLiteral("historico")).toString(),
            QStringLiteral("Sangria final"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAX_ONLINE = 0")).toInt(), 0);
  EXPECT_EQ(lResult.PendingRows, 0);
  EXPECT_EQ(RequestCount(CVendasPath), 0) << "an event no longer open has no sales to download";
}

INSTANTIATE_TEST_SUITE_P(
    Venue, TClosedEvent,
    testing::Values(TClosedEventCase{"FinishedOnTheWebSystem",
                                     [](const TWebSimulator& pWeb) {
                                       pWeb.SetJson(QStringLiteral("/rest/eventos/servidor/KEY1"),
                                                    TClosedEvent::Eventos("Finalizado").toUtf8());
                                     },
                                     TSynchronizeResult::srDone, "Finalizado"},
                    TClosedEventCase{"CancelledOnTheWebSystem",
                                     [](const TWebSimulator& pWeb) {
                                       pWeb.SetJson(QStringLiteral("/rest/eventos/servidor/KEY1"),
                                                    TClosedEvent::Eventos("Cancelado").toUtf8());
                                     },
                                     TSynchronizeResult::srDone, "Cancelado"},
                    TClosedEventCase{
                        "NoLongerListed",
                        [](const TWebSimulator& pWeb) {
                          pWeb.SetJson(QStringLiteral("/rest/eventos/servidor/KEY1"),
                                       R"([{"id":20,"nome":"Outro","situacao":"Aberto","ingressos":[]}])");
                        },
                        TSynchronizeResult::srDone, "Aberto"},
                    // The catalogue step fails and every event is marked excluded; their
                    // rows are still sent.
                    TClosedEventCase{"EventListNotFound",
                                     [](const TWebSimulator& pWeb) {
                                       pWeb.SetResponse(QStringLiteral("/rest/eventos/servidor/KEY1"), 404);
                                     },
                                     TSynchronizeResult::srFailed, "Aberto"}),
    TCaseName());

// A web system that refuses the closed event's rows: its answer is told, the
// rows stay offline and are counted.
TEST_F(TClosedEvent, RowsTheWebSystemRefusesStayOfflineAndCounted)
{
  FWeb->SetJson(QStringLiteral("/rest/eventos/servidor/KEY1"), Eventos("Finalizado").toUtf8());
  FWeb->SetResponse(QStringLiteral("/rest/caixa/add"), 400, "Evento finalizado");

  const TSynchronizeAllResult lResult = RunWithATillWriting();

  EXPECT_EQ(lResult.Result, TSynchronizeResult::srFailed);
  EXPECT_TRUE(lResult.Message.startsWith(QStringLiteral("Evento 10 (Festival) upload: ")))
      << lResult.Message.toStdString();
  EXPECT_TRUE(lResult.Message.contains(QStringLiteral("Evento finalizado"))) << lResult.Message.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAX_ONLINE = 0")).toInt(), 2);
  EXPECT_EQ(lResult.PendingRows, 2) << "counted though the event is no longer open";
}
} // namespace
