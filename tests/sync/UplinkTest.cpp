// The venue's uplink: a whole run of the synchronisation goes through the one
// connection its first request opened, and so does the desktop program's next
// run on its worker thread; the sales come compressed.
#include "SyncFixture.h"

#include "db/ServerDatabase.h"
#include "sync/SynchronizeAll.h"

#include <QSet>

#include <thread>

namespace
{
// Runs the whole synchronisation twice against the simulated web system and checks what goes over
// the wire. The second run happens on another thread. The constants are the simulated endpoints
// whose answers the test sets and whose recorded requests it inspects. OnlineShell supplies a
// shell that reports the internet and the web server as up and runs each step inline. The test
// reads the recorded client port of every request, and that port is what shows the two runs shared
// one connection.
const QString CServidorPath = QStringLiteral("/rest/servidor/SERVERKEY0001");
const QString CEventosPath = QStringLiteral("/rest/eventos/servidor/SERVERKEY0001");
const QString CVendasPath = QStringLiteral("/rest/venda/evento/10");

TSynchronizeShell OnlineShell()
{
  // Both probes answer true so neither run stops early, and Run calls the procedure at once on the
  // caller's thread, ignoring the label, so every step has finished and any exception has surfaced
  // by the time SynchronizeAll returns.
  TSynchronizeShell lShell;
  lShell.IsConnectedInternet = [] { return true; };
  lShell.WebServerOnline = [] { return true; };
  lShell.Run = [](const std::function<void()>& pProc, const QString&) { pProc(); };
  return lShell;
}
} // namespace

TEST_F(TSyncTest, RunsShareOneConnectionAcrossThreadsAndTheSalesComeCompressed)
{
  SeedCatalogue();
  SeedServidor();
  Exec("INSERT INTO FICHA_VENDA VALUES (1, 1000, 8.5, '2024-01-05 09:03:07', 'F1', 0, 1, 7, 1)");
  Web().SetJson(CServidorPath, Json("{'id':3,'descricao':'Servidor do festival','serial':'SN-3',"
                                    "'apikey':'SERVERKEY0001','equipamentos':[]}"));
  Web().SetJson(QStringLiteral("/rest/ponto-venda/all"),
                Json("[{'id':1,'descricao':'Bilheteria','situacao':'Ativo','bilheteria':true}]"));
  Web().SetJson(CEventosPath, Json("[{'id':10,'nome':'Evento 10','situacao':'Aberto','ingressos':[],"
                                   "'fichas':[{'id':1000,'numero':1,'descricao':'Cerveja','vlr':8.5,"
                                   "'vias':[]}]}]"));
  Web().SetJson(CVendasPath, Json("[{'eventoId':10,'ingressoId':100,'pontoVendaId':1,'ean':'W1','valor':25.5,"
                                  "'tipo':'Inteira','dtHr':'05/01/2024 09:03:07','checkin':false,"
                                  "'origem':'Site','qtdeEntrada':0}]"));

  const TSynchronizeAllResult lResult = SynchronizeAll(OnlineShell(), nullptr, {});

  // ASSERT rather than EXPECT so the request checks below only run after a completed run; the
  // run's Message is printed when it did not finish.
  ASSERT_EQ(lResult.Result, TSynchronizeResult::srDone) << qPrintable(lResult.Message);
  // The seeded chip sale went up and was marked online, and the web sale W1 came down into VENDA.
  EXPECT_EQ(Count(QStringLiteral("FICHA_VENDA"), QStringLiteral("FVE_ONLINE = 1")), 1);
  EXPECT_EQ(Count(QStringLiteral("VENDA"), QStringLiteral("VEN_EAN = 'W1'")), 1);
  ASSERT_EQ(RequestsTo(CVendasPath).size(), 1);
  // Exactly one request reached the sales path, and it is recorded with gzip encoding.
  EXPECT_EQ(RequestsTo(CVendasPath).first().Encoding, QStringLiteral("gzip"));
  // The next automatic run, on a worker thread with its own database connection.
  TSynchronizeAllResult lNext;
  // lNext is captured by reference and only read after join, so there is no concurrent access;
  // FreeServerConnection runs inside the lambda so the thread's own connection is released on that
  // thread before it exits.
  std::thread([&lNext] {
    lNext = SynchronizeAll(OnlineShell(), nullptr, {});
    FreeServerConnection();
  }).join();
  EXPECT_EQ(lNext.Result, TSynchronizeResult::srDone) << qPrintable(lNext.Message);

  const QList<TWebSimRequest> lRequests = Web().Requests();
  QSet<int> lConnections;
  // Each client connection has its own local port, so the number of distinct ports counts
  // connections: one port across both runs means one connection carried them all.
  for (const TWebSimRequest& lRequest : lRequests)
    lConnections.insert(lRequest.RemotePort);
  // At least 10 requests make sure the single-port check covers both runs and does not pass on a
  // handful of requests.
  EXPECT_GE(lRequests.size(), 10);
  EXPECT_EQ(lConnections.size(), 1) << lRequests.size() << " requests";
}
