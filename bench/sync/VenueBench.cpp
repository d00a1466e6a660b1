// The synchronisation as a venue runs it: through the Firebird server over
// TCP (VADU_DB_SUITE=server, VADU_TEST_FB_SERVER and VADU_TEST_FB_PASSWORD, as
// scripts/firebird-server.sh prints them). In one run against the same
// server: the floor (N sales inserted one row per round trip with one
// prepared statement in one transaction), the download of N sales into a table
// of N others with every sale changed on the web since the last download, the
// same download again with nothing changed (it writes no row), and the upload
// of N pending chip sales (build, send, marking), each as a ratio to the floor.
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
  Report("download, every sale changed (store only)", lDownload, lFloor, 1.5);
  const double lEndToEnd = Seconds([] { TServerVendaBC().Download(1); });
  Out() << QStringLiteral("download again, nothing changed, with HTTP and JSON: %1 s\n")
               .arg(lEndToEnd, 0, 'f', 2);
  const double lRepeat = Seconds([&] { lCount = TServerVendaBC().Save(lChanged); });
  if (lCount.Unchanged != lRows)
    qFatal("the repeated download wrote %lld sales", lCount.Stored);
  Out() << QStringLiteral("download again, nothing changed (store only): %1 s, %2 rows written\n")
               .arg(lRepeat, 0, 'f', 2)
               .arg(lCount.Stored);

  InsertRows(
      QStringLiteral("INSERT INTO FICHA_VENDA (FVE_ID, FVE_FIC_ID, FVE_VALOR, FVE_DTHR, FVE_EAN, "
                     "FVE_IMPRESSA, FVE_EQP_ID, FVE_EQC_ID) VALUES (?, 100, 8.5, '2024-01-05 09:03:07', ?, "
                     "1, 1, 1)"),
      lRows, [](QSqlQuery& pQuery, int pRow) {
        pQuery.bindValue(0, pRow + 1);
        pQuery.bindValue(1, QStringLiteral("CHIP%1").arg(pRow));
      });
  const double lUpload = Seconds([] { TServerFichaBC().Upload(1); });
  Report("upload of pending chip sales (build, send, marking)", lUpload, lFloor, 1.5);
  QSqlQuery lLeft(ServerConnection().Database());
  if (!lLeft.exec(QStringLiteral("SELECT COUNT(*) FROM FICHA_VENDA WHERE FVE_ONLINE = 0")) || !lLeft.next() ||
      lLeft.value(0).toInt() != 0)
    qFatal("%d chip sales still pending after the upload", lLeft.value(0).toInt());

  FreeServerConnection();
  return 0;
}
