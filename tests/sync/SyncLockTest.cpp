// vaduserver-cli "sync all" and "status" as a timer runs them, against a real
// database (embedded, and again through the Firebird server in the server
// suite) and the stand-in web system: two runs on one database never overlap,
// and the lock goes with a holder that dies.
#include "support/CaseName.h"
#include "support/db/TempDatabase.h"
#include "support/web/WebSimulator.h"

#include "config/ServerConfig.h"
#include "db/ServerDatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace
{
// What one CLI process left behind: its exit code and everything it wrote to standard output and
// standard error, decoded as UTF-8.
struct TCliRun
{
  int ExitCode = -1;
  QString Out;
  QString Err;
};

class TSyncLockTest : public testing::Test
{
protected:
  // Skips unless a Firebird server is configured. Otherwise it builds a temporary database, a web
  // simulator configured into its folder, properties pointing the CLI at both, a SERVIDOR row with
  // key KEY1, and simulator answers for the server, points of sale and events of that key, so a
  // plain "sync all" can get through its server and catalogue steps.
  void SetUp() override
  {
    if (!TTempDatabase::IsAvailable())
      GTEST_SKIP() << "VADU_TEST_FB_SERVER is not set: no Firebird server for this suite";
    FDb = std::make_unique<TTempDatabase>();
    FWeb = std::make_unique<TWebSimulator>();
    FWeb->Configure(FDb->Folder());
    const QString lProperties =
        QStringLiteral("Server.Database=%1\r\nServer.DatabaseUser=SYSDBA\r\nServer.DatabasePassword=%2\r\n"
                       "Server.InternetCheckUrl=http://127.0.0.1:%3/rest/status\r\n")
            .arg(FDb->DatabasePath(), TTempDatabase::Password())
            .arg(FWeb->Port());
    FDb->Folder().WriteFile(QStringLiteral("VaduServer.properties"), lProperties.toUtf8());
    TServerConfig::FreeInstance();
    FDb->Execute(QStringLiteral(
        "INSERT INTO SERVIDOR (SER_ID, SER_DESCRICAO, SER_APIKEY) VALUES (3, 'Servidor', 'KEY1')"));
    FWeb->SetJson(QStringLiteral("/rest/servidor/KEY1"),
                  R"({"id":3,"descricao":"Servidor","apikey":"KEY1","equipamentos":[]})");
    FWeb->SetJson(QStringLiteral("/rest/ponto-venda/all"),
                  R"([{"id":1,"descricao":"Bilheteria","situacao":"Ativo","bilheteria":true}])");
    FWeb->SetJson(QStringLiteral("/rest/eventos/servidor/KEY1"),
                  R"([{"id":10,"nome":"Festival","situacao":"Aberto","ingressos":[]},)"
                  R"({"id":20,"nome":"Feira","situacao":"Aberto","ingressos":[]}])");
    // The embedded engine keeps the file to the process that opened it.
    FDb->CloseSideConnection();
  }

  void TearDown() override
  {
    FWeb.reset();
    FDb.reset();
  }

  // The process is owned by FProcesses, so the returned pointer stays valid until the fixture is
  // destroyed; tests keep it while they start other runs.
  QProcess* Start(const QStringList& pArgs)
  {
    auto* lProcess = new QProcess();
    FProcesses.emplace_back(lProcess);
    FDb->Folder().Start(*lProcess, QStringLiteral(VADU_CLI_PATH), pArgs);
    EXPECT_TRUE(lProcess->waitForStarted());
    return lProcess;
  }

  // Waits at most two minutes unless the process already stopped, and reads its output only after
  // that, so a run that hangs gives a failed expectation and whatever it wrote so far.
  static TCliRun Finish(QProcess* pProcess)
  {
    EXPECT_TRUE(pProcess->state() == QProcess::NotRunning || pProcess->waitForFinished(120000));
    return {pProcess->exitCode(), QString::fromUtf8(pProcess->readAllStandardOutput()),
            QString::fromUtf8(pProcess->readAllStandardError())};
  }

  TCliRun Run(const QStringList& pArgs) { return Finish(Start(pArgs)); }

  // Waits until the stand-in received a request for pPath.
  bool WaitForRequest(const QString& pPath)
  {
    // Polls the simulator's request log every 50 ms for up to a minute; false means the request
    // never came, and callers assert on it.
    QElapsedTimer lTimer;
    lTimer.start();
    while (lTimer.elapsed() < 60000)
    {
      for (const TWebSimRequest& lRequest : FWeb->Requests())
        if (lRequest.Path == pPath)
          return true;
      QThread::msleep(50);
    }
    return false;
  }

  std::unique_ptr<TTempDatabase> FDb;
  std::unique_ptr<TWebSimulator> FWeb;
  std::vector<std::unique_ptr<QProcess>> FProcesses;
};
} // namespace

// Event 20's sales download answers 500. The run goes on to event 10 and exits 1 naming the
// failure. Both cash rows still reach the web system, and "status" afterwards shows an empty
// last-download column only for event 20.
TEST_F(TSyncLockTest, SyncAllRunsEveryEventAndReportsTheFailingOne)
{
  FDb->Execute(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                              "VALUES (1, 'Bilheteria', 'Ativo', 0)"));
  FDb->Execute(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) VALUES (10, "
                              "'Festival', 'Aberto', 0)"));
  FDb->Execute(QStringLiteral(
      "INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) VALUES (20, 'Feira', 'Aberto', 0)"));
  FDb->Execute(
      QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 10, '2026-05-01 09:00:00', 1, 100, 'Sangria', 0)"));
  FDb->Execute(
      QStringLiteral("INSERT INTO CAIXA VALUES (2, 1, 20, '2026-05-01 09:00:00', 1, 50, 'Sangria', 0)"));
  // Closed again after the inserts, as in SetUp, before a CLI process opens the database.
  FDb->CloseSideConnection();
  // Event 20, the first in the list, cannot download its sales.
  FWeb->SetResponse(QStringLiteral("/rest/venda/evento/20"), 500, "vendas indisponíveis");

  const TCliRun lRun = Run({QStringLiteral("sync"), QStringLiteral("all")});

  EXPECT_EQ(lRun.ExitCode, 1) << lRun.Err.toStdString();
  EXPECT_EQ(
      lRun.Out.split(u'\n', Qt::SkipEmptyParts),
      (QStringList{
          "Servidor: OK", "Catálogo: OK", "Evento 20 (Feira) upload: OK",
          "Evento 20 (Feira) download: FALHOU: Erro interno do servidor web! Erro: vendas indisponíveis",
          "Evento 10 (Festival) upload: OK", "Evento 10 (Festival) download: OK", "Pendentes: 0"}));
  EXPECT_TRUE(lRun.Err.contains(
      "Não foi possível fazer o download: Erro interno do servidor web! Erro: vendas indisponíveis"));
  // The count goes through the side connection, which is closed again before "status" runs.
  EXPECT_EQ(FDb->Scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAX_ONLINE = 1")).toInt(), 2);
  FDb->CloseSideConnection();

  const TCliRun lStatus = Run({QStringLiteral("status")});
  EXPECT_EQ(lStatus.ExitCode, 0) << lStatus.Err.toStdString();
  const QStringList lStatusLines = lStatus.Out.split(u'\n', Qt::SkipEmptyParts);
  // A header line and one line per event, event 20 first as in the sync output.
  ASSERT_EQ(lStatusLines.size(), 3) << lStatus.Out.toStdString();
  EXPECT_EQ(lStatusLines[0], "Id\tEvento\tSituação\tVendas\tCaixas\tFichas\tCaixas de Equipamentos\t"
                             "Reimpressões\tÚltimo Upload\tÚltimo Download");
  // One moment as dd/MM/yyyy hh:mm:ss, used for the last upload and last download columns.
  const QString lTime = QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d");
  // Event 20's line ends with a tab and nothing after it: its download failed, so it has no last
  // download.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^20\tFeira\tAberto\t0\t0\t0\t0\t0\t%1\t$").arg(lTime))
                  .match(lStatusLines[1])
                  .hasMatch())
      << "no sales download yet: " << lStatusLines[1].toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^10\tFestival\tAberto\t0\t0\t0\t0\t0\t%1\t%1$").arg(lTime))
                  .match(lStatusLines[2])
                  .hasMatch())
      << lStatusLines[2].toStdString();
  EXPECT_TRUE(lStatus.Err.endsWith("Tudo enviado ao sistema web.\n")) << lStatus.Err.toStdString();
}

// The end of the night: the promoter closed event 57 on the web system while
// a till still held a cash movement of it. "status" says what is not yet
// sent (exit code 5); "sync all" sends it though the catalogue it downloads
// first makes the event "Finalizado", and downloads no sales of it; a
// movement written afterwards goes with "sync upload 57"; then "status" has
// the night's last word.
TEST_F(TSyncLockTest, RowsOfAnEventClosedOnTheWebSystemAreSentAndCounted)
{
  FDb->Execute(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                              "VALUES (1, 'Bilheteria', 'Ativo', 0)"));
  FDb->Execute(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) VALUES (57, "
                              "'Festa', 'Aberto', 0)"));
  FDb->Execute(
      QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 57, '2026-12-13 23:50:00', 2, 100, 'Sangria', 0)"));
  FDb->CloseSideConnection();
  // Replaces SetUp's event list so only event 57 comes back, with situation "Finalizado".
  FWeb->SetJson(QStringLiteral("/rest/eventos/servidor/KEY1"),
                R"([{"id":57,"nome":"Festa","situacao":"Finalizado","ingressos":[]}])");

  const TCliRun lBefore = Run({QStringLiteral("status")});
  EXPECT_EQ(lBefore.ExitCode, 5) << lBefore.Err.toStdString();
  EXPECT_TRUE(lBefore.Err.endsWith("Ainda não enviados ao sistema web: 1 registro de 1 evento.\n"))
      << lBefore.Err.toStdString();

  const TCliRun lRun = Run({QStringLiteral("sync"), QStringLiteral("all")});
  EXPECT_EQ(lRun.ExitCode, 0) << lRun.Out.toStdString() << lRun.Err.toStdString();
  EXPECT_EQ(lRun.Out.split(u'\n', Qt::SkipEmptyParts),
            (QStringList{"Servidor: OK", "Catálogo: OK", "Evento 57 (Festa) upload: OK", "Pendentes: 0"}));

  FDb->Execute(QStringLiteral(
      "INSERT INTO CAIXA VALUES (2, 1, 57, '2026-12-14 00:10:00', 2, 40, 'Sangria final', 0)"));
  FDb->CloseSideConnection();
  const TCliRun lUpload = Run({QStringLiteral("sync"), QStringLiteral("upload"), QStringLiteral("57")});
  EXPECT_EQ(lUpload.ExitCode, 0) << lUpload.Out.toStdString() << lUpload.Err.toStdString();
  EXPECT_EQ(lUpload.Out, "Upload efetuado com sucesso!\n");
  // A download of the closed event is refused with exit code 1 and a message asking for an open
  // event.
  const TCliRun lDownload = Run({QStringLiteral("sync"), QStringLiteral("download"), QStringLiteral("57")});
  EXPECT_EQ(lDownload.ExitCode, 1);
  EXPECT_TRUE(lDownload.Err.contains("ATENÇÃO! Você deve selecionar um evento ***Aberto***!"))
      << lDownload.Err.toStdString();

  EXPECT_EQ(FDb->Scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAX_ONLINE = 1")).toInt(), 2);
  FDb->CloseSideConnection();
  // One cash request came from "sync all" and one from "sync upload 57", and no request ever asked
  // for event 57's sales.
  int lSent = 0;
  for (const TWebSimRequest& lRequest : FWeb->Requests())
  {
    lSent += lRequest.Path == QStringLiteral("/rest/caixa/add") ? 1 : 0;
    EXPECT_NE(lRequest.Path, QStringLiteral("/rest/venda/evento/57"));
  }
  EXPECT_EQ(lSent, 2);
  const TCliRun lAfter = Run({QStringLiteral("status")});
  EXPECT_EQ(lAfter.ExitCode, 0) << lAfter.Err.toStdString();
  EXPECT_EQ(lAfter.Out.split(u'\n', Qt::SkipEmptyParts).size(), 1) << "nothing left of the closed event";
  EXPECT_TRUE(lAfter.Err.endsWith("Tudo enviado ao sistema web.\n")) << lAfter.Err.toStdString();
}

// The first run is held nine seconds on the points of sale. The second, started meanwhile, exits 3
// with the busy message after waiting at least 4.5 s, and the first still finishes with exit code
// 0.
TEST_F(TSyncLockTest, TwoRunsOnOneDatabaseEndWithOneRunAndOneBusy)
{
  // The first run holds the lock while the web system is slow to answer.
  FWeb->SetResponse(QStringLiteral("/rest/ponto-venda/all"), 200,
                    R"([{"id":1,"descricao":"Bilheteria","situacao":"Ativo","bilheteria":true}])",
                    {{"Content-Type", "application/json"}, {"X-Websim-Delay-Ms", "9000"}});
  QProcess* lFirst = Start({QStringLiteral("sync"), QStringLiteral("all")});
  // The server request is logged once answered, so the first run has passed its server step and
  // waits on the delayed points of sale while holding the lock.
  ASSERT_TRUE(WaitForRequest(QStringLiteral("/rest/servidor/KEY1")));

  // Started just before the second run, so the 4.5 s lower bound measures how long that run waited
  // before giving up.
  QElapsedTimer lTimer;
  lTimer.start();
  const TCliRun lSecond = Run({QStringLiteral("sync"), QStringLiteral("all")});
  // Finished only after the second run, so the first is still inside its delay while the second
  // tries the lock.
  const TCliRun lFirstRun = Finish(lFirst);

  EXPECT_EQ(lSecond.ExitCode, 3) << lSecond.Out.toStdString() << lSecond.Err.toStdString();
  EXPECT_TRUE(lSecond.Err.contains("Já existe uma sincronização em andamento para este banco de dados."))
      << lSecond.Err.toStdString();
  EXPECT_GE(lTimer.elapsed(), 4500) << "the second run waits for the first before giving up";
  EXPECT_EQ(lFirstRun.ExitCode, 0) << lFirstRun.Out.toStdString() << lFirstRun.Err.toStdString();
  EXPECT_TRUE(lFirstRun.Out.contains("Evento 20 (Feira) download: OK"));
}

// "status" names who holds the lock (machine, process, since when) while a
// run holds it, and nobody once it ended.
TEST_F(TSyncLockTest, StatusNamesTheLockHolder)
{
  // With the embedded engine the running synchronisation keeps the file, so "status" could not
  // read the lock.
  if (!TTempDatabase::IsServerSuite())
    GTEST_SKIP() << "the embedded engine keeps the file to the running synchronisation";
  FWeb->SetResponse(QStringLiteral("/rest/ponto-venda/all"), 200,
                    R"([{"id":1,"descricao":"Bilheteria","situacao":"Ativo","bilheteria":true}])",
                    {{"Content-Type", "application/json"}, {"X-Websim-Delay-Ms", "8000"}});
  QProcess* lHolder = Start({QStringLiteral("sync"), QStringLiteral("all")});
  // Taken at start, to match the "processo" number in the lock holder message.
  const qint64 lPid = lHolder->processId();
  // The request log lists an answer once given: the holder is now waiting
  // for the points of sale.
  ASSERT_TRUE(WaitForRequest(QStringLiteral("/rest/servidor/KEY1")));

  // Runs while the holder is inside its eight-second delay; the holder is then finished before the
  // second "status", which must find no lock.
  const TCliRun lDuring = Run({QStringLiteral("status")});
  const TCliRun lHolderRun = Finish(lHolder);
  const TCliRun lAfter = Run({QStringLiteral("status")});

  EXPECT_EQ(lDuring.ExitCode, 0) << lDuring.Err.toStdString();
  // The host name is escaped because it goes inside a regular expression, and the parentheses and
  // final dot are escaped to match literally.
  const QString lExpected =
      QStringLiteral("Sincronização em andamento: máquina %1, processo %2 \\(vaduserver-cli\\), "
                     "desde \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\.")
          .arg(QRegularExpression::escape(QSysInfo::machineHostName()))
          .arg(lPid);
  EXPECT_TRUE(QRegularExpression(lExpected).match(lDuring.Err).hasMatch()) << lDuring.Err.toStdString();
  EXPECT_EQ(lHolderRun.ExitCode, 0) << lHolderRun.Err.toStdString();
  EXPECT_TRUE(lAfter.Err.contains(QStringLiteral("Nenhuma sincronização em andamento.")))
      << lAfter.Err.toStdString();
}

// The holder is killed inside a one-minute delay; a new run afterwards must take the lock and
// finish with exit code 0, which it could not do if the dead process still held it.
TEST_F(TSyncLockTest, LockGoesWithAHolderThatDies)
{
  FWeb->SetResponse(QStringLiteral("/rest/ponto-venda/all"), 200, "[]",
                    {{"Content-Type", "application/json"}, {"X-Websim-Delay-Ms", "60000"}});
  QProcess* lHolder = Start({QStringLiteral("sync"), QStringLiteral("all")});
  // The holder is waiting for the points of sale when it dies.
  ASSERT_TRUE(WaitForRequest(QStringLiteral("/rest/servidor/KEY1")));
  QThread::msleep(500);
  // QProcess::kill sends SIGKILL on Unix, so the holder gets no chance to release anything itself.
  lHolder->kill();
  lHolder->waitForFinished();
  // The points of sale answer at once again, so the new run is not held by the delay.
  FWeb->SetJson(QStringLiteral("/rest/ponto-venda/all"),
                R"([{"id":1,"descricao":"Bilheteria","situacao":"Ativo","bilheteria":true}])");

  const TCliRun lRun = Run({QStringLiteral("sync"), QStringLiteral("all")});

  EXPECT_EQ(lRun.ExitCode, 0) << lRun.Out.toStdString() << lRun.Err.toStdString();
}

// --- Stopping a run ----------------------------------------------------------

struct TSignalCase
{
  const char* Name;
  int Signal;
};

// Prints only the name, so gtest shows the case by its signal name rather than by its bytes.
void PrintTo(const TSignalCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class TSyncSignalTest : public TSyncLockTest, public testing::WithParamInterface<TSignalCase>
{
protected:
  // Counts requests matching both method and path in the simulator's log.
  qsizetype CountRequests(const QString& pMethod, const QString& pPath) const
  {
    qsizetype lCount = 0;
    for (const TWebSimRequest& lRequest : FWeb->Requests())
      if (lRequest.Method == pMethod && lRequest.Path == pPath)
        ++lCount;
    return lCount;
  }
};

// systemctl stop, a package upgrade or Ctrl-C while the web system holds the
// cash movements' list: the run ends within seconds with its database, the
// ticket sales the web system accepted are online, the held list stays offline
// (the web system answers 409 for it next time) and the count says so; a run
// started meanwhile waits for the lock and sends nothing twice.
TEST_P(TSyncSignalTest, EndsTheRunSoonKeepingWhatTheWebSystemAccepted)
{
  // Event 20 with one ticket kind, three offline sales and two offline cash rows: five rows
  // pending. The cash list is held two minutes, so the signal arrives while the first run waits on
  // it.
  FDb->Execute(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                              "VALUES (1, 'Bilheteria', 'Ativo', 0)"));
  FDb->Execute(QStringLiteral(
      "INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) VALUES (20, 'Feira', 'Aberto', 0)"));
  FDb->Execute(QStringLiteral("INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, "
                              "ING_VLR_MEIA, ING_VLR_OUTRO, ING_SITUACAO, ING_BILHETERIA, ING_QTDE, "
                              "ING_EXCLUIDO) VALUES (201, 20, 'Pista', 80, 40, 60, 'Ativo', 1, 100, 0)"));
  for (int i = 1; i <= 3; ++i)
    FDb->Execute(QStringLiteral("INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, "
                                "VEN_VALOR, VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN) VALUES "
                                "(%1, 1, 201, 20, 'EAN%1', 80, 'Inteira', '2026-12-01 20:00:00', "
                                "'Bilheteria', 0, 0)")
                     .arg(i));
  for (int i = 1; i <= 2; ++i)
    FDb->Execute(
        QStringLiteral("INSERT INTO CAIXA VALUES (%1, 1, 20, '2026-05-01 09:00:00', 1, 100, 'Sangria', 0)")
            .arg(i));
  FDb->CloseSideConnection();
  FWeb->SetResponse(QStringLiteral("/rest/caixa/add"), 200, QByteArray(), {{"X-Websim-Delay-Ms", "120000"}});

  QProcess* lFirst = Start({QStringLiteral("sync"), QStringLiteral("all")});
  // The ticket sales were answered; the cash movements' list follows at once.
  ASSERT_TRUE(WaitForRequest(QStringLiteral("/rest/venda/add")));
  QThread::msleep(1000);
  // POSIX kill returns 0 once the signal is sent; the pid comes from QProcess as qint64 and is
  // cast to pid_t.
  ASSERT_EQ(kill(pid_t(lFirst->processId()), GetParam().Signal), 0);
  QThread::msleep(300);
  // Drops the delayed fixture for the cash list before the second run starts, so that run does not
  // meet the two-minute hold.
  FWeb->ClearFixture(QStringLiteral("/rest/caixa/add"));
  // Started while the first run may still hold the lock; it must wait for it rather than give up,
  // and it exits 0.
  QProcess* lSecond = Start({QStringLiteral("sync"), QStringLiteral("all")});

  // Held for two minutes: only the cancel ends the first run this soon.
  ASSERT_TRUE(lFirst->waitForFinished(15000)) << "the run went on after the signal";
  const TCliRun lFirstRun = Finish(lFirst);
  const TCliRun lSecondRun = Finish(lSecond);

  // Exit code 4 for a cancelled run: three of five rows were accepted and the two cash rows stay
  // pending.
  EXPECT_EQ(lFirstRun.ExitCode, 4) << lFirstRun.Out.toStdString() << lFirstRun.Err.toStdString();
  EXPECT_TRUE(lFirstRun.Out.contains("Evento 20 (Feira) upload: FALHOU: Operação cancelada: 3 de 5 registros "
                                     "chegaram ao sistema web; 2 continuam pendentes."))
      << lFirstRun.Out.toStdString();
  EXPECT_TRUE(lFirstRun.Out.endsWith("Pendentes: 2\n")) << lFirstRun.Out.toStdString();
  EXPECT_FALSE(lFirstRun.Err.contains("invalid database handle")) << lFirstRun.Err.toStdString();
  EXPECT_EQ(lSecondRun.ExitCode, 0) << lSecondRun.Out.toStdString() << lSecondRun.Err.toStdString();
  EXPECT_TRUE(lSecondRun.Out.endsWith("Pendentes: 0\n")) << lSecondRun.Out.toStdString();
  // One POST of sales across both runs: the second run did not send the three sales again.
  EXPECT_EQ(CountRequests(QStringLiteral("POST"), QStringLiteral("/rest/venda/add")), 1);
  EXPECT_EQ(FDb->Scalar(QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_ONLINE = 1")).toInt(), 3);
  EXPECT_EQ(FDb->Scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAX_ONLINE = 1")).toInt(), 2);
}

// SIGTERM, SIGINT and SIGHUP each run the same scenario.
INSTANTIATE_TEST_SUITE_P(Signals, TSyncSignalTest,
                         testing::Values(TSignalCase{"SIGTERM", SIGTERM}, TSignalCase{"SIGINT", SIGINT},
                                         TSignalCase{"SIGHUP", SIGHUP}),
                         TCaseName());
