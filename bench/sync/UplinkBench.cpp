// "sync all" of one open event over a venue's uplink: the stand-in web system
// behind tools/link-sim (100 ms one way, 1 MB/s each direction), with N sales
// to download (compressed by the stand-in) and M pending chip sales to send.
// Prints the bytes through the link, the connections it opened, the requests
// the web system answered and the time, beside the link's floor: the bytes
// through the link at its rate, one round trip per request and one for the
// connection's handshake. The same run straight to the stand-in shows what the
// run costs here, without the link (after a first run that grows the
// database file), and so what the link adds. The database is a file of the
// embedded engine, or one on the Firebird server over TCP as at a venue with
// VADU_DB_SUITE=server and the variables scripts/firebird-server.sh prints.
// The peak resident memory of the run through the link is printed too.
//   build/bench/sync/bench_sync_uplink [sales [chip sales]]
#include "config/WebConfig.h"
#include "db/ServerDatabase.h"
#include "support/db/TempDatabase.h"
#include "support/web/WebSimulator.h"
#include "sync/ServerServidorBC.h"
#include "sync/SynchronizeAll.h"
#include "web/StatusResource.h"

#include "LinkSim.h"
#include "SyncBenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

namespace
{
constexpr std::chrono::milliseconds CLatency(100);
constexpr qint64 CRate = 1000000;

void PointAt(const TTempProgramFolder& pFolder, int pPort)
{
  pFolder.WriteFile(QStringLiteral("VaduWeb.properties"),
                    "Web.Host=http://127.0.0.1\r\nWeb.Port=" + QByteArray::number(pPort) + "\r\n");
  TWebConfig::FreeInstance();
}

// The catalogue the web system lists: event 1 open with its ticket kind and
// chip, so that event 2 is excluded and one event is synchronised.
void SetCatalogue(const TWebSimulator& pWeb)
{
  pWeb.SetJson(QStringLiteral("/rest/servidor/BENCHKEY"),
               R"({"id":1,"descricao":"S","apikey":"BENCHKEY","equipamentos":[]})");
  pWeb.SetJson(QStringLiteral("/rest/ponto-venda/all"), R"([{"id":1,"descricao":"P","situacao":"Ativo"}])");
  pWeb.SetJson(
      QStringLiteral("/rest/eventos/servidor/BENCHKEY"),
      R"([{"id":1,"nome":"Festival","situacao":"Aberto","ingressos":[{"id":10,"descricao":"Setor",)"
      R"("tipo":"Inteira","vlrNormal":10,"vlrMeia":5,"vlrOutro":0,"situacao":"Ativo","bilheteria":true,)"
      R"("qtde":10,"vias":[],"passaporte":false}],"fichas":[{"id":100,"numero":1,)"
      R"("descricao":"Cerveja","vlr":8.5,"img":"AQID","vias":[]}]}])");
}

// The event's sales not yet downloaded and its chip sales not yet sent.
void Pending(int pChipSales)
{
  Exec(QStringLiteral("DELETE FROM VENDA WHERE VEN_EVE_ID = 1"));
  Exec(QStringLiteral("DELETE FROM FICHA_VENDA"));
  InsertPendingFichaVendas(pChipSales);
}

// The peak resident memory of the process, in megabytes, since the last
// ResetPeakMemory().
double PeakMemory()
{
  QFile lStatus(QStringLiteral("/proc/self/status"));
  if (!lStatus.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& lLine : lStatus.readAll().split('\n'))
    if (lLine.startsWith("VmHWM:"))
      return lLine.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

void ResetPeakMemory()
{
  QFile lClear(QStringLiteral("/proc/self/clear_refs"));
  if (lClear.open(QIODevice::WriteOnly))
    lClear.write("5");
}

// One "sync all" as the timer runs it, each step's time printed; the internet
// check is left out, the web system's check goes through the link like every
// request.
double SyncAll()
{
  QElapsedTimer lStep;
  lStep.start();
  TSynchronizeShell lShell;
  lShell.IsConnectedInternet = [] { return true; };
  lShell.WebServerOnline = [] { return NewStatusResource()->Online(); };
  lShell.Run = [](const std::function<void()>& pProc, const QString&) { pProc(); };
  TSynchronizeAllResult lResult;
  const double lSeconds = Seconds([&] {
    lResult = SynchronizeAll(lShell, nullptr, [&lStep](const TSynchronizeAllStep& pStep) {
      Out() << QStringLiteral("  %1: %2 s\n").arg(pStep.Name).arg(double(lStep.restart()) / 1000, 0, 'f', 2);
    });
  });
  if (lResult.Result != TSynchronizeResult::srDone || lResult.PendingRows != 0)
    qFatal("sync all: %s (%lld pending)", qPrintable(lResult.Message), lResult.PendingRows);
  return lSeconds;
}
} // namespace

int main(int argc, char* argv[])
{
  QCoreApplication lApplication(argc, argv);
  const int lSales = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
  const int lChipSales = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20000;

  TTempDatabase lDb;
  lDb.CloseSideConnection();
  const TTempProgramFolder& lFolder = lDb.Folder();
  TWebSimulator lWeb;
  InsertCatalogue();
  Exec("INSERT INTO SERVIDOR (SER_ID, SER_DESCRICAO, SER_SERIAL, SER_APIKEY) VALUES (1, 'S', 'S', "
       "'BENCHKEY')");
  SetCatalogue(lWeb);
  lWeb.SetJson(QStringLiteral("/rest/venda/evento/1"), SalesJson(lSales, 1, "WEB"));
  Out() << "sales to download: " << lSales << ", chip sales to send: " << lChipSales << ", database "
        << (TTempDatabase::IsServerSuite() ? qEnvironmentVariable("VADU_TEST_FB_SERVER")
                                           : QStringLiteral("embedded"))
        << "\n";

  PointAt(lFolder, lWeb.Port());
  // The first run grows the database file, which the others then reuse.
  double lLocal = 0;
  for (const char* lRun : {"first run, straight to the stand-in", "straight to the stand-in"})
  {
    Pending(lChipSales);
    lLocal = SyncAll();
    Out() << QStringLiteral("%1: %2 s\n").arg(QString::fromLatin1(lRun)).arg(lLocal, 0, 'f', 2);
  }

  Pending(lChipSales);
  lWeb.ClearRequests();
  TLinkSim lLink({lWeb.Port(), CLatency, CRate});
  PointAt(lFolder, lLink.Port());
  ResetPeakMemory();
  const double lLinked = SyncAll();
  const double lPeak = PeakMemory();
  const qsizetype lRequests = lWeb.Requests().size();
  const qint64 lBytes = lLink.BytesUp() + lLink.BytesDown();
  const double lRoundTrip = 2 * double(CLatency.count()) / 1000;
  const double lFloor = double(lBytes) / double(CRate) + double(lRequests + 1) * lRoundTrip;
  Out() << QStringLiteral("through the link: %1 s; %2 bytes up, %3 bytes down; %4 connections; %5 requests\n")
               .arg(lLinked, 0, 'f', 2)
               .arg(lLink.BytesUp())
               .arg(lLink.BytesDown())
               .arg(lLink.Connections())
               .arg(lRequests);
  Out() << QStringLiteral("the link's floor: %1 s (%2 s of bytes, %3 round trips of %4 s)\n")
               .arg(lFloor, 0, 'f', 2)
               .arg(double(lBytes) / double(CRate), 0, 'f', 2)
               .arg(lRequests + 1)
               .arg(lRoundTrip, 0, 'f', 1);
  Report("sync all through the link", lLinked, lFloor, 1.3);
  Out() << QStringLiteral("peak resident memory during the run through the link: %1 MB\n")
               .arg(lPeak, 0, 'f', 1);
  Out() << QStringLiteral("what the link adds to the run straight to the stand-in: %1 s, %2x the floor\n")
               .arg(lLinked - lLocal, 0, 'f', 2)
               .arg((lLinked - lLocal) / lFloor, 0, 'f', 2);

  FreeServerServidorBC();
  FreeServerConnection();
  return 0;
}
