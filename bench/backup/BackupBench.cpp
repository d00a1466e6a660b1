// Backups of a festival's database through the Firebird server: 1,000,000
// ticket sales and 1,000,000 chip sales (made once, with EXECUTE BLOCK, and
// kept for the next run in the work folder, never in the repository).
// Measures in the same run, each once:
//   vaduserver-cli db backup            against gbak -b through the services manager by hand;
//   vaduserver-cli db backup again after 10,000 new sales (gbak copies are whole);
//   vaduserver-cli db verify and db restore against gbak -c of the same file.
// Usage (the server of scripts/firebird-server.sh, its variables set):
//   env $(scripts/firebird-server.sh start) build/bench/backup/bench_backup [WORK_FOLDER] [SALES]

#include "db/schema/DatabaseCreator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

namespace
{
// Host part of every connection string, joined as "server:path" for the database and as
// "server:service_mgr" for gbak. main sets it, and the password and work folder below, before any
// other function runs.
QString GServer;
QString GPassword;
QString GWork;

// Every failing step ends the whole run here with status 1 and no cleanup. A half-built ".novo"
// file can be left behind, and Festival deletes it before it builds again.
[[noreturn]] void Fail(const QString& pWhat)
{
  std::fprintf(stderr, "bench_backup: %s\n", qPrintable(pWhat));
  std::exit(1);
}

// Runs the statement inside the connection's open transaction. On error, the message shows the
// first 80 characters of the SQL.
void Execute(QSqlDatabase& pDatabase, const QString& pSql)
{
  QSqlQuery lQuery(pDatabase);
  if (!lQuery.exec(pSql))
    Fail(pSql.left(80) + QStringLiteral(": ") + lQuery.lastError().text());
}

// pCount rows of pTable from pFirst, in blocks of 100,000 per transaction.
void Fill(QSqlDatabase& pDatabase, const QString& pInsert, int pFirst, int pCount)
{
  for (int lDone = 0; lDone < pCount; lDone += 100000)
  {
    const int lBlock = std::min(100000, pCount - lDone);
    Execute(pDatabase,
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I < %2) DO BEGIN %3; "
                           "I = I + 1; END END")
                .arg(pFirst + lDone)
                .arg(pFirst + lDone + lBlock)
                .arg(pInsert));
    // Committing and then opening a new transaction right away hands the caller an open
    // transaction after every block. The caller must still commit the last one. With pCount 0
    // nothing runs and the caller's transaction is left as it was.
    pDatabase.commit();
    pDatabase.transaction();
  }
}

const QString CVenda = QStringLiteral(
    "INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, VEN_TIPO, VEN_DTHR, "
    "VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES (:I, 1, 100, 10, 'EAN-' || :I, 50, "
    "'Inteira', "
    "DATEADD(:I SECOND TO TIMESTAMP '2026-05-01 18:00:00'), 'PDV', MOD(:I, 2), MOD(:I, 3), 0)");
// Every chip sale points at chip 1000, equipment 7 and cash session 1, all inserted by Festival
// before the fill.
const QString CFichaVenda = QStringLiteral(
    "INSERT INTO FICHA_VENDA (FVE_ID, FVE_FIC_ID, FVE_VALOR, FVE_DTHR, FVE_EAN, FVE_ONLINE, FVE_IMPRESSA, "
    "FVE_EQP_ID, FVE_EQC_ID) VALUES (:I, 1000, 5, DATEADD(:I SECOND TO TIMESTAMP '2026-05-01 18:00:00'), "
    "'FICHA-' || :I, MOD(:I, 2), 1, 7, 1)");

// Every call registers the same connection name, "Bench". The caller must drop the returned handle
// and call removeDatabase before calling Open again, as Festival and main do. The transaction is
// started here so that Execute and Fill always have one to work in.
QSqlDatabase Open(const QString& pFile)
{
  QSqlDatabase lDatabase = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("Bench"));
  lDatabase.setDatabaseName(GServer + u':' + pFile);
  lDatabase.setUserName(QStringLiteral("SYSDBA"));
  lDatabase.setPassword(GPassword);
  if (!lDatabase.open())
    Fail(lDatabase.lastError().text());
  lDatabase.transaction();
  return lDatabase;
}

// The file name carries the sale count, so each size is built once and reused on later runs. The
// database is filled under a ".novo" name and renamed only after its commit, so an interrupted
// build never leaves a file that looks finished.
QString Festival(int pSales)
{
  const QString lFile = GWork + QStringLiteral("/FESTIVAL-%1.FDB").arg(pSales);
  if (QFile::exists(lFile))
    return lFile;
  std::printf("making the festival's database (%d sales, %d chip sales)...\n", pSales, pSales);
  std::fflush(stdout);
  const QString lWork = lFile + QStringLiteral(".novo");
  QFile::remove(lWork);
  CreateBaseDatabase(lWork, QStringLiteral("SYSDBA"), QString(), false);
  {
    // The inner scope destroys this handle before removeDatabase, so the named connection is no
    // longer in use when it is removed.
    QSqlDatabase lDatabase = Open(lWork);
    for (const char* lSql :
         {"INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) VALUES (1, "
          "'Bilheteria', "
          "'Ativo', 0)",
          "INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) VALUES (10, 'Festival', "
          "'Aberto', 0)",
          "INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, ING_VLR_MEIA, "
          "ING_VLR_OUTRO, "
          "ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO) VALUES (100, 10, 'Pista', 50, 25, 0, "
          "'Ativo', "
          "0, 1000000, 0)",
          "INSERT INTO FICHA (FIC_ID, FIC_EVE_ID, FIC_NUMERO, FIC_DESCRICAO, FIC_VALOR, FIC_EXCLUIDO) VALUES "
          "(1000, 10, 1, 'Cerveja', 5, 0)",
          "INSERT INTO EQUIPAMENTO (EQP_ID, EQP_NOME, EQP_CAIXA_SITUACAO) VALUES (7, 'POS 7', 'Aberto')",
          "INSERT INTO EQUIPAMENTO_CAIXA (EQC_ID, EQC_EQP_ID, EQC_EVE_ID, EQC_DTHR_ABERTURA, EQC_ONLINE) "
          "VALUES "
          "(1, 7, 10, '2026-05-01 18:00:00', 0)"})
      Execute(lDatabase, QString::fromLatin1(lSql));
    // Both tables get keys 1 to pSales, so the chip sale count always equals the ticket sale
    // count.
    Fill(lDatabase, CVenda, 1, pSales);
    Fill(lDatabase, CFichaVenda, 1, pSales);
    lDatabase.commit();
    lDatabase.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("Bench"));
  QFile::rename(lWork, lFile);
  return lFile;
}

// Runs a program, with the server's password in its environment (never on the command line).
double Time(const QString& pProgram, const QStringList& pArgs, const QString& pHome = QString())
{
  // Wall time from start to exit, in seconds, including process start-up. waitForFinished(-1)
  // waits without limit. The child's error output goes straight to the terminal, and on failure
  // its standard output is added to the message.
  QProcess lProcess;
  QProcessEnvironment lEnvironment = QProcessEnvironment::systemEnvironment();
  lEnvironment.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
  lEnvironment.insert(QStringLiteral("ISC_PASSWORD"), GPassword);
  if (!pHome.isEmpty())
    lEnvironment.insert(QStringLiteral("VADUSERVER_HOME"), pHome);
  lProcess.setProcessEnvironment(lEnvironment);
  lProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer lTimer;
  lTimer.start();
  lProcess.start(pProgram, pArgs);
  if (!lProcess.waitForFinished(-1) || lProcess.exitCode() != 0)
    Fail(pProgram + u' ' + pArgs.join(u' ') + QStringLiteral(" failed: ") + lProcess.readAllStandardOutput());
  return double(lTimer.elapsed()) / 1000.0;
}

// The last column is the row's time over a reference time. A reference row passes its own time and
// shows 1.00x. For example, 12.0 s against gbak's 8.0 s prints 1.50x, and a zero reference prints
// 0.00x.
void Row(const char* pWhat, double pSeconds, double pAgainst)
{
  std::printf("%-48s %8.2f s   %5.2fx\n", pWhat, pSeconds, pAgainst > 0 ? pSeconds / pAgainst : 0.0);
  std::fflush(stdout);
}

// Returns the first three fields of /proc/loadavg, the load averages. It returns an empty text
// where that file cannot be read.
QString LoadText()
{
  QFile lLoad(QStringLiteral("/proc/loadavg"));
  return lLoad.open(QIODevice::ReadOnly) ? QString::fromLatin1(lLoad.readAll()).section(u' ', 0, 2)
                                         : QString();
}
} // namespace

int main(int pArgc, char** pArgv)
{
  QCoreApplication lApplication(pArgc, pArgv);
  GServer = qEnvironmentVariable("VADU_TEST_FB_SERVER");
  GPassword = qEnvironmentVariable("VADU_TEST_FB_PASSWORD");
  if (GServer.isEmpty())
    Fail(QStringLiteral("VADU_TEST_FB_SERVER is not set (scripts/firebird-server.sh start)"));
  const QStringList lArgs = lApplication.arguments();
  // The work folder is made absolute because its paths are handed to gbak, the CLI and the server,
  // none of which share this process's current folder.
  GWork =
      QFileInfo(lArgs.value(1, QDir::tempPath() + QStringLiteral("/vadu-bench-backup"))).absoluteFilePath();
  // If the second argument is not a number, toInt gives 0 sales.
  const int lSales = lArgs.value(2, QStringLiteral("1000000")).toInt();
  QDir().mkpath(GWork);
  // The CLI is found relative to this program's own folder, so the bench must run from its place
  // in the build tree.
  const QString lCli =
      QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/bin/vaduserver-cli");
  const QString lDatabase = Festival(lSales);
  const QString lHome = GWork + QStringLiteral("/home");
  const QString lCopies = GWork + QStringLiteral("/copias");
  // Emptying the copies each run means the newest-copy search below only sees copies made by this
  // run.
  QDir(lCopies).removeRecursively();
  QDir().mkpath(lCopies);
  QDir().mkpath(lHome);
  // The CLI reads this file from the folder passed as VADUSERVER_HOME by Time. The file names the
  // same database and credentials that gbak uses.
  QFile lProperties(lHome + QStringLiteral("/VaduServer.properties"));
  if (!lProperties.open(QIODevice::WriteOnly))
    Fail(lProperties.fileName());
  lProperties.write(QStringLiteral("Server.Database=%1:%2\r\nServer.DatabaseUser=SYSDBA\r\n"
                                   "Server.DatabasePassword=%3\r\nServer.BackupKeep=100\r\n")
                        .arg(GServer, lDatabase, GPassword)
                        .toUtf8());
  lProperties.close();
  const QString lManager = GServer + QStringLiteral(":service_mgr");

  std::printf("database %s (%.0f MB), load before: %s\n", qPrintable(lDatabase),
              double(QFileInfo(lDatabase).size()) / 1048576.0, qPrintable(LoadText()));
  const QString lByHand = lCopies + QStringLiteral("/a-mao.fbk");
  // gbak's -g skips garbage collection and -se routes the work through the service manager. This
  // time is the reference for both CLI backup rows.
  const double lGbak = Time(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-g"),
                                                     QStringLiteral("-se"), lManager, lDatabase, lByHand});
  Row("gbak -b -g -se (by hand)", lGbak, lGbak);
  const double lBackup =
      Time(lCli, {QStringLiteral("db"), QStringLiteral("backup"), QStringLiteral("--to"), lCopies}, lHome);
  Row("vaduserver-cli db backup", lBackup, lGbak);

  {
    // The new sales go into the kept festival file itself, so the file grows by 10,000 rows on
    // every run.
    QSqlDatabase lConnection = Open(lDatabase);
    // After the sales of earlier runs.
    QSqlQuery lLast(lConnection);
    if (!lLast.exec(QStringLiteral("SELECT MAX(VEN_ID) FROM VENDA")) || !lLast.next())
      Fail(lLast.lastError().text());
    // Keys continue after the current maximum, so repeated runs never reuse a key. A fresh file of
    // 1,000,000 gets 1,000,001 to 1,010,000. An empty table gives NULL, which toInt turns into 0,
    // so the keys start at 1.
    const int lFirst = lLast.value(0).toInt() + 1;
    // finish releases the open result set before Fill starts committing on the same connection.
    lLast.finish();
    Fill(lConnection, CVenda, lFirst, 10000);
    lConnection.commit();
    lConnection.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("Bench"));
  // The second backup is compared with the first CLI backup, not with gbak.
  const double lAgain =
      Time(lCli, {QStringLiteral("db"), QStringLiteral("backup"), QStringLiteral("--to"), lCopies}, lHome);
  Row("db backup after 10,000 new sales (whole copy)", lAgain, lBackup);

  const QString lRestoredByHand = GWork + QStringLiteral("/restaurado-a-mao.fdb");
  QFile::remove(lRestoredByHand);
  // Restores the copy gbak made by hand. This time is the reference for verify and restore.
  const double lGbakC = Time(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-se"), lManager,
                                                      lByHand, lRestoredByHand});
  Row("gbak -c -se (by hand)", lGbakC, lGbakC);
  QString lCopy;
  // The list is sorted newest first, and the loop keeps only the first entry, the newest matching
  // copy. The by-hand "a-mao.fbk" does not match the pattern. If nothing matches, lCopy stays
  // empty.
  for (const QFileInfo& lFile :
       QDir(lCopies).entryInfoList({QStringLiteral("FESTIVAL*.fbk")}, QDir::Files, QDir::Time))
    lCopy = lCopy.isEmpty() ? lFile.absoluteFilePath() : lCopy;
  const double lVerify = Time(lCli, {QStringLiteral("db"), QStringLiteral("verify"), lCopy}, lHome);
  Row("vaduserver-cli db verify", lVerify, lGbakC);
  const QString lRestored = GWork + QStringLiteral("/restaurado.fdb");
  QFile::remove(lRestored);
  const double lRestore = Time(lCli,
                               {QStringLiteral("db"), QStringLiteral("restore"), lCopy,
                                QStringLiteral("--to"), GServer + u':' + lRestored},
                               lHome);
  Row("vaduserver-cli db restore", lRestore, lGbakC);
  // Only the restored databases are deleted. The backup copies stay until the next run empties
  // their folder.
  QFile::remove(lRestored);
  QFile::remove(lRestoredByHand);
  std::printf("load after: %s\n", qPrintable(LoadText()));
  return 0;
}
