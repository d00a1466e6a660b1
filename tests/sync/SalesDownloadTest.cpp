// The ticket sales download: sales stored by bar code as the web system holds
// them (online), a ticket already checked in locally never overwritten, a list
// with a sale the program cannot store stores nothing, sales stored while the
// answer is still on its way.
#include "SyncFixture.h"

#include "common/Clock.h"
#include "common/Progress.h"
#include "config/WebConfig.h"
#include "support/Failure.h"
#include "support/RawHttpPeer.h"
#include "sync/ServerVendaBC.h"
#include "sync/Synchronize.h"
#include "web/WebExceptions.h"

#include <QDateTime>

namespace
{
const QString CVendasPath = QStringLiteral("/rest/venda/evento/10");

QByteArray VendaJson(const QByteArray& pEan, const QByteArray& pValor, bool pCheckin, const QByteArray& pDtHr)
{
  return "{'eventoId':10,'ingressoId':100,'pontoVendaId':2,'ean':'" + pEan + "','valor':" + pValor +
         ",'tipo':'Meia','dtHr':'" + pDtHr + "','checkin':" + (pCheckin ? "true" : "false") +
         ",'origem':'Site','qtdeEntrada':3,'promoterNome':'P'}";
}
} // namespace

class TSalesDownloadTest : public TSyncTest
{
protected:
  void SetUp() override
  {
    TSyncTest::SetUp();
    SeedCatalogue();
    // A ticket checked in at the gate and one sold here and already uploaded.
    InsertVenda("CHECKED", 50, /*online*/ 1, /*checkin*/ 1);
    InsertVenda("UPLOADED", 50, 1, 0);
    SetClock([] { return QDateTime(QDate(2024, 2, 2), QTime(21, 30, 15)); });
  }

  void TearDown() override
  {
    SetClock({});
    TSyncTest::TearDown();
  }

  void InsertVenda(const QString& pEan, int pValor, int pOnline, int pCheckin)
  {
    Exec(QStringLiteral("INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
                        "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES "
                        "(NEXT VALUE FOR SEQ_VEN_ID, 1, 100, 10, '%1', %2, 'Inteira', '2024-02-01 20:00:00', "
                        "'PDV', %3, %4, 1)")
             .arg(pEan)
             .arg(pValor)
             .arg(pOnline)
             .arg(pCheckin));
  }

  TRows StoredVenda(const QString& pEan)
  {
    return Rows(QStringLiteral("SELECT VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, CAST(VEN_VALOR * 100 AS INTEGER), "
                               "VEN_TIPO, VEN_QTDE_LIDA, VEN_DTHR, VEN_CHECKIN, VEN_ORIGEM, VEN_ONLINE "
                               "FROM VENDA WHERE VEN_EAN = '%1'")
                    .arg(pEan));
  }
};

TEST_F(TSalesDownloadTest, SalesAreStoredOnlineByBarCodeLeavingCheckedInTicketsAlone)
{
  const TRows lChecked = StoredVenda(QStringLiteral("CHECKED"));
  Web().SetJson(CVendasPath, Json("[" + VendaJson("CHECKED", "99.9", false, "01/01/2024 10:00:00") + "," +
                                  VendaJson("UPLOADED", "45.5", false, "01/02/2024 19:00:00") + "," +
                                  VendaJson("NEW", "0.30000000000000004", true, "") + "]"));

  DownloadVendas(10);

  EXPECT_EQ(StoredVenda(QStringLiteral("CHECKED")), lChecked) << "a checked-in ticket is never overwritten";
  EXPECT_EQ(StoredVenda(QStringLiteral("UPLOADED")),
            Expect({{2, 100, 10, 4550, "Meia", 3, QDateTime(QDate(2024, 2, 1), QTime(19, 0)), 0, "Site", 1}}))
      << "a sale downloaded again is what the web system holds";
  EXPECT_EQ(
      StoredVenda(QStringLiteral("NEW")),
      Expect({{2, 100, 10, 30, "Meia", 3, QDateTime(QDate(2024, 2, 2), QTime(21, 30, 15)), 1, "Site", 1}}))
      << "an empty dtHr stores the current moment";
  EXPECT_EQ(Count("VENDA"), 3);
  EXPECT_EQ(RequestsTo(CVendasPath).size(), 1);
}

TEST_F(TSalesDownloadTest, ABarCodeListedTwiceEndsAsItsLastSale)
{
  // The first sale changes the row; the second, equal to the row as it was
  // before the download, brings it back.
  const TRows lBefore = StoredVenda(QStringLiteral("UPLOADED"));
  Web().SetJson(CVendasPath, Json("[" + VendaJson("UPLOADED", "45.5", false, "01/02/2024 20:00:00") +
                                  ",{'eventoId':10,'ingressoId':100,'pontoVendaId':1,'ean':'UPLOADED',"
                                  "'valor':50,'tipo':'Inteira','dtHr':'01/02/2024 20:00:00','checkin':false,"
                                  "'origem':'PDV','qtdeEntrada':1,'promoterNome':'P'}]"));

  DownloadVendas(10);

  EXPECT_EQ(StoredVenda(QStringLiteral("UPLOADED")), lBefore);
}

TEST_F(TSalesDownloadTest, FailureAtTheTenthSaleLeavesNothingOfTheDownload)
{
  QList<QByteArray> lVendas;
  for (int lIndex = 1; lIndex <= 9; ++lIndex)
    lVendas.append(VendaJson("N" + QByteArray::number(lIndex), "10", false, "01/02/2024 19:00:00"));
  lVendas.prepend(VendaJson("UPLOADED", "45.5", false, "01/02/2024 19:00:00"));
  lVendas.append(VendaJson("", "10", false, "01/02/2024 19:00:00"));
  Web().SetJson(CVendasPath, Json("[" + lVendas.join(',') + "]"));

  EXPECT_EQ(FailureOf([] { DownloadVendas(10); }),
            QStringLiteral("EServerVendaBCException: Nenhum código de barra foi informado para filtragem!"));
  EXPECT_EQ(Count("VENDA"), 2);
  EXPECT_EQ(Count("VENDA", "VEN_EAN = 'UPLOADED' AND VEN_ONLINE = 1 AND VEN_VALOR = 50"), 1);
}

TEST_F(TSalesDownloadTest, NoSaleOnTheWebSystemReachesTheCallerAsNotFound)
{
  EXPECT_THROW(DownloadVendas(10), EVaduWebContentNotFound);
  EXPECT_EQ(Count("VENDA"), 2);
}

TEST_F(TSalesDownloadTest, SalesAreStoredWhileTheAnswerIsStillOnItsWay)
{
  // 2,100 sales arrive, then the web system holds the other 400 back until
  // the first part of 1,000 is committed and the second is being stored.
  QList<QByteArray> lVendas;
  for (int lIndex = 1; lIndex <= 2500; ++lIndex)
    lVendas.append(Json(VendaJson("S" + QByteArray::number(lIndex), "10", false, "01/02/2024 19:00:00")));
  const QByteArray lFirst = "[" + lVendas.mid(0, 2100).join(',') + ",";
  const QByteArray lRest = lVendas.mid(2100).join(',') + "]";
  TRawHttpPeer lPeer("HTTP/1.1 200 OK\r\nContent-Type: application/json;charset=utf-8\r\nContent-Length: " +
                     QByteArray::number(lFirst.size() + lRest.size()) + "\r\nConnection: close\r\n\r\n" +
                     lFirst + TRawHttpPeer::CHold + lRest);
  Folder().WriteFile(QStringLiteral("VaduWeb.properties"),
                     "Web.Host=http://127.0.0.1\r\nWeb.Port=" + QByteArray::number(lPeer.Port()) + "\r\n");
  TWebConfig::FreeInstance();
  qint64 lCommittedWhileHeld = -1;
  TProgress lProgress;
  lProgress.SetStepHandler([&](const QString& pStep, qint64 pDone, qint64) {
    if (pStep == QStringLiteral("Gravando vendas de ingressos") && pDone == 1100)
    {
      lCommittedWhileHeld = Count("VENDA", "VEN_EAN LIKE 'S%'");
      lPeer.Release();
    }
  });

  DownloadVendas(10, &lProgress);

  EXPECT_FALSE(lPeer.HoldTimedOut()) << "the download waited for the whole answer before storing";
  EXPECT_EQ(lCommittedWhileHeld, 1000);
  EXPECT_EQ(Count("VENDA", "VEN_EAN LIKE 'S%' AND VEN_ONLINE = 1"), 2500);
}

namespace
{
// A sale as the web system sends back the row "UPLOADED" of the fixture, with
// one of its values changed (or none).
struct TOneColumn
{
  const char* Name;
  const char* Key;
  const char* Value;
  bool Written;
};

QByteArray UploadedJson(const TOneColumn& pChange)
{
  QList<QPair<QByteArray, QByteArray>> lValues{{"eventoId", "10"},
                                               {"ingressoId", "100"},
                                               {"pontoVendaId", "1"},
                                               {"ean", "'UPLOADED'"},
                                               {"valor", "50"},
                                               {"tipo", "'Inteira'"},
                                               {"dtHr", "'01/02/2024 20:00:00'"},
                                               {"checkin", "false"},
                                               {"origem", "'PDV'"},
                                               {"qtdeEntrada", "1"}};
  QByteArrayList lItems;
  for (const auto& [lKey, lValue] : lValues)
    lItems.append("'" + lKey + "':" + (lKey == pChange.Key ? QByteArray(pChange.Value) : lValue));
  return "{" + lItems.join(',') + "}";
}
} // namespace

class TSalesDownloadColumnTest : public TSalesDownloadTest, public testing::WithParamInterface<TOneColumn>
{
};

// A sale differing from its row in one column is written; one equal at the
// web system's precision (a moment to the whole second, texts as the engine
// compares them) is not.
TEST_P(TSalesDownloadColumnTest, OnlyASaleThatDiffersIsWritten)
{
  // The row's moment with a fraction of a second, as a terminal stores it;
  // written as the synchronisation writes, so the row stays online.
  Exec(QStringLiteral(
      "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN "
      "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'VADU_SINCRONIZACAO', '1'); "
      "UPDATE VENDA SET VEN_DTHR = '2024-02-01 20:00:00.5678' WHERE VEN_EAN = 'UPLOADED'; END"));
  const auto lVersion = [this] {
    return Scalar(QStringLiteral("SELECT RDB$RECORD_VERSION FROM VENDA WHERE VEN_EAN = 'UPLOADED'"));
  };
  const QVariant lBefore = lVersion();
  Web().SetJson(CVendasPath, Json("[" + UploadedJson(GetParam()) + "]"));

  DownloadVendas(10);

  EXPECT_EQ(lVersion() != lBefore, GetParam().Written);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, TSalesDownloadColumnTest,
    testing::Values(
        TOneColumn{"nothing", "", "", false}, TOneColumn{"valor", "valor", "50.01", true},
        TOneColumn{"tipo", "tipo", "'Inteirã'", true}, TOneColumn{"origem", "origem", "'PDV '", false},
        TOneColumn{"origem_case", "origem", "'pdv'", true},
        TOneColumn{"moment_same_second", "dtHr", "'01/02/2024 20:00:00'", false},
        TOneColumn{"moment_next_second", "dtHr", "'01/02/2024 20:00:01'", true},
        TOneColumn{"no_moment", "dtHr", "''", false}, TOneColumn{"count", "qtdeEntrada", "2", true},
        TOneColumn{"checkin", "checkin", "true", true}, TOneColumn{"ponto_venda", "pontoVendaId", "2", true}),
    [](const testing::TestParamInfo<TOneColumn>& pInfo) { return std::string(pInfo.param.Name); });
