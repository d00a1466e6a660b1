/*
 * Tests the logger's files. ConfigureLogger writes a default Logs.properties on first start, keeps
 * an existing or hand-edited one, creates the Logs folder and appends lines in a fixed format. The
 * log rolls to numbered backups at its size limit, two processes can share it, other users get no
 * access, and links are not followed. TearDown releases the logger and clears any fixed clock, so
 * each test starts fresh.
 */
#include "logging/Logger.h"
#include "common/Clock.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
class LoggerTest : public testing::Test
{
protected:
  void TearDown() override
  {
    ReleaseLogger();
    SetClock({});
  }

  QByteArray Log() const { return FFolder.ReadFile("Logs/Logs.txt"); }

  TTempProgramFolder FFolder;
};

TEST_F(LoggerTest, FirstStartWritesTheTwelveDefaultLinesAndCreatesLogs)
{
  ConfigureLogger();
  const QList<QByteArray> lLines = FFolder.ReadFile("Logs.properties").split('\n');
  ASSERT_EQ(lLines.size(), 13); // twelve lines, each ending in CR LF
  EXPECT_EQ(lLines[0], "log4d.debug=TRUE\r");
  EXPECT_EQ(lLines[2], "log4d.rootLogger=ALL,ROOT\r");
  EXPECT_EQ(lLines[5], "log4d.appender.ROOT.fileName=" + FFolder.FilePath("Logs/Logs.txt").toUtf8() + "\r");
  EXPECT_EQ(lLines[9], "log4d.appender.ROOT.layout.pattern=%d [%p] %c (%t) - %m%n\r");
  EXPECT_EQ(lLines[11], "log4d.appender.ROOT.maxFileSize=2MB\r");
  EXPECT_TRUE(QDir(FFolder.FilePath("Logs")).exists());
}

TEST_F(LoggerTest, ASecondStartKeepsTheConfigurationAndRecreatesTheFolder)
{
  ConfigureLogger();
  ReleaseLogger();
  const QByteArray lConfig = FFolder.ReadFile("Logs.properties");
  // The Logs folder is removed between starts to check that the second start recreates it and
  // leaves the properties file unchanged.
  QDir(FFolder.FilePath("Logs")).removeRecursively();
  ConfigureLogger();
  Logger().Error("depois");
  EXPECT_EQ(FFolder.ReadFile("Logs.properties"), lConfig);
  EXPECT_TRUE(Log().contains("Message:depois"));
}

TEST_F(LoggerTest, WritesLinesInTheLogFormat)
{
  SetClock([] { return QDateTime(QDate(2024, 5, 31), QTime(14, 7, 9, 123)); });
  ConfigureLogger();
  Logger().Error("TServerPrincipalView.ActSincronizarDadosExecute: Nenhum ponto de venda!");
  Logger().Info(QStringLiteral(" Entrou > Classe: X > Método: Y > Params: "));
  // The fixed clock makes the timestamp exact, milliseconds included. The thread id varies, hence
  // \d+, and each line must end in CR before the LF that was split off.
  static const QRegularExpression lLine(QStringLiteral(
      "^2024-05-31 14:07:09,123 \\[(error|info)\\] Log4D \\(\\d+\\) - Log \\| Message:(.*)\r$"));
  const QStringList lLines = QString::fromUtf8(Log()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lLines.size(), 2);
  const auto lFirst = lLine.match(lLines[0]);
  ASSERT_TRUE(lFirst.hasMatch()) << lLines[0].toStdString();
  EXPECT_EQ(lFirst.captured(1), "error");
  EXPECT_EQ(lFirst.captured(2), "TServerPrincipalView.ActSincronizarDadosExecute: Nenhum ponto de venda!");
  const auto lSecond = lLine.match(lLines[1]);
  ASSERT_TRUE(lSecond.hasMatch());
  EXPECT_EQ(lSecond.captured(1), "info");
  EXPECT_EQ(lSecond.captured(2), QStringLiteral(" Entrou > Classe: X > Método: Y > Params: "));
}

TEST_F(LoggerTest, AnExistingLogIsContinued)
{
  FFolder.WriteFile("Logs/Logs.txt", "linha antiga\r\n");
  ConfigureLogger();
  Logger().Error("nova");
  EXPECT_TRUE(Log().startsWith("linha antiga\r\n"));
  EXPECT_TRUE(Log().contains("Message:nova"));
}

// Rolling at 2,097,152 characters with nine backups, taken over by a smaller
// hand-edited size so the test writes little.
TEST_F(LoggerTest, RollsOverAndKeepsNineOldFiles)
{
  FFolder.WriteFile("Logs.properties", "log4d.rootLogger=ALL,ROOT\r\n"
                                       "log4d.appender.ROOT.append=TRUE\r\n"
                                       "log4d.appender.ROOT.fileName=Logs/Logs.txt\r\n"
                                       "log4d.appender.ROOT.maxBackupIndex=9\r\n"
                                       "log4d.appender.ROOT.maxFileSize=1KB\r\n");
  // Backups .1 to .9 hold "old 1" to "old 9". The roll shifts each up by one and drops the ninth
  // rather than making a .10.
  for (int lIndex = 1; lIndex <= 9; ++lIndex)
    FFolder.WriteFile(QStringLiteral("Logs/Logs.txt.%1").arg(lIndex), "old " + QByteArray::number(lIndex));
  const QByteArray lCurrent(1000, 'c');
  FFolder.WriteFile("Logs/Logs.txt", lCurrent);
  ConfigureLogger();
  Logger().Error("esta linha passa de 1024 caracteres");

  EXPECT_EQ(FFolder.ReadFile("Logs/Logs.txt.1"), lCurrent);
  EXPECT_EQ(FFolder.ReadFile("Logs/Logs.txt.2"), "old 1");
  EXPECT_EQ(FFolder.ReadFile("Logs/Logs.txt.9"), "old 8");
  EXPECT_FALSE(QFile::exists(FFolder.FilePath("Logs/Logs.txt.10")));
  EXPECT_TRUE(Log().contains("esta linha passa"));
  // The new file starts empty; all 1000 c's moved to Logs.txt.1.
  EXPECT_FALSE(Log().contains("ccc"));
}

TEST_F(LoggerTest, TheDefaultSizeIsTwoMegabytesOfCharacters)
{
  ConfigureLogger();
  ReleaseLogger();
  // The log starts 100 characters short of 2097152. A line of about 80 still fits, but one with a
  // 50-character message passes the limit.
  FFolder.WriteFile("Logs/Logs.txt", QByteArray(2097152 - 100, 'x'));
  ConfigureLogger();
  Logger().Error("curta"); // fits: about 80 characters
  EXPECT_FALSE(QFile::exists(FFolder.FilePath("Logs/Logs.txt.1")));
  Logger().Error(QString(50, u'y')); // passes 2,097,152
  EXPECT_TRUE(QFile::exists(FFolder.FilePath("Logs/Logs.txt.1")));
  // Both lines differ only in their messages, of 5 and 50 characters, so the first line's size is
  // Log().size() - 50 + 5. Logs.txt.1 must hold the 2097052 x's plus exactly that line.
  EXPECT_EQ(FFolder.ReadFile("Logs/Logs.txt.1").size(), 2097152 - 100 + Log().size() - 50 + 5);
}

TEST_F(LoggerTest, HonoursAHandEditedLevelAndAppendFlag)
{
  // rootLogger=ERROR drops the info line, and append=FALSE empties the file at start, so
  // "anterior" is gone.
  FFolder.WriteFile("Logs.properties", "log4d.rootLogger=ERROR,ROOT\r\n"
                                       "log4d.appender.ROOT.append=FALSE\r\n"
                                       "log4d.appender.ROOT.fileName=Outro/Registro.txt\r\n");
  FFolder.WriteFile("Outro/Registro.txt", "anterior\r\n");
  ConfigureLogger();
  Logger().Info("informação");
  Logger().Error("erro");
  const QByteArray lLog = FFolder.ReadFile("Outro/Registro.txt");
  EXPECT_FALSE(lLog.contains("anterior"));
  EXPECT_FALSE(lLog.contains("Message:informa"));
  EXPECT_TRUE(lLog.contains("Message:erro"));
}
// The window and the command line write the same log at once: every line of
// both arrives, in the log or in one of its old files, through several
// roll-overs.
TEST_F(LoggerTest, TwoProcessesLoseNoLineAcrossRollOvers)
{
  const QString lLogFile = FFolder.FilePath("Logs/Logs.txt");
  const int lCount = 3000;
  QList<QProcess*> lWriters;
  // Both writers start before either is waited for, so they share the same 32768-byte limit and 20
  // backups at the same time.
  for (const QString& lTag : {QStringLiteral("janela"), QStringLiteral("linha-de-comando")})
  {
    auto* lWriter = new QProcess;
    lWriter->start(QStringLiteral(VADU_LOG_WRITER),
                   {lLogFile, QStringLiteral("32768"), QStringLiteral("20"), lTag, QString::number(lCount)});
    lWriters.append(lWriter);
  }
  for (QProcess* lWriter : lWriters)
  {
    ASSERT_TRUE(lWriter->waitForFinished(60000));
    EXPECT_EQ(lWriter->exitCode(), 0);
    delete lWriter;
  }

  QMap<QString, QSet<int>> lSeen;
  int lFiles = 0;
  for (const QString& lName : QDir(FFolder.FilePath("Logs")).entryList({"Logs.txt*"}, QDir::Files))
  {
    // Lock files match the Logs.txt* pattern too and are skipped.
    if (lName.endsWith(QStringLiteral(".lock")))
      continue;
    ++lFiles;
    const QByteArray lText = FFolder.ReadFile("Logs/" + lName);
    EXPECT_LE(lText.size(), 32768) << qPrintable(lName);
    for (const QByteArray& lLine : lText.split('\n'))
    {
      if (lLine.trimmed().isEmpty())
        continue;
      const QList<QByteArray> lParts = lLine.trimmed().split(' ');
      ASSERT_EQ(lParts.size(), 5) << lLine.constData(); // never two lines mixed
      // Tags and line numbers go into sets. 3000 lines of 33 bytes plus 3000 of 43 make 228000
      // bytes, about seven files at 32768 each, so more than three are expected and 21 files hold
      // them all.
      lSeen[QString::fromUtf8(lParts[0])].insert(lParts[1].toInt());
    }
  }
  EXPECT_GT(lFiles, 3);
  EXPECT_EQ(lSeen.value(QStringLiteral("janela")).size(), lCount);
  EXPECT_EQ(lSeen.value(QStringLiteral("linha-de-comando")).size(), lCount);
}

TEST_F(LoggerTest, NewLogIsReadableByOwnerAndGroupOnly)
{
  // As the installed launchers run it: the operators' group shares the folder.
  const mode_t lUmask = umask(0007);
  ConfigureLogger();
  Logger().Error("segredo");
  umask(lUmask);
  const QFileDevice::Permissions lOthers =
      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_EQ(QFile::permissions(FFolder.FilePath("Logs/Logs.txt")) & lOthers, QFileDevice::Permissions());
  EXPECT_TRUE(QFile::permissions(FFolder.FilePath("Logs/Logs.txt")) & QFileDevice::WriteGroup);
  EXPECT_EQ(QFile::permissions(FFolder.FilePath("Logs.properties")) & lOthers, QFileDevice::Permissions());
}

// Whoever may write the Logs folder could put a link where the log or its lock
// file belongs: neither is followed (nothing is created where it points), and
// the program goes on.
class LogLinkTest : public LoggerTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(LogLinkTest, IsNotFollowed)
{
  QTemporaryDir lOutside;
  const QString lTarget = lOutside.filePath(QStringLiteral("alvo"));
  ConfigureLogger();
  ReleaseLogger();
  const QString lLink = FFolder.FilePath(QString::fromUtf8(GetParam()));
  // The first start's file is removed so the link can take its place. The target never exists, and
  // it still must not exist after a write.
  QFile::remove(lLink);
  ASSERT_TRUE(QFile::link(lTarget, lLink));
  ConfigureLogger();
  Logger().Error("linha");
  ReleaseLogger();
  EXPECT_FALSE(QFile::exists(lTarget));
}

INSTANTIATE_TEST_SUITE_P(Files, LogLinkTest, testing::Values("Logs/Logs.txt", "Logs/Logs.txt.lock"));
} // namespace
