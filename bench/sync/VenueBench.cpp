// The synchronisation as a venue runs it: through the Firebird server over
// TCP (VADU_DB_SUITE=server, VADU_TEST_FB_SERVER and VADU_TEST_FB_PASSWORD, as
// scripts/firebird-server.sh prints them). In one run against the same
// server: the two floors (N sales inserted one row per round trip with one
// prepared statement in one transaction; N more by EXECUTE BLOCK, 250 inserts
// a round trip), the download of N sales into a table of others with every
// sale changed on the web since the last download, the same download again
// with nothing changed (it writes no row), and the upload of N pending chip
// sales (build, send, marking), each as a ratio to both floors.
//   env $(./scripts/firebird-server.sh start) VADU_DB_SUITE=server build/bench/sync/bench_sync_venue [rows]
#include "support/db/TempDatabase.h"
#include "support/web/WebSimulator.h"

#include "SyncBenchSupport.h"

#include "db/ServerDatabase.h"
#include "sync/ServerFichaBC.h"
#include "sync/ServerVendaBC.h"
#include "web/VendaResource.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

int main(int argc, char* argv[])
{
  QCoreApplication lApplication(argc, argv);
  if (!TTempDatabase::IsServerSuite() || !TTempDatabase::IsAvailable())
    qFatal("set VADU_DB_SUITE=server and the variables scripts/firebird-server.sh start prints");
  const int lRows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

  TTempDatabase lDb;
  TWebSimulator lWeb;
  lWeb.Configure(lDb.Folder());
  lDb.CloseSideConnection();
  InsertCatalogue();
  Out() << "rows: " << lRows << ", through the Firebird server at "
        << qEnvironmentVariable("VADU_TEST_FB_SERVER") << "\n";

  const double lFloor = MeasureFloor(lRows);
  const double lBatched = MeasureBatchedFloor(lRows);
  const double lParted = MeasurePartedFloor(lRows);
  const auto lReport = [&](const char* pName, double pSeconds, double pTarget) {
    Report(pName, pSeconds, lBatched, pTarget);
    Out() << QStringLiteral("  %1x the per-row floor, %2x the batched floor committed every 1,000 rows\n")
                 .arg(pSeconds / lFloor, 0, 'f', 2)
                 .arg(pSeconds / lParted, 0, 'f', 2);
  };

  // The event's sales as an earlier download stored them, then changed on the web.
  lWeb.SetJson(QStringLiteral("/rest/venda/evento/1"), SalesJson(lRows, 1, "WEB"));
  const double lFirst = Seconds([] { TServerVendaBC().Download(1); });
  Out() << QStringLiteral("first download (every sale new): %1 s\n").arg(lFirst, 0, 'f', 2);
  lWeb.SetJson(QStringLiteral("/rest/venda/evento/1"), SalesJson(lRows, 1, "WEB", "30"));
  const TVendaDTOList lChanged = NewVendaResource()->FindAll(1);
  TVendaDownloadCount lCount;
  const double lDownload = Seconds([&] { lCount = TServerVendaBC().Save(lChanged); });
  if (lCount.Stored != lRows)
    qFatal("the download stored %lld of %d changed sales", lCount.Stored, lRows);
  lReport("download, every sale changed (store only), to the batched floor", lDownload, 1.3);
  const double lEndToEnd = Seconds([] { TServerVendaBC().Download(1); });
  Out() << QStringLiteral("download again, nothing changed, with HTTP and JSON: %1 s\n")
               .arg(lEndToEnd, 0, 'f', 2);
  const double lRepeat = Seconds([&] { lCount = TServerVendaBC().Save(lChanged); });
  if (lCount.Unchanged != lRows)
    qFatal("the repeated download wrote %lld sales", lCount.Stored);
  lReport("download again, nothing changed (store only), to the batched floor", lRepeat, 0.5);
  Out() << QStringLiteral("  %1 rows written\n").arg(lCount.Stored);
  // As a run does it: the answer read, converted and stored together.
  lWeb.SetJson(QStringLiteral("/rest/venda/evento/1"), SalesJson(lRows, 1, "WEB", "35"));
  const double lWhole = Seconds([] { TServerVendaBC().Download(1); });
  lReport("download end to end (HTTP, JSON, storing), every sale changed, to the batched floor", lWhole, 1.3);
  QSqlQuery lChangedRows(ServerConnection().Database());
  if (!lChangedRows.exec(
          QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_EVE_ID = 1 AND VEN_VALOR = 35")) ||
      !lChangedRows.next() || lChangedRows.value(0).toInt() != lRows)
    qFatal("the download stored %d of %d changed sales", lChangedRows.value(0).toInt(), lRows);

  InsertRows(
      QStringLiteral("INSERT INTO FICHA_VENDA (FVE_ID, FVE_FIC_ID, FVE_VALOR, FVE_DTHR, FVE_EAN, "
                     "FVE_IMPRESSA, FVE_EQP_ID, FVE_EQC_ID) VALUES (?, 100, 8.5, '2024-01-05 09:03:07', ?, "
                     "1, 1, 1)"),
      lRows, [](QSqlQuery& pQuery, int pRow) {
        pQuery.bindValue(0, pRow + 1);
        pQuery.bindValue(1, QStringLiteral("CHIP%1").arg(pRow));
      });
  const double lUpload = Seconds([] { TServerFichaBC().Upload(1); });
  lReport("upload of pending chip sales (build, send, marking), to the batched floor", lUpload, 1.0);
  QSqlQuery lLeft(ServerConnection().Database());
  if (!lLeft.exec(QStringLiteral("SELECT COUNT(*) FROM FICHA_VENDA WHERE FVE_ONLINE = 0")) || !lLeft.next() ||
      lLeft.value(0).toInt() != 0)
    qFatal("%d chip sales still pending after the upload", lLeft.value(0).toInt());

  FreeServerConnection();
  return 0;
}
