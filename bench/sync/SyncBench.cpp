// Measures, in one run against the same database: the floor (N sales inserted
// with one prepared statement in one transaction through Qt Sql), the download
// of N ticket sales of one event into a table already holding those N other
// sales, the upload of N offline chip sales of one event (build, send in parts,
// mark online), and the catalogue download of one event with N/5 ticket kinds
// and N/5 chips plus N/20 points of sale, each printed as a ratio to the floor
// (scaled to the rows each one writes); then the download of N sales of another
// event end to end as a user runs it: `vaduserver-cli sync download`, process
// start, checks, HTTP, JSON and database.
#include "config/ServerConfig.h"
#include "db/schema/DatabaseCreator.h"
#include "db/ServerDatabase.h"
#include "db/ServerFichaDAO.h"
#include "support/TempProgramFolder.h"
#include "support/web/WebSimulator.h"

#include "sync/ServerFichaBC.h"
#include "sync/ServerServidorBC.h"
#include "sync/Synchronize.h"
#include "SyncBenchSupport.h"
#include "web/FichaResource.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>

int main(int argc, char* argv[])
{
  QCoreApplication lApplication(argc, argv);
  const int lRows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
  const int lUploadRows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : lRows;

  TTempProgramFolder lFolder;
  const QString lDatabase = lFolder.FilePath(QStringLiteral("VADUSERVER.FDB"));
  CreateBaseDatabase(lDatabase, QStringLiteral("SYSDBA"), QStringLiteral("plovudrin"));
  TWebSimulator lWeb;
  lWeb.Configure(lFolder);
  lFolder.WriteFile(QStringLiteral("VaduServer.properties"),
                    "Server.Database=" + lDatabase.toUtf8() + "\r\nServer.DatabasePassword=plovudrin\r\n");
  TServerConfig::FreeInstance();

  InsertCatalogue();
  Out() << "rows: " << lRows << ", uploaded rows: " << lUploadRows << "\n";

  const double lFloor = MeasureFloor(lRows);

  lWeb.SetJson(QStringLiteral("/rest/venda/evento/1"), SalesJson(lRows, 1, "WEB"));
  const double lDownload = Seconds([] { DownloadVendas(1); });
  Report("download", lDownload, lFloor, 3);

  InsertPendingFichaVendas(lUploadRows);
  // The upload without its marking: open, build and send.
  const double lSend = Seconds([] {
    TServerFichaDAO lDAO;
    lDAO.FilterVendaOfflineByEventoId(1);
    TFichaVendaDTOList lList;
    TDataSet& lVenda = lDAO.Venda();
    for (lVenda.First(); !lVenda.Eof(); lVenda.Next())
      lList.append(TServerFichaBC::VendaDTO(lVenda));
    NewFichaResource()->Send(lList);
  });
  const double lUpload = Seconds([] { UploadFichas(1); });
  // The floor is scaled to the uploaded rows.
  Report("upload", lUpload, lFloor * lUploadRows / lRows, 3);
  Out() << QStringLiteral("  of which open, build and send: %1 s; marking online: %2 s\n")
               .arg(lSend, 0, 'f', 2)
               .arg(lUpload - lSend, 0, 'f', 2);

  // The catalogue: one event with N/5 ticket kinds and N/5 chips, N/20 points of sale.
  const int lKinds = lRows / 5;
  const int lPontos = lRows / 20;
  Exec(QStringLiteral(
      "INSERT INTO SERVIDOR (SER_ID, SER_DESCRICAO, SER_SERIAL, SER_APIKEY) VALUES (1, 'S', 'S', "
      "'BENCHKEY')"));
  QByteArray lEvento = "[{\"id\":3,\"nome\":\"Festival\",\"situacao\":\"Aberto\",\"ingressos\":[";
  for (int lId = 1; lId <= lKinds; ++lId)
    lEvento += (lId > 1 ? "," : "") + QByteArray("{\"id\":") + QByteArray::number(1000 + lId) +
               ",\"descricao\":\"Setor\",\"tipo\":\"Inteira\",\"vlrNormal\":10,\"vlrMeia\":5,\"vlrOutro\":0,"
               "\"situacao\":\"Ativo\",\"bilheteria\":true,\"qtde\":10,\"vias\":[],\"passaporte\":false}";
  lEvento += "],\"fichas\":[";
  for (int lId = 1; lId <= lKinds; ++lId)
    lEvento += (lId > 1 ? "," : "") + QByteArray("{\"id\":") + QByteArray::number(1000 + lId) +
               ",\"numero\":1,\"descricao\":\"Cerveja\",\"vlr\":8.5,\"img\":\"AQID\",\"vias\":[]}";
  lEvento += "]}]";
  QByteArray lPontosVenda = "[";
  for (int lId = 1; lId <= lPontos; ++lId)
    lPontosVenda += (lId > 1 ? "," : "") + QByteArray("{\"id\":") + QByteArray::number(lId) +
                    ",\"descricao\":\"Ponto\",\"situacao\":\"Ativo\"}";
  lPontosVenda += "]";
  lWeb.SetJson(QStringLiteral("/rest/eventos/servidor/BENCHKEY"), lEvento);
  lWeb.SetJson(QStringLiteral("/rest/ponto-venda/all"), lPontosVenda);
  const double lCatalogue = Seconds([] {
    DownloadPontosVenda();
    DownloadEventos();
  });
  Report("catalogue", lCatalogue, lFloor * (2 * lKinds + lPontos) / lRows, 3);

  // The command line on event 4, into a table holding the rows above.
  Exec("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) VALUES (4, 'E', 'Aberto', 0)");
  Exec(
      "INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, ING_VLR_MEIA, ING_VLR_OUTRO, "
      "ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO) VALUES (40, 4, 'I', 1, 1, 1, 'A', 1, 1, 0)");
  lWeb.SetJson(QStringLiteral("/rest/servidor/BENCHKEY"),
               "{\"id\":1,\"descricao\":\"S\",\"apikey\":\"BENCHKEY\",\"equipamentos\":[]}");
  lWeb.SetJson(QStringLiteral("/rest/venda/evento/4"), SalesJson(lRows, 4, "CLI"));
  lFolder.WriteFile(QStringLiteral("VaduServer.properties"),
                    "Server.Database=" + lDatabase.toUtf8() +
                        "\r\nServer.DatabasePassword=plovudrin\r\nServer.InternetCheckUrl=http://127.0.0.1:" +
                        QByteArray::number(lWeb.Port()) + "/rest/status\r\n");
  // The embedded engine keeps the file to one process at a time.
  FreeServerServidorBC();
  FreeServerConnection();
  QProcess lCli;
  QProcessEnvironment lEnvironment = QProcessEnvironment::systemEnvironment();
  lEnvironment.insert(QStringLiteral("VADUSERVER_HOME"), lFolder.Path());
  lCli.setProcessEnvironment(lEnvironment);
  const double lCliDownload = Seconds([&] {
    lCli.start(QStringLiteral(VADU_CLI_PATH),
               {QStringLiteral("sync"), QStringLiteral("download"), QStringLiteral("4")});
    lCli.waitForFinished(-1);
  });
  if (lCli.exitCode() != 0)
    qFatal("vaduserver-cli sync download: %s", lCli.readAllStandardError().constData());
  Report("download through vaduserver-cli", lCliDownload, lFloor, 3);
  QSqlQuery lStored(ServerConnection().Database());
  if (!lStored.exec(QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_EVE_ID = 4")) || !lStored.next() ||
      lStored.value(0).toInt() != lRows)
    qFatal("vaduserver-cli stored %d sales of %d", lStored.value(0).toInt(), lRows);

  FreeServerConnection();
  return 0;
}
