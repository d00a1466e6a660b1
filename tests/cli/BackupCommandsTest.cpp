// vaduserver-cli "db backup", "db verify" and "db restore" as a technician and
// the backup timer run them, against real database files: on the embedded
// engine, and again through the Firebird server in the server suite. A full
// disk is a small file system of the test's own; a crash of the server is a
// private server the test kills.
#include "cli/CliOutput.h"
#include "support/CaseName.h"
#include "support/db/TempDatabase.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace
{
// Outcome of one vaduserver-cli run; Err has passed through ProgramLines to drop Qt's environment
// notes, while Out is kept as written so tests can trim or split it.
struct TCliRun
{
  int ExitCode = -1;
  QString Out;
  QString Err;
};

// Each test gets a fresh TTempDatabase from SetUp and drives the CLI as a child process; helpers
// that read through the side connection close it again so the next CLI run can open the file.
class BackupCommandsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // Without a reachable database the whole suite is skipped rather than failed.
    if (!TTempDatabase::IsAvailable())
      GTEST_SKIP() << "VADU_TEST_FB_SERVER is not set: no Firebird server for this suite";
    FDb = std::make_unique<TTempDatabase>();
    // Two offline cash movements and one the web system accepted.
    FDb->Execute(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                                "VALUES (1, 'Bilheteria', 'Ativo', 0)"));
    // The CAIXA rows below carry 1 and 10, the ids inserted here.
    FDb->Execute(
        QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) VALUES (10, "
                       "'Festival', 'Aberto', 0)"));
    // The last bound value is 1 only for i == 3, so rows 1 and 2 are offline (0) and row 3 is
    // online; verify later expects CAIXA with 3 rows and 2 pending.
    for (int i = 1; i <= 3; ++i)
      FDb->Execute(QStringLiteral("INSERT INTO CAIXA VALUES (?, 1, 10, '2026-05-01 09:00:00', 1, 100, "
                                  "'Sangria', ?)"),
                   {i, i == 3 ? 1 : 0});
    // The embedded engine keeps the file to the process that opened it.
    FDb->CloseSideConnection();
  }

  // pMore is appended verbatim after the CRLF-terminated database lines, so it must bring its own
  // "\r\n"; a later call writes the settings anew.
  void WriteConfig(const QString& pMore) const
  {
    const QString lProperties =
        QStringLiteral("Server.Database=%1\r\nServer.DatabaseUser=SYSDBA\r\nServer.DatabasePassword=%2\r\n%3")
            .arg(FDb->DatabasePath(), TTempDatabase::Password(), pMore);
    FDb->Folder().WriteFile(QStringLiteral("VaduServer.properties"), lProperties.toUtf8());
  }

  // Waits up to 300000 ms, five minutes; if the child has not finished, the expectation fails and
  // whatever output was read so far is still returned.
  TCliRun Run(const QStringList& pArgs) const
  {
    QProcess lProcess;
    FDb->Folder().Start(lProcess, QStringLiteral(VADU_CLI_PATH), pArgs);
    EXPECT_TRUE(lProcess.waitForFinished(300000));
    return {lProcess.exitCode(), QString::fromUtf8(lProcess.readAllStandardOutput()),
            ProgramLines(lProcess.readAllStandardError())};
  }

  // A backup into pFolder (made first); its path.
  QString Backup(const QString& pFolder) const
  {
    // The CLI refuses a missing --to folder, so it is created first.
    QDir().mkpath(pFolder);
    const TCliRun lRun =
        Run({QStringLiteral("db"), QStringLiteral("backup"), QStringLiteral("--to"), pFolder});
    EXPECT_EQ(lRun.ExitCode, 0) << lRun.Err.toStdString();
    // The CLI prints the new backup's path on stdout; trimming drops the line break.
    return lRun.Out.trimmed();
  }

  // Reads through the fixture's side connection and closes it straight away, because the embedded
  // engine keeps the file to the process holding it and the next CLI run would be locked out.
  qint64 Count(const QString& pSql) const
  {
    const qint64 lCount = FDb->Scalar(pSql).toLongLong();
    FDb->CloseSideConnection();
    return lCount;
  }

  std::unique_ptr<TTempDatabase> FDb;
};

// The counts of a restored database, through a connection of the test's own.
qint64 CountIn(const QString& pDatabase, const QString& pSql)
{
  // Stays -1 when the connection or the query fails, a value no COUNT(*) returns.
  qint64 lCount = -1;
  {
    // The connection and its query live in this inner block so both are gone before
    // removeDatabase, which Qt expects of a named connection.
    QSqlDatabase lDatabase = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("Restored"));
    lDatabase.setDatabaseName(pDatabase);
    lDatabase.setUserName(QStringLiteral("SYSDBA"));
    lDatabase.setPassword(TTempDatabase::Password());
    if (lDatabase.open())
    {
      QSqlQuery lQuery(lDatabase);
      if (lQuery.exec(pSql) && lQuery.next())
        lCount = lQuery.value(0).toLongLong();
    }
    lDatabase.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("Restored"));
  return lCount;
}
} // namespace

TEST_F(BackupCommandsTest, ABackupVerifiesAndRestoresWithEveryRowAndPendingRow)
{
  // No extra settings: neither BackupFolder nor BackupKeep, so the defaults apply.
  WriteConfig(QString());
  const TCliRun lBackup = Run({QStringLiteral("db"), QStringLiteral("backup")});
  ASSERT_EQ(lBackup.ExitCode, 0) << lBackup.Err.toStdString();
  // By default beside the database, made when missing, named by date and time.
  const QString lFile = lBackup.Out.trimmed();
  EXPECT_EQ(QFileInfo(lFile).absolutePath(), QFileInfo(FDb->FilePath()).absolutePath() + "/CopiasSeguranca");
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^VADUSERVER_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.fbk$"))
          .match(QFileInfo(lFile).fileName())
          .hasMatch())
      << lFile.toStdString();
  EXPECT_TRUE(QFileInfo(lFile).size() > 0);

  // status must also report the backup just made, with a day-first date and time.
  const TCliRun lStatus = Run({QStringLiteral("status")});
  // 5: the two offline movements are not yet sent.
  EXPECT_EQ(lStatus.ExitCode, 5) << lStatus.Err.toStdString();
  EXPECT_TRUE(lStatus.Err.contains(QRegularExpression(
      QStringLiteral("Última cópia de segurança: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\."))))
      << lStatus.Err.toStdString();

  // verify prints a header and then one line per table: name, rows and pending rows, separated by
  // tabs.
  const TCliRun lVerify = Run({QStringLiteral("db"), QStringLiteral("verify"), lFile});
  ASSERT_EQ(lVerify.ExitCode, 0) << lVerify.Err.toStdString();
  const QStringList lLines = lVerify.Out.split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lLines.value(0), QStringLiteral("Tabela\tLinhas\tPendentes"));
  EXPECT_TRUE(lLines.contains(QStringLiteral("CAIXA\t3\t2"))) << lVerify.Out.toStdString();
  // EVENTO's pending column is empty, not zero.
  EXPECT_TRUE(lLines.contains(QStringLiteral("EVENTO\t1\t"))) << lVerify.Out.toStdString();

  const QString lRestored = FDb->Folder().FilePath(QStringLiteral("RESTAURADO.FDB"));
  // The same connection string is the restore target and what CountIn opens, so the checks read
  // exactly what was restored.
  const QString lTarget = TTempDatabase::ConnectionPath(lRestored);
  const TCliRun lRestore =
      Run({QStringLiteral("db"), QStringLiteral("restore"), lFile, QStringLiteral("--to"), lTarget});
  ASSERT_EQ(lRestore.ExitCode, 0) << lRestore.Err.toStdString();
  // Both offline rows and the online row survive the round trip, so pending marks are kept.
  EXPECT_EQ(CountIn(lTarget, QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAX_ONLINE = 0")), 2);
  EXPECT_EQ(CountIn(lTarget, QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAX_ONLINE = 1")), 1);
}

TEST_F(BackupCommandsTest, RestoreReplacesADatabaseOnlyWhenAskedAndNobodyIsAttached)
{
  WriteConfig(QString());
  // The backup is taken before row 4 exists.
  const QString lFile = Backup(FDb->Folder().FilePath(QStringLiteral("copias")));
  // A terminal records a movement after the backup.
  FDb->Execute(
      QStringLiteral("INSERT INTO CAIXA VALUES (4, 1, 10, '2026-05-01 10:00:00', 1, 5, 'Troco', 0)"));

  // The target is the live database itself.
  const QStringList lRestore = {QStringLiteral("db"), QStringLiteral("restore"), lFile,
                                QStringLiteral("--to"), FDb->DatabasePath()};
  // Without --replace an existing file is left alone.
  const TCliRun lRefused = Run(lRestore);
  EXPECT_EQ(lRefused.ExitCode, 1);
  EXPECT_TRUE(lRefused.Err.contains(
      QStringLiteral("já existe e não foi alterado. Para substituí-lo, use --replace.")))
      << lRefused.Err.toStdString();

  // The terminal's connection is still open.
  const TCliRun lInUse = Run(lRestore + QStringList{QStringLiteral("--replace")});
  // Execute above left the side connection attached, so even --replace is refused.
  EXPECT_EQ(lInUse.ExitCode, 1);
  EXPECT_TRUE(
      lInUse.Err.contains(QStringLiteral("está em uso (terminais, o programa ou uma sincronização) e não "
                                         "foi alterado")))
      << lInUse.Err.toStdString();
  // Row 4 is still there after both refusals; Count also closes the side connection, which is what
  // lets the next replace go through.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CAIXA")), 4);

  const TCliRun lReplaced = Run(lRestore + QStringList{QStringLiteral("--replace")});
  EXPECT_EQ(lReplaced.ExitCode, 0) << lReplaced.Err.toStdString();
  // Row 4, written after the backup, is gone: 3 rows, 2 of them offline.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CAIXA")), 3);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAX_ONLINE = 0")), 2);
}

TEST_F(BackupCommandsTest, TheFolderKeepsTheNewestBackupsOfItsDatabaseOnly)
{
  WriteConfig(QStringLiteral("Server.BackupKeep=2\r\n"));
  const QString lFolder = FDb->Folder().FilePath(QStringLiteral("copias"));
  QDir().mkpath(lFolder);
  const QStringList lOthers = {QStringLiteral("OUTRO_2020-01-01_10-00-00.fbk"), QStringLiteral("notas.txt")};
  // The middle-named old backup is written last, so had the newest been judged by write time it
  // would survive; the expectation keeps the highest name instead. Their one-byte content shows
  // retention does not need valid backups.
  for (const QString& lName : lOthers + QStringList{QStringLiteral("VADUSERVER_2020-01-01_10-00-00.fbk"),
                                                    QStringLiteral("VADUSERVER_2020-01-03_10-00-00.fbk"),
                                                    QStringLiteral("VADUSERVER_2020-01-02_10-00-00.fbk")})
    FDb->Folder().WriteFile(QStringLiteral("copias/") + lName, "x");

  const QString lNew = QFileInfo(Backup(lFolder)).fileName();

  // QDir::Name sorts case-sensitively, so the lowercase notas.txt comes after every VADUSERVER_
  // name.
  QStringList lLeft = QDir(lFolder).entryList(QDir::Files, QDir::Name);
  // Of the four backups of this database (three old plus the new one) only the newest two remain;
  // files of other names stay untouched.
  EXPECT_EQ(lLeft, (QStringList{lOthers[0], QStringLiteral("VADUSERVER_2020-01-03_10-00-00.fbk"), lNew,
                                lOthers[1]}));
}

TEST_F(BackupCommandsTest, AMissingFolderIsNotMadeUnlessItIsTheDefault)
{
  const QString lMissing = FDb->Folder().FilePath(QStringLiteral("pendrive/copias"));
  const QString lMessage = QStringLiteral("A pasta das cópias de segurança %1 não existe. Confira "
                                          "Server.BackupFolder (ou --to) e se o disco ou o pendrive está "
                                          "conectado.")
                               .arg(lMissing);
  // First the missing folder comes from the configuration.
  WriteConfig(QStringLiteral("Server.BackupFolder=%1\r\n").arg(lMissing));
  const TCliRun lConfigured = Run({QStringLiteral("db"), QStringLiteral("backup")});
  EXPECT_EQ(lConfigured.ExitCode, 1);
  EXPECT_EQ(lConfigured.Err.trimmed(), lMessage);

  // Back to defaults; now the missing folder is only given with --to.
  WriteConfig(QString());
  const TCliRun lGiven =
      Run({QStringLiteral("db"), QStringLiteral("backup"), QStringLiteral("--to"), lMissing});
  EXPECT_EQ(lGiven.ExitCode, 1);
  EXPECT_EQ(lGiven.Err.trimmed(), lMessage);
  // Neither run created the folder, unlike the default folder in the first test.
  EXPECT_FALSE(QFileInfo::exists(lMissing));
}

struct TDamageCase
{
  const char* Name;
  // What is left of a sound backup.
  std::function<QByteArray(const QByteArray&)> Damage;
};

// Lets gtest show a case by its name instead of dumping the struct's bytes.
void PrintTo(const TDamageCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

// Inherits the fixture's SetUp, so each damage gets a fresh database and a fresh sound backup.
class DamagedBackupTest : public BackupCommandsTest, public testing::WithParamInterface<TDamageCase>
{
};

TEST_P(DamagedBackupTest, VerifyGivesTheReasonAndAnExitCodeOfItsOwn)
{
  WriteConfig(QString());
  QFile lSound(Backup(FDb->Folder().FilePath(QStringLiteral("copias"))));
  ASSERT_TRUE(lSound.open(QIODevice::ReadOnly));
  const QString lDamaged =
      FDb->Folder().WriteFile(QStringLiteral("danificada.fbk"), GetParam().Damage(lSound.readAll()));

  const TCliRun lVerify = Run({QStringLiteral("db"), QStringLiteral("verify"), lDamaged});

  // 6 is verify's code for a damaged file, distinct from the 1 the other tests see for refused
  // commands.
  EXPECT_EQ(lVerify.ExitCode, 6);
  EXPECT_TRUE(lVerify.Err.startsWith(
      QStringLiteral("O arquivo %1 não é uma cópia de segurança íntegra: ").arg(lDamaged)))
      << lVerify.Err.toStdString();
  // Nothing goes to stdout, so no partial table is printed.
  EXPECT_TRUE(lVerify.Out.isEmpty());
}

// CutShort keeps the first half, e.g. 500 of a 1000-byte backup; NotABackup is a properties line;
// Empty is zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedBackupTest,
    testing::Values(
        TDamageCase{"CutShort", [](const QByteArray& pSound) { return pSound.left(pSound.size() / 2); }},
        TDamageCase{"NotABackup", [](const QByteArray&) { return QByteArray("Server.Database=x\n"); }},
        TDamageCase{"Empty", [](const QByteArray&) { return QByteArray(); }}),
    TCaseName());

TEST_F(BackupCommandsTest, AFullDiskNamesTheDiskAndTheRoomNeededAndKeepsNoPartialCopy)
{
  TSmallDisk lDisk(6);
  // Mounting the small file system can fail on some machines; the test then skips with the reason.
  if (!lDisk.Mounted())
    GTEST_SKIP() << lDisk.Problem().toStdString();
  WriteConfig(QString());
  // This first backup measures the size; Fill then writes 6*1024*1024 bytes less half of it, e.g.
  // 5 MB of filler for a 2 MB backup.
  const QString lSound = Backup(FDb->Folder().FilePath(QStringLiteral("copias")));
  // Less room than one backup needs.
  lDisk.Fill(QStringLiteral("ocupado"), 6 * 1024 * 1024 - QFileInfo(lSound).size() / 2);

  const TCliRun lFull =
      Run({QStringLiteral("db"), QStringLiteral("backup"), QStringLiteral("--to"), lDisk.Path()});

  EXPECT_EQ(lFull.ExitCode, 1);
  // The disk path appears twice: as the full disk and as the start of the file being written.
  EXPECT_TRUE(lFull.Err.startsWith(
      QStringLiteral("O disco %1 está cheio (ao gravar %1/VADUSERVER_").arg(lDisk.Path())))
      << lFull.Err.toStdString();
  EXPECT_TRUE(lFull.Err.contains(
      QRegularExpression(QStringLiteral("restam \\d+ MB livres. Libere pelo menos \\d+ MB"))))
      << lFull.Err.toStdString();
  // Only the filler is left: the unfinished backup was removed.
  EXPECT_EQ(QDir(lDisk.Path()).entryList(QDir::Files), QStringList{QStringLiteral("ocupado")});

  // Once there is room, the next run completes.
  QFile::remove(lDisk.Path() + QStringLiteral("/ocupado"));
  // Backup expects exit 0; a non-empty path means a file was reported.
  EXPECT_FALSE(Backup(lDisk.Path()).isEmpty());
}
