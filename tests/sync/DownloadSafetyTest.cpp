// Downloads at the size of a real event and with the web system's mistakes:
// id lists beyond the engine's IN limit, catalogue rows moved between events,
// sales whose ticket kind is not stored here, duplicate bar codes, pictures
// that do not decode, ids that are no numbers, and a cancel halfway.
#include "SyncFixture.h"

#include "common/Progress.h"
#include "logging/Logger.h"
#include "support/CaseName.h"
#include "support/Failure.h"
#include "sync/ServerEventoBC.h"
#include "sync/ServerVendaBC.h"
#include "sync/Synchronize.h"
#include "web/WebExceptions.h"

namespace
{
// The request paths the web simulator answers for points of sale, events and the sales of event
// 10.
const QString CPontosVendaPath = QStringLiteral("/rest/ponto-venda/all");
const QString CEventosPath = QStringLiteral("/rest/eventos/servidor/SERVERKEY0001");
const QString CVendasPath = QStringLiteral("/rest/venda/evento/10");

// A ticket kind with the given id and fixed values for every other field.
QByteArray Ingresso(qint64 pId)
{
  return "{'id':" + QByteArray::number(pId) +
         ",'descricao':'Setor','tipo':'Inteira','vlrNormal':10,'vlrMeia':5,'vlrOutro':0,'situacao':'Ativo',"
         "'bilheteria':true,'qtde':10,'vias':[],'passaporte':false}";
}

// pImg goes verbatim into 'img', so a test can pass text that is not base64.
QByteArray Ficha(qint64 pId, const QByteArray& pImg = "AQID")
{
  return "{'id':" + QByteArray::number(pId) + ",'numero':1,'descricao':'Cerveja','vlr':8.5,'img':'" + pImg +
         "','vias':[]}";
}

// pId is inserted verbatim and unquoted, so a test can pass 'abc', 10.5 or 1e23 as the event id.
QByteArray Evento(const QByteArray& pId, const QList<QByteArray>& pIngressos,
                  const QList<QByteArray>& pFichas, const QByteArray& pLogo = "iVBORw0KGgo=")
{
  return "{'id':" + pId +
         ",'categoria':{'id':5,'descricao':'Shows'},'organizador':{'id':6,'nome':'Produtora',"
         "'impLogomarca':'" +
         pLogo + "'},'nome':'Evento','situacao':'Aberto','ingressos':[" + pIngressos.join(',') +
         "],'fichas':[" + pFichas.join(',') + "]}";
}

// pIngresso is inserted verbatim, so a sale can name a ticket kind that is not stored.
QByteArray Venda(const QByteArray& pEan, const QByteArray& pIngresso = "100")
{
  return "{'eventoId':10,'ingressoId':" + pIngresso + ",'pontoVendaId':2,'ean':'" + pEan +
         "','valor':10,'tipo':'Meia','dtHr':'01/02/2024 19:00:00','checkin':false,'origem':'Site',"
         "'qtdeEntrada':0}";
}

} // namespace

class TDownloadSafetyTest : public TSyncTest
{
protected:
  void SetUp() override
  {
    TSyncTest::SetUp();
    // Every test in this file starts with the server row.
    SeedServidor();
  }
};

TEST_F(TDownloadSafetyTest, ListsFarAboveTheEnginesInLimitExcludeExactlyTheUnlisted)
{
  // 3,000 ticket kinds and chips listed; 5 more of each stored that the web
  // system no longer lists.
  QList<QByteArray> lIngressos;
  QList<QByteArray> lFichas;
  // 3,000 ticket kinds with ids 1 to 3000 and 3,000 chips with ids 100001 to 103000.
  for (int lId = 1; lId <= 3000; ++lId)
  {
    lIngressos.append(Ingresso(lId));
    lFichas.append(Ficha(100000 + lId));
  }
  Exec("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) VALUES (10, 'E', 'Aberto', 0)");
  // Ids 9001 to 9005 are stored under event 10 but not listed, so the download must mark exactly
  // these five as excluded.
  for (int lId = 9001; lId <= 9005; ++lId)
  {
    Exec(QStringLiteral(
             "INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, ING_VLR_MEIA, "
             "ING_VLR_OUTRO, ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO, ING_VIAS) "
             "VALUES (%1, 10, 'Velho', 1, 1, 0, 'Ativo', 1, 1, 0, 1)")
             .arg(lId));
    Exec(QStringLiteral(
             "INSERT INTO FICHA (FIC_ID, FIC_EVE_ID, FIC_NUMERO, FIC_DESCRICAO, FIC_VALOR, FIC_EXCLUIDO) "
             "VALUES (%1, 10, 1, 'Velha', 1, 0)")
             .arg(lId));
  }
  QList<QByteArray> lPontosVenda;
  // 2,000 points of sale are listed, and point of sale 5000 is stored but not listed.
  for (int lId = 1; lId <= 2000; ++lId)
    lPontosVenda.append("{'id':" + QByteArray::number(lId) + ",'descricao':'P'}");
  Exec("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) VALUES (5000, 'V', 'A', "
       "0)");
  Web().SetJson(CEventosPath, Json(List({Evento("10", lIngressos, lFichas)})));
  Web().SetJson(CPontosVendaPath, Json(List(lPontosVenda)));

  // Points of sale are downloaded before the events.
  DownloadPontosVenda();
  DownloadEventos();

  EXPECT_EQ(Count("INGRESSO", "ING_EXCLUIDO = 0"), 3000);
  EXPECT_EQ(Count("INGRESSO", "ING_EXCLUIDO = 1 AND ING_ID > 9000"), 5);
  EXPECT_EQ(Count("FICHA", "FIC_EXCLUIDO = 0"), 3000);
  EXPECT_EQ(Count("FICHA", "FIC_EXCLUIDO = 1 AND FIC_ID BETWEEN 9001 AND 9005"), 5);
  EXPECT_EQ(Count("PONTO_VENDA", "POV_EXCLUIDO = 0"), 2000);
  EXPECT_EQ(Scalar("SELECT POV_EXCLUIDO FROM PONTO_VENDA WHERE POV_ID = 5000"), 1);

  // A second download of the same lists changes nothing and fails nowhere.
  DownloadEventos();
  EXPECT_EQ(Count("INGRESSO", "ING_EXCLUIDO = 1"), 5);
}

TEST_F(TDownloadSafetyTest, TicketKindsAndChipsMovedToAnotherEventFollowIt)
{
  SeedCatalogue();
  // Ticket kind 100 and chip 1000 belong to event 10 here; the web system now
  // lists them under event 20.
  Web().SetJson(CEventosPath, Json(List({Evento("10", {}, {}), Evento("20", {Ingresso(100), Ingresso(200)},
                                                                      {Ficha(1000), Ficha(2000)})})));
  DownloadEventos();
  // Ticket kind 100 now belongs to event 20 and is not excluded, which follows the web system's
  // listing.
  EXPECT_EQ(Rows("SELECT ING_ID, ING_EVE_ID, ING_EXCLUIDO FROM INGRESSO ORDER BY ING_ID"),
            Expect({{100, 20, 0}, {200, 20, 0}}));
  EXPECT_EQ(Rows("SELECT FIC_ID, FIC_EVE_ID, FIC_EXCLUIDO FROM FICHA ORDER BY FIC_ID"),
            Expect({{1000, 20, 0}, {2000, 20, 0}}));
  // And the next download still works.
  DownloadEventos();
  EXPECT_EQ(Count("INGRESSO"), 2);
}

TEST_F(TDownloadSafetyTest, APictureThatDoesNotDecodeIsStoredAsNoPictureWithOneLogLine)
{
  // The logger is configured so the log file exists for the check, and released at the end.
  ConfigureLogger();
  Web().SetJson(CEventosPath,
                Json(List({Evento("10", {Ingresso(100)}, {Ficha(1000, "@@not base64@@")}, "***")})));
  DownloadEventos();
  EXPECT_EQ(Rows("SELECT FIC_ID, FIC_IMG FROM FICHA"), Expect({{1000, QVariant()}}));
  EXPECT_EQ(Rows("SELECT ORG_ID, ORG_LOGO_CABECALHO FROM ORGANIZADOR"), Expect({{6, QVariant()}}));
  EXPECT_EQ(Count("INGRESSO"), 1);
  const QByteArray lLog = Folder().ReadFile(QStringLiteral("Logs/Logs.txt"));
  // Exactly one log line for each picture that failed to decode, naming its table and id.
  EXPECT_EQ(lLog.count("FICHA 1000"), 1) << lLog.constData();
  EXPECT_EQ(lLog.count("ORGANIZADOR 6"), 1) << lLog.constData();
  ReleaseLogger();
}

struct TBadIdCase
{
  const char* Name;
  QByteArray Id;
};

void PrintTo(const TBadIdCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class TBadId : public TDownloadSafetyTest, public testing::WithParamInterface<TBadIdCase>
{
};

// The second event carries the bad id; the download fails with a conversion error instead of
// storing an event with id 0.
TEST_P(TBadId, FailsTheWholeDownloadInsteadOfLandingOnIdZero)
{
  SeedCatalogue();
  Web().SetJson(CEventosPath, Json(List({Evento("10", {Ingresso(100)}, {}), Evento(GetParam().Id, {}, {})})));
  const QString lFailure = FailureOf([] { DownloadEventos(); });
  EXPECT_TRUE(lFailure.startsWith(QStringLiteral("EVaduWebConverter: Erro de conversão de dados: ")))
      << qPrintable(lFailure);
  // The two events from SeedCatalogue are still the only ones, and none has id 0.
  EXPECT_EQ(Count("EVENTO"), 2);
  EXPECT_EQ(Count("EVENTO", "EVE_ID = 0"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ids, TBadId,
                         testing::Values(TBadIdCase{"text", "'abc'"}, TBadIdCase{"fraction", "10.5"},
                                         TBadIdCase{"beyond_64_bits", "1e23"}),
                         TCaseName());

class TSalesSafetyTest : public TDownloadSafetyTest
{
protected:
  void SetUp() override
  {
    TDownloadSafetyTest::SetUp();
    SeedCatalogue();
  }

  void InsertVenda(int pId, const QString& pEan, int pIngresso, int pCheckin)
  {
    // Each inserted sale is stored as online, with value 50 and a check-in flag of pCheckin.
    Exec(
        QStringLiteral("INSERT INTO VENDA VALUES (%1, 1, %2, 10, '%3', 50, 'Inteira', '2024-02-01 20:00:00', "
                       "'PDV', 1, %4, NULL, 1)")
            .arg(pId)
            .arg(pIngresso)
            .arg(pEan)
            .arg(pCheckin));
  }
};

TEST_F(TSalesSafetyTest, ASaleWhoseTicketKindIsMissingIsFoundAgainNotDuplicated)
{
  // Ticket kind 999 is not stored, and the web system lists a sale with the same bar code and
  // kind; two downloads must still leave one row, id 1, with its check-in kept.
  InsertVenda(1, QStringLiteral("ORPHAN"), 999, 1);
  Web().SetJson(CVendasPath, Json(List({Venda("ORPHAN", "999")})));
  DownloadVendas(10);
  DownloadVendas(10);
  EXPECT_EQ(Rows("SELECT VEN_ID, VEN_CHECKIN FROM VENDA WHERE VEN_EAN = 'ORPHAN'"), Expect({{1, 1}}));
}

TEST_F(TSalesSafetyTest, DuplicateBarCodesPickTheCheckedInRowAndDeleteNothing)
{
  InsertVenda(1, QStringLiteral("TWICE"), 100, 0);
  InsertVenda(2, QStringLiteral("TWICE"), 100, 1);
  InsertVenda(3, QStringLiteral("OLD"), 100, 0);
  InsertVenda(4, QStringLiteral("OLD"), 100, 0);
  Web().SetJson(CVendasPath, Json(List({Venda("TWICE"), Venda("OLD")})));
  DownloadVendas(10);
  // The checked-in copy wins, so the checked-in ticket is left alone; among
  // others the oldest row is the one refreshed, and it is what the web
  // system holds.
  EXPECT_EQ(
      Rows("SELECT VEN_ID, VEN_CHECKIN, VEN_ONLINE, CAST(VEN_VALOR AS INTEGER) FROM VENDA ORDER BY VEN_ID"),
      Expect({{1, 0, 1, 50}, {2, 1, 1, 50}, {3, 0, 1, 10}, {4, 0, 1, 50}}));
}

TEST_F(TSalesSafetyTest, ACancelledDownloadStoresNothing)
{
  QList<QByteArray> lVendas;
  // 250 sales with bar codes N1 to N250.
  for (int lIndex = 1; lIndex <= 250; ++lIndex)
    lVendas.append(Venda("N" + QByteArray::number(lIndex)));
  Web().SetJson(CVendasPath, Json(List(lVendas)));
  TProgress lProgress;
  QList<qint64> lReports;
  // Progress is reported every 100 sales: with 250 sales the reports are 100 and 200, and
  // cancelling at 200 stops the third.
  lProgress.SetStepHandler([&](const QString&, qint64 pDone, qint64 pTotal) {
    // The step named while the sales are on their way counts nothing.
    if (pTotal == 0)
      return;
    EXPECT_EQ(pTotal, 250);
    lReports.append(pDone);
    if (pDone == 200)
      lProgress.Cancel();
  });
  EXPECT_THROW(DownloadVendas(10, &lProgress), EOperacaoCancelada);
  EXPECT_EQ(lReports, (QList<qint64>{100, 200}));
  // None of the 200 sales already counted is kept after the cancel.
  EXPECT_EQ(Count("VENDA"), 0);
}
