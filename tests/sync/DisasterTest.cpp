// The synchronisation when the machine fails under it, through
// vaduserver-cli processes as the timer runs them: a disk that fills up in
// the middle of a sales download (a 6 MB file system holding the database, on
// the embedded engine and through the Firebird server), and a Firebird server
// killed with -9 in the middle of a download and of an upload (a private
// server of the test's own). Afterwards the database validates, what was
// committed is there, no row is online that the web system did not accept,
// and the next run completes.
#include "support/db/PrivateFirebirdServer.h"
#include "support/db/TempDatabase.h"
#include "support/SmallDisk.h"
#include "support/web/WebSimulator.h"

#include "config/ServerConfig.h"
#include "db/firebird/FirebirdService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct TCliRun
{
  int ExitCode = -1;
  QString Out;
  QString Err;
};

// pCount ticket sales of event 10 as the web system lists them.
QByteArray Vendas(int pCount)
{
  // Each sale has its own bar code, EAN-DOWNLOAD-0 up to EAN-DOWNLOAD-(pCount-1), and all point at
  // ticket kind 100 and point of sale 1, which Prepare seeds.
  QByteArray lJson = "[";
  for (int i = 0; i < pCount; ++i)
  {
    // A comma goes before every element but the first; pCount 0 gives "[]".
    if (i > 0)
      lJson += ',';
    lJson +=
        R"({"eventoId":10,"ingressoId":100,"pontoVendaId":1,"ean":"EAN-DOWNLOAD-)" + QByteArray::number(i) +
        R"(","valor":50.0,"tipo":"Inteira","dtHr":"01/05/2026 20:00:00","checkin":false,"origem":"Site",)"
        R"("qtdeEntrada":0})";
  }
  return lJson + "]";
}

// Owns the Firebird server, the temporary database, the web simulator and the program process,
// each in a unique_ptr, so CrashTest can add a server and each test releases all of them in
// TearDown.
class DisasterTest : public testing::Test
{
protected:
  // The test's own connection closes first, so it no longer holds the database; the server is
  // released last, after the database that CrashTest keeps on it.
  void TearDown() override
  {
    CloseConnection();
    FWeb.reset();
    FDb.reset();
    FServer.reset();
  }

  // The database at pDatabase (as the program names it) with the catalogue of
  // event 10 and this server, and the stand-in web system.
  void Prepare(const QString& pDatabase, const QString& pPassword, const QString& pMore = QString())
  {
    // FDb must be set before the call: the properties file and the web configuration go into its
    // folder.
    FDatabase = pDatabase;
    FPassword = pPassword;
    FWeb = std::make_unique<TWebSimulator>();
    FWeb->Configure(FDb->Folder());
    // pMore is appended verbatim after the internet check line, which points at /rest/status on
    // the web simulator's port.
    const QString lProperties =
        QStringLiteral("Server.Database=%1\r\nServer.DatabaseUser=SYSDBA\r\nServer.DatabasePassword=%2\r\n"
                       "Server.InternetCheckUrl=http://127.0.0.1:%3/rest/status\r\n%4")
            .arg(pDatabase, pPassword)
            .arg(FWeb->Port())
            .arg(pMore);
    FDb->Folder().WriteFile(QStringLiteral("VaduServer.properties"), lProperties.toUtf8());
    // Releases the TServerConfig instance held in this process after the properties file is
    // rewritten.
    TServerConfig::FreeInstance();
    Exec(QStringLiteral(
        "INSERT INTO SERVIDOR (SER_ID, SER_DESCRICAO, SER_APIKEY) VALUES (3, 'Servidor', 'KEY1')"));
    Exec(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) VALUES "
                        "(1, 'Bilheteria', 'Ativo', 0)"));
    Exec(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) VALUES (10, "
                        "'Festival', 'Aberto', 0)"));
    Exec(QStringLiteral(
        "INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, ING_VLR_MEIA, "
        "ING_VLR_OUTRO, ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO) VALUES (100, 10, "
        "'Pista', 50, 25, 0, 'Ativo', 0, 1000, 0)"));
    // The seeding connection is closed so the embedded engine leaves the file free for the
    // program.
    CloseConnection();
    // Only the server lookup is configured here; each test sets the sales answer it needs.
    FWeb->SetJson(QStringLiteral("/rest/servidor/KEY1"),
                  R"({"id":3,"descricao":"Servidor","apikey":"KEY1","equipamentos":[]})");
  }

  QSqlDatabase Connection()
  {
    // The named connection is added once and then reused; QSqlDatabase::database with false does
    // not open it, so it is opened here only when closed.
    if (!QSqlDatabase::contains(QStringLiteral("Disaster")))
    {
      QSqlDatabase lDatabase =
          QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("Disaster"));
      lDatabase.setDatabaseName(FDatabase);
      lDatabase.setUserName(QStringLiteral("SYSDBA"));
      lDatabase.setPassword(FPassword);
    }
    QSqlDatabase lDatabase = QSqlDatabase::database(QStringLiteral("Disaster"), false);
    // A failed open only records a failed expectation; the closed connection is still returned and
    // the queries on it then fail.
    EXPECT_TRUE(lDatabase.isOpen() || lDatabase.open()) << lDatabase.lastError().text().toStdString();
    return lDatabase;
  }

  void CloseConnection()
  {
    // Does nothing when no connection exists, so TearDown and Count can call it no matter what ran
    // before.
    if (!QSqlDatabase::contains(QStringLiteral("Disaster")))
      return;
    QSqlDatabase::database(QStringLiteral("Disaster"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("Disaster"));
  }

  void Exec(const QString& pSql)
  {
    QSqlQuery lQuery(Connection());
    EXPECT_TRUE(lQuery.exec(pSql)) << lQuery.lastError().text().toStdString();
  }

  // One number, read on a connection closed again (the embedded engine keeps
  // the file to one process).
  qint64 Count(const QString& pSql)
  {
    // Stays -1 when the query fails or returns no row, which the tests' comparisons never accept
    // as a count.
    qint64 lCount = -1;
    {
      // The query lives in its own scope so it is destroyed before CloseConnection removes the
      // connection it uses.
      QSqlQuery lQuery(Connection());
      if (lQuery.exec(pSql) && lQuery.next())
        lCount = lQuery.value(0).toLongLong();
    }
    CloseConnection();
    return lCount;
  }

  QStringList Texts(const QString& pSql)
  {
    QStringList lTexts;
    {
      QSqlQuery lQuery(Connection());
      EXPECT_TRUE(lQuery.exec(pSql));
      while (lQuery.next())
        lTexts.append(lQuery.value(0).toString());
    }
    CloseConnection();
    return lTexts;
  }

  QProcess* Start(const QStringList& pArgs)
  {
    // The process is kept in FProcess so Finish and KillAndRestart reach it later; starting again
    // replaces the previous one.
    FProcess = std::make_unique<QProcess>();
    FDb->Folder().Start(*FProcess, QStringLiteral(VADU_CLI_PATH), pArgs);
    EXPECT_TRUE(FProcess->waitForStarted());
    return FProcess.get();
  }

  TCliRun Finish()
  {
    // A process that has already exited is not waited on; otherwise it gets five minutes.
    EXPECT_TRUE(FProcess->state() == QProcess::NotRunning || FProcess->waitForFinished(300000));
    return {FProcess->exitCode(), QString::fromUtf8(FProcess->readAllStandardOutput()),
            QString::fromUtf8(FProcess->readAllStandardError())};
  }

  TCliRun Run(const QStringList& pArgs)
  {
    Start(pArgs);
    return Finish();
  }

  // The full validation of the database file (gfix -v -full) through pServiceManager.
  static QStringList ValidationErrors(const QString& pServiceManager, const QString& pPassword,
                                      const QString& pFile)
  {
    TFirebirdService lService(pServiceManager, QStringLiteral("SYSDBA"), pPassword);
    // Only lines containing "error" in any case are kept, so an empty list means validation
    // reported no such line.
    return lService.Validate(pFile).filter(QStringLiteral("error"), Qt::CaseInsensitive);
  }

  // Waits while pRunning and until pDone.
  template <typename TDone> static bool WaitUntil(QProcess* pRunning, TDone pDone)
  {
    QElapsedTimer lTimer;
    lTimer.start();
    // Polls every 20 ms and returns true on the first pDone; it returns false when the process
    // ends first or after two minutes, so a program that finishes too fast fails the test instead
    // of being killed at the wrong moment.
    while (pRunning->state() != QProcess::NotRunning && lTimer.elapsed() < 120000)
    {
      if (pDone())
        return true;
      QThread::msleep(20);
    }
    return false;
  }

  std::unique_ptr<TPrivateFirebirdServer> FServer;
  std::unique_ptr<TTempDatabase> FDb;
  std::unique_ptr<TWebSimulator> FWeb;
  std::unique_ptr<QProcess> FProcess;
  QString FDatabase;
  QString FPassword;
};
} // namespace

TEST_F(DisasterTest, ADiskFilledByASalesDownloadIsNamedAndTheNextRunCompletes)
{
  // Skips without a Firebird server configured, or when the small file system cannot be mounted.
  if (!TTempDatabase::IsAvailable())
    GTEST_SKIP() << "VADU_TEST_FB_SERVER is not set: no Firebird server for this suite";
  TSmallDisk lDisk(6);
  if (!lDisk.Mounted())
    GTEST_SKIP() << lDisk.Problem().toStdString();
  // The side connection is closed before the file is copied onto the 6 MB disk.
  FDb = std::make_unique<TTempDatabase>();
  FDb->CloseSideConnection();
  const QString lFile = lDisk.Path() + QStringLiteral("/VADUSERVER.FDB");
  ASSERT_TRUE(QFile::copy(FDb->FilePath(), lFile));
  Prepare(TTempDatabase::ConnectionPath(lFile), TTempDatabase::Password());
  // 40,000 sales are more than the 6 MB file system can hold beside the database, so the first
  // download must run out of space part way.
  constexpr int CSales = 40000;
  FWeb->SetJson(QStringLiteral("/rest/venda/evento/10"), Vendas(CSales));

  const TCliRun lFull = Run({QStringLiteral("sync"), QStringLiteral("download"), QStringLiteral("10")});

  EXPECT_EQ(lFull.ExitCode, 1);
  // The message must name the disk and the file being written and an amount of megabytes to free,
  // and not the message for a database that cannot be opened.
  EXPECT_TRUE(lFull.Err.contains(
      QStringLiteral("O disco %1 está cheio (ao gravar %2): restam ").arg(lDisk.Path(), lFile)))
      << lFull.Err.toStdString();
  EXPECT_TRUE(lFull.Err.contains(QRegularExpression(QStringLiteral("Libere pelo menos \\d+ MB nesse disco"))))
      << lFull.Err.toStdString();
  EXPECT_FALSE(lFull.Err.contains(QStringLiteral("não pôde ser aberto ou está bloqueado")));
  // Parts of 1,000 sales are committed whole.
  const qint64 lStored = Count(QStringLiteral("SELECT COUNT(*) FROM VENDA"));
  EXPECT_GT(lStored, 0);
  EXPECT_LT(lStored, CSales);
  // A multiple of 1,000: for example 7,000 stored sales pass and 7,350 would not.
  EXPECT_EQ(lStored % 1000, 0);
  // The server suite reaches the service manager on the host in VADU_TEST_FB_SERVER, the embedded
  // suite locally.
  const QString lManager = TTempDatabase::IsServerSuite()
                               ? qEnvironmentVariable("VADU_TEST_FB_SERVER") + QStringLiteral(":service_mgr")
                               : QStringLiteral("service_mgr");
  EXPECT_EQ(ValidationErrors(lManager, TTempDatabase::Password(), lFile), QStringList());

  // With 64 MB the second run has room, and all 40,000 sales end up online.
  ASSERT_TRUE(lDisk.Grow(64)) << lDisk.Problem().toStdString();
  const TCliRun lNext = Run({QStringLiteral("sync"), QStringLiteral("download"), QStringLiteral("10")});
  EXPECT_EQ(lNext.ExitCode, 0) << lNext.Err.toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_ONLINE = 1")), CSales);
}

class CrashTest : public DisasterTest
{
protected:
  void SetUp() override
  {
    // The private server serves both suites alike: the test runs once.
    if (TTempDatabase::IsServerSuite())
      GTEST_SKIP() << "runs in the embedded suite, with a Firebird server of its own";
    // Each crash test gets a private server of its own, so killing it touches nothing shared; the
    // test is skipped when it cannot start.
    FServer = std::make_unique<TPrivateFirebirdServer>();
    if (!FServer->Started())
      GTEST_SKIP() << "no private Firebird server: " << FServer->Problem().toStdString();
    FDb = std::make_unique<TTempDatabase>();
    FDb->CloseSideConnection();
  }

  void PrepareOnServer(const QString& pMore = QString())
  {
    // The connection string is server, a colon and the file path, so both the program and the test
    // go through the private server.
    Prepare(FServer->Server() + u':' + FDb->FilePath(), FServer->Password(), pMore);
  }

  void KillAndRestart()
  {
    // The test's own connection points at the killed server, so it is dropped before the restart.
    FServer->Kill();
    CloseConnection();
    // The program must end by itself once its server is gone; the restarted server then validates
    // the file.
    ASSERT_TRUE(FProcess->waitForFinished(120000));
    ASSERT_TRUE(FServer->Restart()) << FServer->Problem().toStdString();
    EXPECT_EQ(ValidationErrors(FServer->Server() + QStringLiteral(":service_mgr"), FServer->Password(),
                               FDb->FilePath()),
              QStringList());
  }
};

TEST_F(CrashTest, AServerKilledDuringASalesDownloadComesBackAndTheNextRunCompletes)
{
  PrepareOnServer();
  // 60,000 sales keep the download running long enough to kill the server between parts.
  constexpr int CSales = 60000;
  FWeb->SetJson(QStringLiteral("/rest/venda/evento/10"), Vendas(CSales));

  QProcess* lDownload = Start({QStringLiteral("sync"), QStringLiteral("download"), QStringLiteral("10")});
  // Killed once the first parts are committed.
  ASSERT_TRUE(WaitUntil(lDownload, [this] {
    // Each poll opens and closes a connection; 2,000 means at least two parts of 1,000 are
    // committed before the kill.
    return Count(QStringLiteral("SELECT COUNT(*) FROM VENDA")) >= 2000;
  })) << "the download ended before the server could be killed";
  KillAndRestart();
  const TCliRun lKilled = Finish();
  EXPECT_EQ(lKilled.ExitCode, 1) << lKilled.Err.toStdString();
  // After the kill, what is stored is still made of whole parts.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM VENDA")) % 1000, 0);

  const TCliRun lNext = Run({QStringLiteral("sync"), QStringLiteral("download"), QStringLiteral("10")});
  EXPECT_EQ(lNext.ExitCode, 0) << lNext.Err.toStdString();
  // The next run completes the download: all 60,000 sales online.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_ONLINE = 1")), CSales);
}

TEST_F(CrashTest, AServerKilledDuringAnUploadMarksOnlyWhatTheWebSystemAcceptedAndTheNextRunCompletes)
{
  PrepareOnServer(QString());
  // Appends a batch size of 50 to the existing VaduWeb.properties, so 3,000 sales are sent in 60
  // requests and the kill lands between them.
  FDb->Folder().WriteFile(QStringLiteral("VaduWeb.properties"),
                          FDb->Folder().ReadFile(QStringLiteral("VaduWeb.properties")) +
                              "Web.UploadBatchSize=50\r\n");
  constexpr int CSales = 3000;
  // One EXECUTE BLOCK inserts 3,000 offline sales with bar codes UP-1 to UP-3000.
  Exec(QStringLiteral(
           "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN INSERT INTO VENDA "
           "(VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, VEN_TIPO, VEN_DTHR, "
           "VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES (:I, 1, 100, 10, 'UP-' || :I, "
           "50, 'Inteira', '2026-05-01 20:00:00', 'PDV', 0, 0, 0); I = I + 1; END END")
           .arg(CSales));
  CloseConnection();

  QProcess* lUpload = Start({QStringLiteral("sync"), QStringLiteral("upload"), QStringLiteral("10")});
  // Five upload requests mean about 250 sales sent, well before all 60 batches.
  ASSERT_TRUE(WaitUntil(lUpload, [this] {
    int lLists = 0;
    for (const TWebSimRequest& lRequest : FWeb->Requests())
      lLists += lRequest.Path == QStringLiteral("/rest/venda/add") ? 1 : 0;
    return lLists >= 5;
  })) << "the upload ended before the server could be killed";
  KillAndRestart();
  const TCliRun lKilled = Finish();
  // Only a nonzero exit is required, since the kill can hit the program at different steps.
  EXPECT_NE(lKilled.ExitCode, 0);

  // Every sale online is one the web system accepted.
  QSet<QString> lAccepted;
  // Only requests answered with 200 count as accepted; their bodies are JSON arrays whose ean
  // fields give the accepted bar codes.
  for (const TWebSimRequest& lRequest : FWeb->Requests())
    if (lRequest.Path == QStringLiteral("/rest/venda/add") && lRequest.Status == 200)
      for (const QJsonValue& lItem : QJsonDocument::fromJson(lRequest.Body).array())
        lAccepted.insert(lItem.toObject().value(QStringLiteral("ean")).toString());
  const QStringList lOnline = Texts(QStringLiteral("SELECT VEN_EAN FROM VENDA WHERE VEN_ONLINE = 1"));
  for (const QString& lEan : lOnline)
    EXPECT_TRUE(lAccepted.contains(lEan)) << "online without the web system's answer: " << lEan.toStdString();
  // Fewer than all 3,000 are online, so the kill did interrupt the upload.
  EXPECT_LT(lOnline.size(), CSales);

  const TCliRun lNext = Run({QStringLiteral("sync"), QStringLiteral("upload"), QStringLiteral("10")});
  EXPECT_EQ(lNext.ExitCode, 0) << lNext.Err.toStdString();
  // The next run leaves no sale offline.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_ONLINE = 0")), 0);
}
