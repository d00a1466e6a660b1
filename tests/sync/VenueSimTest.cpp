// The venue simulator's short run: terminals write through the Firebird
// server while "sync all" runs in a loop against a stand-in web system that is
// now and then slow or failing, and that half way through lists the event as
// "Finalizado" while the bars go on (some tills writing UTF-8 or bytes
// Windows-1252 leaves undefined); a backup runs every 5 seconds meanwhile
// (VADU_VENUE_BACKUP_MS; 0 turns them off). At the end every row is what the
// web system last accepted for it, and none went up twice after it was
// accepted. Only in the server suite: terminals and the synchronisation are
// separate processes and connections, as at a venue.
//
// The long run is the same test with a bigger venue, in one command line:
//   VADU_VENUE_TERMINALS=20 VADU_VENUE_SECONDS=600 VADU_VENUE_SYNC_MS=30000
//     ctest -R server.TVenueSimTest --output-on-failure -V
#include "support/db/TempDatabase.h"
#include "support/web/WebSimulator.h"

#include "config/ServerConfig.h"

#include "VenueSimulator.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace
{
int EnvInt(const char* pName, int pDefault)
{
  bool lOk = false;
  const int lValue = qEnvironmentVariableIntValue(pName, &lOk);
  return lOk ? lValue : pDefault;
}

QByteArray VendasWeb(int pCount)
{
  QByteArrayList lItems;
  for (int i = 1; i <= pCount; ++i)
    lItems.append(QByteArrayLiteral("{\"eventoId\":10,\"ingressoId\":100,\"pontoVendaId\":1,\"ean\":\"E") +
                  QByteArray::number(i) +
                  "\",\"valor\":50,\"tipo\":\"Inteira\",\"dtHr\":\"01/02/2026 20:00:00\",\"checkin\":false,"
                  "\"origem\":\"Site\",\"qtdeEntrada\":0}");
  return "[" + lItems.join(',') + "]";
}
} // namespace

TEST(TVenueSimTest, EveryRowReachesTheWebSystemAsTheTerminalsLeftIt)
{
  if (!TTempDatabase::IsServerSuite() || !TTempDatabase::IsAvailable())
    GTEST_SKIP() << "only through the Firebird server (VADU_DB_SUITE=server with VADU_TEST_FB_SERVER)";
  TTempDatabase lDb;
  TWebSimulator lWeb;
  lWeb.Configure(lDb.Folder());
  lDb.Folder().WriteFile(
      QStringLiteral("VaduServer.properties"),
      QStringLiteral("Server.Database=%1\r\nServer.DatabaseUser=SYSDBA\r\nServer.DatabasePassword=%2\r\n"
                     "Server.InternetCheckUrl=http://127.0.0.1:%3/rest/status\r\n")
          .arg(lDb.DatabasePath(), TTempDatabase::Password())
          .arg(lWeb.Port())
          .toUtf8());
  TServerConfig::FreeInstance();

  TVenueOptions lOptions;
  lOptions.Terminals = EnvInt("VADU_VENUE_TERMINALS", 10);
  lOptions.Seconds = EnvInt("VADU_VENUE_SECONDS", 20);
  lOptions.SyncIntervalMs = EnvInt("VADU_VENUE_SYNC_MS", 1000);
  lOptions.VendasWeb = EnvInt("VADU_VENUE_WEB_SALES", 2000);
  // Backups while the terminals write: none may fail, no terminal may wait on one.
  lOptions.BackupIntervalMs = EnvInt("VADU_VENUE_BACKUP_MS", 5000);
  lOptions.Equipamentos = {7, 8, 9, 11};

  lDb.Execute(QStringLiteral(
      "INSERT INTO SERVIDOR (SER_ID, SER_DESCRICAO, SER_APIKEY) VALUES (3, 'Servidor', 'KEY1')"));
  QByteArrayList lEquipamentos;
  for (qint64 lId : lOptions.Equipamentos)
  {
    lDb.Execute(
        QStringLiteral("INSERT INTO EQUIPAMENTO (EQP_ID, EQP_NOME, EQP_EXCLUIDO, EQP_CAIXA_SITUACAO) VALUES "
                       "(?, ?, 0, 'Fechado')"),
        {lId, QStringLiteral("POS %1").arg(lId)});
    lEquipamentos.append(QStringLiteral(R"({"descricao":"Bar","cortesia":false,"equipamento":{"id":%1,)"
                                        R"("nome":"POS %1","serial":"S%1","apikey":"EQ%1"}})")
                             .arg(lId)
                             .toUtf8());
  }
  lDb.Execute(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                             "VALUES (1, 'Bilheteria', 'Ativo', 0)"));
  lDb.Execute(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) "
                             "VALUES (10, 'Festival', 'Aberto', 0)"));
  lDb.Execute(
      QStringLiteral("INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, ING_VLR_MEIA, "
                     "ING_VLR_OUTRO, ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO, ING_VIAS) "
                     "VALUES (100, 10, 'Pista', 50, 25, 0, 'Ativo', 1, 100000, 0, 1)"));
  lDb.Execute(QStringLiteral("INSERT INTO FICHA (FIC_ID, FIC_EVE_ID, FIC_NUMERO, FIC_DESCRICAO, FIC_VALOR, "
                             "FIC_EXCLUIDO) VALUES (1000, 10, 1, 'Cerveja', 8.5, 0)"));
  lWeb.SetJson(QStringLiteral("/rest/servidor/KEY1"),
               R"({"id":3,"descricao":"Servidor","apikey":"KEY1","equipamentos":[)" +
                   lEquipamentos.join(',') + "]}");
  lWeb.SetJson(QStringLiteral("/rest/ponto-venda/all"),
               R"([{"id":1,"descricao":"Bilheteria","situacao":"Ativo","bilheteria":true}])");
  const auto lCatalogue = [](const char* pSituacao) {
    return QByteArrayLiteral(R"([{"id":10,"nome":"Festival","situacao":")") + pSituacao +
           R"(","ingressos":[{"id":100,"eventoId":10,"descricao":"Pista","valorNormal":50,"valorMeia":25,)"
           R"("valorOutro":0,"situacao":"Ativo","bilheteria":true,"qtde":100000,"vias":[]}]}])";
  };
  lOptions.CataloguePath = QStringLiteral("/rest/eventos/servidor/KEY1");
  lOptions.ClosedCatalogue = lCatalogue("Finalizado");
  lWeb.SetJson(lOptions.CataloguePath, lCatalogue("Aberto"));
  lWeb.SetJson(QStringLiteral("/rest/venda/evento/10"), VendasWeb(lOptions.VendasWeb));
  lDb.CloseSideConnection();

  lOptions.Database = lDb.DatabasePath();
  lOptions.Password = TTempDatabase::Password();
  lOptions.Cli = QStringLiteral(VADU_CLI_PATH);
  lOptions.Home = lDb.Folder().Path();
  lOptions.Fixtures = lWeb.FixturesPath();
  lOptions.WebLog = lWeb.LogPath();

  const TVenueReport lReport = RunVenue(lOptions);
  std::cout << lReport.Text().toStdString() << std::endl;
  EXPECT_TRUE(lReport.SyncFailuresCausedByTerminals().isEmpty());
  EXPECT_TRUE(lReport.TerminalFailures.isEmpty());
  EXPECT_TRUE(lReport.Mismatches.isEmpty());
  EXPECT_GT(lReport.RowsChecked, lOptions.VendasWeb);
  EXPECT_GT(lReport.SyncRuns, 2);
  EXPECT_TRUE(lReport.EventClosed);
  EXPECT_EQ(lDb.Scalar(QStringLiteral("SELECT EVE_SITUACAO FROM EVENTO WHERE EVE_ID = 10")).toString(),
            QStringLiteral("Finalizado"));
}
