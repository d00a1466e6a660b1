// A Firebird server killed with -9 in the middle of a backup: the database
// validates, every committed row is there, no partial copy is left behind and
// the next backup completes. The server is a private one of the test's own.
#include "cli/CliOutput.h"
#include "support/db/PrivateFirebirdServer.h"
#include "support/db/TempDatabase.h"

#include "db/firebird/FirebirdService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Runs the CLI against a database served by a private Firebird server the test can kill and
// restart; the test's own queries share the one named connection "Crash".
class BackupCrashTest : public testing::Test
{
protected:
  // Besides the server-suite skip, a private server that fails to start skips the test with its
  // reason.
  void SetUp() override
  {
    // The private server serves both suites alike: the test runs once.
    if (TTempDatabase::IsServerSuite())
      GTEST_SKIP() << "runs in the embedded suite, with a Firebird server of its own";
    FServer = std::make_unique<TPrivateFirebirdServer>();
    if (!FServer->Started())
      GTEST_SKIP() << "no private Firebird server: " << FServer->Problem().toStdString();
    FDb = std::make_unique<TTempDatabase>();
    // The connection string is the server, a colon and the file path; the CLI gets it from the
    // properties written below, with the private server's password.
    FDatabase = FServer->Server() + u':' + FDb->FilePath();
    const QString lProperties =
        QStringLiteral("Server.Database=%1\r\nServer.DatabaseUser=SYSDBA\r\nServer.DatabasePassword=%2\r\n")
            .arg(FDatabase, FServer->Password());
    FDb->Folder().WriteFile(QStringLiteral("VaduServer.properties"), lProperties.toUtf8());
  }

  // Drops the named connection first, then the database and last the server, the reverse of SetUp.
  void TearDown() override
  {
    QSqlDatabase::removeDatabase(QStringLiteral("Crash"));
    FDb.reset();
    FServer.reset();
  }

  QSqlDatabase Open()
  {
    // Later calls reuse the connection without opening it (false), so each call opens it again,
    // also against a restarted server.
    QSqlDatabase lDatabase =
        QSqlDatabase::contains(QStringLiteral("Crash"))
            ? QSqlDatabase::database(QStringLiteral("Crash"), false)
            : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("Crash"));
    lDatabase.setDatabaseName(FDatabase);
    lDatabase.setUserName(QStringLiteral("SYSDBA"));
    lDatabase.setPassword(FServer->Password());
    EXPECT_TRUE(lDatabase.open()) << lDatabase.lastError().text().toStdString();
    return lDatabase;
  }

  // Returns -1 for statements that are not SELECTs or yield no row, so the inserts and the EXECUTE
  // BLOCK go through it too; the query is destroyed before close.
  qint64 Scalar(const QString& pSql)
  {
    QSqlDatabase lDatabase = Open();
    qint64 lValue = -1;
    {
      QSqlQuery lQuery(lDatabase);
      EXPECT_TRUE(lQuery.exec(pSql)) << lQuery.lastError().text().toStdString();
      if (lQuery.isSelect() && lQuery.next())
        lValue = lQuery.value(0).toLongLong();
    }
    lDatabase.close();
    return lValue;
  }

  QProcess* StartCli(const QStringList& pArgs)
  {
    // Each call replaces FProcess, so the returned pointer is only good until the next StartCli or
    // teardown.
    FProcess = std::make_unique<QProcess>();
    FDb->Folder().Start(*FProcess, QStringLiteral(VADU_CLI_PATH), pArgs);
    EXPECT_TRUE(FProcess->waitForStarted());
    return FProcess.get();
  }

  std::unique_ptr<TPrivateFirebirdServer> FServer;
  std::unique_ptr<TTempDatabase> FDb;
  std::unique_ptr<QProcess> FProcess;
  QString FDatabase;
};
} // namespace

TEST_F(BackupCrashTest, AServerKilledDuringABackupLosesNothingAndTheNextBackupCompletes)
{
  Scalar(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                        "VALUES (1, 'Bilheteria', 'Ativo', 0)"));
  Scalar(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) VALUES (10, "
                        "'Festival', 'Aberto', 0)"));
  // Enough rows that the backup is still running when the server dies.
  Scalar(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 300000) DO BEGIN "
                        "INSERT INTO CAIXA VALUES (:I, 1, 10, '2026-05-01 09:00:00', 1, 100, "
                        "'Sangria do caixa ' || :I, MOD(:I, 2)); I = I + 1; END END"));
  const QString lFolder = FDb->Folder().FilePath(QStringLiteral("copias"));
  QDir().mkpath(lFolder);

  QProcess* lBackup =
      StartCli({QStringLiteral("db"), QStringLiteral("backup"), QStringLiteral("--to"), lFolder});
  // Killed once the copy is under way.
  QElapsedTimer lTimer;
  lTimer.start();
  bool lUnderWay = false;
  // Polls every 5 ms for up to 60 s until a .parcial file passes 64 KiB, stopping early if the CLI
  // exits; an early exit fails the assertion below.
  while (!lUnderWay && lBackup->state() != QProcess::NotRunning && lTimer.elapsed() < 60000)
  {
    for (const QFileInfo& lFile : QDir(lFolder).entryInfoList(QDir::Files))
      lUnderWay =
          lUnderWay || (lFile.fileName().endsWith(QStringLiteral(".parcial")) && lFile.size() > 64 * 1024);
    if (!lUnderWay)
      QThread::msleep(5);
  }
  ASSERT_TRUE(lUnderWay) << "the backup ended before the server could be killed";
  FServer->Kill();
  ASSERT_TRUE(lBackup->waitForFinished(60000));
  // A dead server makes the backup fail with exit 1 and the generic reason prefix.
  EXPECT_EQ(lBackup->exitCode(), 1);
  const QString lError = ProgramLines(lBackup->readAllStandardError());
  EXPECT_TRUE(lError.startsWith(QStringLiteral("A cópia de segurança não pôde ser feita: ")))
      << lError.toStdString();
  // The .parcial file is gone and no .fbk was left.
  EXPECT_TRUE(QDir(lFolder).entryList(QDir::Files).isEmpty());

  ASSERT_TRUE(FServer->Restart()) << FServer->Problem().toStdString();
  // The service manager is reached as the server name followed by ":service_mgr".
  TFirebirdService lService(FServer->Server() + QStringLiteral(":service_mgr"), QStringLiteral("SYSDBA"),
                            FServer->Password());
  const QStringList lValidation = lService.Validate(FDb->FilePath());
  // Any validation line mentioning error, in any case, fails the test.
  EXPECT_TRUE(lValidation.filter(QStringLiteral("error"), Qt::CaseInsensitive).isEmpty())
      << lValidation.join(u'\n').toStdString();
  // MOD(:I, 2) made half of the 300000 rows offline, so 150000 must still be there after the kill.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAX_ONLINE = 0")), 150000);

  QProcess* lAgain =
      StartCli({QStringLiteral("db"), QStringLiteral("backup"), QStringLiteral("--to"), lFolder});
  ASSERT_TRUE(lAgain->waitForFinished(300000));
  EXPECT_EQ(lAgain->exitCode(), 0) << lAgain->readAllStandardError().toStdString();
  // Exactly one finished backup: the earlier attempt left none.
  EXPECT_EQ(QDir(lFolder).entryList({QStringLiteral("*.fbk")}, QDir::Files).size(), 1);
}
