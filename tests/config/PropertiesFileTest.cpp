/*
 * Checks the properties file reader and writer: how lines become name and value pairs, how setting
 * a value edits the line list, which encoding is detected and written back, and how a save keeps
 * the old file whole when writing fails. The fixture writes each sample into a temporary program
 * folder and loads it with LoadFromFile. GetPropertyItem and SetPropertyItem then work on the
 * loaded lines, and SaveToFile writes them out.
 */
#include "config/PropertiesFile.h"
#include "support/CaseName.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
class PropertiesFileTest : public testing::Test
{
protected:
  // Writes the bytes as Test.properties, loads them, and returns the loaded file object by value.
  TPropertiesFile Load(const QByteArray& pContent)
  {
    TPropertiesFile lFile;
    lFile.LoadFromFile(FFolder.WriteFile("Test.properties", pContent));
    return lFile;
  }

  TTempProgramFolder FFolder;
};

TEST_F(PropertiesFileTest, ReadsNamesWithoutRegardToCaseAndKeepsEverythingAfterTheFirstEquals)
{
  // Names match without regard to case, and only the first "=" splits the line, so "/api=v1" stays
  // whole. A name the file lacks gives an empty string.
  auto lFile = Load("Server.Database=C:\\Dados\\BANCO.FDB\r\nweb.apppath=/api=v1\n");
  EXPECT_EQ(lFile.GetPropertyItem("Server.Database"), "C:\\Dados\\BANCO.FDB");
  EXPECT_EQ(lFile.GetPropertyItem("SERVER.DATABASE"), "C:\\Dados\\BANCO.FDB");
  EXPECT_EQ(lFile.GetPropertyItem("Web.AppPath"), "/api=v1");
  EXPECT_EQ(lFile.GetPropertyItem("Web.Host"), "");
}

TEST_F(PropertiesFileTest, BlanksAroundTheEqualsSignBelongToNameAndValue)
{
  // Nothing is trimmed: the name is "Server.Database " with its trailing blank, and the value is "
  // x" with its leading one.
  auto lFile = Load("Server.Database = x\r\n");
  EXPECT_EQ(lFile.GetPropertyItem("Server.Database"), "");
  EXPECT_EQ(lFile.GetPropertyItem("Server.Database "), " x");
}

TEST_F(PropertiesFileTest, TheFirstOccurrenceWins)
{
  // A lone CR also ends a line. Of two names equal except for case, the first one's value is the
  // one read.
  auto lFile = Load("A.B=first\rA.b=second\r");
  EXPECT_EQ(lFile.GetPropertyItem("a.b"), "first");
}

TEST_F(PropertiesFileTest, ContinuationLinesExtendTheValueUntilAComment)
{
  // A line starting with "&", after any leading blanks, extends the value on a new CRLF-joined
  // line, without the "&" and the blanks before it; trailing blanks are kept. The comment line
  // ends the value, so "&fora" is not added.
  auto lFile = Load("Server.StatusBar=primeira\r\n&segunda\r\n  &terceira  \r\n// &comentário\r\n&fora\r\n");
  EXPECT_EQ(lFile.GetPropertyItem("Server.StatusBar"), "primeira\r\nsegunda\r\nterceira  ");
}

TEST_F(PropertiesFileTest, SettingReplacesInPlaceAppendsOrDeletes)
{
  auto lFile = Load("// cabeçalho\r\nServer.AppName=Festa\r\nServer.Database=velho\r\n\r\n// fim\r\n");
  // Setting an existing name rewrites its line in place, and a new name goes at the end. An empty
  // value removes the line, and emptying a name that is not there changes nothing. Comments and
  // blank lines stay where they were.
  lFile.SetPropertyItem("Server.Database", "novo");
  lFile.SetPropertyItem("Server.WebSite", "http://vadu");
  lFile.SetPropertyItem("Server.AppName", "");
  lFile.SetPropertyItem("Server.Ausente", "");
  // GetProperties returns the lines without their line endings.
  EXPECT_EQ(lFile.GetProperties(), QStringList({"// cabeçalho", "Server.Database=novo", "", "// fim",
                                                "Server.WebSite=http://vadu"}));
}

TEST_F(PropertiesFileTest, AMissingFileIsReportedAndTheLinesKept)
{
  auto lFile = Load("A.B=1\r\n");
  const QString lMissing = FFolder.FilePath("Nada.properties");
  try
  {
    // Loading a path that does not exist throws, and the lines of the earlier load are kept.
    lFile.LoadFromFile(lMissing);
    FAIL();
  }
  catch (const EPropertiesFileNotFound& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("File %1 not found!").arg(lMissing));
  }
  EXPECT_EQ(lFile.GetPropertyItem("A.B"), "1");
}

TEST_F(PropertiesFileTest, SavingWithoutANameFails)
{
  TPropertiesFile lFile;
  try
  {
    // An empty file name is refused before anything is written.
    lFile.SaveToFile("");
    FAIL();
  }
  catch (const EPropertiesFileException& e)
  {
    EXPECT_EQ(e.Message(), "FileName not defined!");
  }
}

struct TEncodingCase
{
  const char* Name;
  QByteArray Content; // the file as another program wrote it
  TPropertiesEncoding Encoding;
};

class PropertiesEncodingTest : public testing::TestWithParam<TEncodingCase>
{
protected:
  TTempProgramFolder FFolder;
};

// Loads each sample and checks the detected encoding and the accented value. It then saves to the
// same path and expects back the very bytes it read, byte-order mark and CRLF included.
TEST_P(PropertiesEncodingTest, ReadsAndWritesBackInTheEncodingFound)
{
  const auto& lCase = GetParam();
  const QString lPath = FFolder.WriteFile("Enc.properties", lCase.Content);
  TPropertiesFile lFile;
  lFile.LoadFromFile(lPath);
  EXPECT_EQ(lFile.Encoding(), lCase.Encoding);
  EXPECT_EQ(lFile.GetPropertyItem("Server.AppName"), QStringLiteral("São João"));
  lFile.SaveToFile(lPath);
  EXPECT_EQ(FFolder.ReadFile("Enc.properties"), lCase.Content);
}

// Builds UTF-16 bytes with the byte-order mark first and each UTF-16 unit in the chosen byte
// order. It is used here only for text whose characters each fit in one unit.
QByteArray Utf16(const QString& pText, bool pLittleEndian)
{
  QByteArray lBytes = pLittleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
  for (const QChar lChar : pText)
  {
    const char lHigh = static_cast<char>(lChar.unicode() >> 8);
    const char lLow = static_cast<char>(lChar.unicode() & 0xFF);
    lBytes.append(pLittleEndian ? lLow : lHigh).append(pLittleEndian ? lHigh : lLow);
  }
  return lBytes;
}

// The same accented value in five encodings: UTF-8 without and with a mark, the Windows code page,
// and UTF-16 in both byte orders.
INSTANTIATE_TEST_SUITE_P(
    Encodings, PropertiesEncodingTest,
    testing::Values(TEncodingCase{"utf8_without_mark", "Server.AppName=S\xc3\xa3o Jo\xc3\xa3o\r\n",
                                  TPropertiesEncoding::Utf8},
                    TEncodingCase{"windows1252", "Server.AppName=S\xe3o Jo\xe3o\r\n",
                                  TPropertiesEncoding::Ansi},
                    TEncodingCase{"utf8_mark", "\xEF\xBB\xBFServer.AppName=S\xc3\xa3o Jo\xc3\xa3o\r\n",
                                  TPropertiesEncoding::Utf8Bom},
                    TEncodingCase{"utf16le_mark", Utf16(QStringLiteral("Server.AppName=São João\r\n"), true),
                                  TPropertiesEncoding::Utf16LeBom},
                    TEncodingCase{"utf16be_mark", Utf16(QStringLiteral("Server.AppName=São João\r\n"), false),
                                  TPropertiesEncoding::Utf16BeBom}),
    TCaseName());

TEST_F(PropertiesFileTest, ANewFileIsWrittenAsUtf8WithoutMarkAndCrLf)
{
  TPropertiesFile lFile;
  lFile.SetPropertyItem("Server.Database", QStringLiteral("/dados/São.FDB"));
  lFile.SaveToFile(FFolder.FilePath("Novo.properties"));
  // A file with no earlier encoding is written as UTF-8 without a mark, with CRLF after each line.
  EXPECT_EQ(FFolder.ReadFile("Novo.properties"), QByteArray("Server.Database=/dados/S\xc3\xa3o.FDB\r\n"));
}

// A save that fails half-way must leave the old file exactly as it was.
TEST_F(PropertiesFileTest, AFailedSaveLeavesTheOldFileIntact)
{
  const QByteArray lOld("Server.Database=/dados/VADUSERVER.FDB\r\n");
  const QString lPath = FFolder.WriteFile("VaduServer.properties", lOld);
  TPropertiesFile lFile;
  lFile.LoadFromFile(lPath);
  // A 64 KiB value makes the new file far larger than the 4 KiB limit set below.
  lFile.SetPropertyItem("Server.StatusBar", QString(64 * 1024, u'x'));

  // Files may not grow past 4 KiB in this process while we save.
  struct rlimit lOldLimit;
  getrlimit(RLIMIT_FSIZE, &lOldLimit);
  // With SIGXFSZ ignored, passing the size limit makes the write fail with an error instead of
  // ending the process.
  auto lOldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit lLimit = lOldLimit;
  lLimit.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &lLimit);
  EXPECT_THROW(lFile.SaveToFile(lPath), EPropertiesFileException);
  // The limit and the signal handler are put back before the checks, so nothing after this runs
  // under them.
  setrlimit(RLIMIT_FSIZE, &lOldLimit);
  signal(SIGXFSZ, lOldHandler);

  EXPECT_EQ(FFolder.ReadFile("VaduServer.properties"), lOld);
  // No other file is left in the folder, so whatever the save wrote before failing is gone as
  // well.
  EXPECT_EQ(QDir(FFolder.Path()).entryList(QDir::Files), QStringList({"VaduServer.properties"}));
}

TEST_F(PropertiesFileTest, SavingIntoAFolderWithoutWritePermissionKeepsTheOldFile)
{
  if (geteuid() == 0)
    GTEST_SKIP() << "root ignores folder permissions";
  const QByteArray lOld("A.B=1\r\n");
  const QString lPath = FFolder.WriteFile("Locked/Test.properties", lOld);
  TPropertiesFile lFile;
  lFile.LoadFromFile(lPath);
  lFile.SetPropertyItem("A.B", "2");
  // The folder keeps its read and search rights but loses write, so no new file can be created
  // beside the old one, although the old file itself stays writable.
  QFile::setPermissions(FFolder.FilePath("Locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_THROW(lFile.SaveToFile(lPath), EPropertiesFileException);
  // Write permission comes back so that the temporary folder can be removed.
  QFile::setPermissions(FFolder.FilePath("Locked"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(FFolder.ReadFile("Locked/Test.properties"), lOld);
}
// A file read in the Windows code page that gets a value the code page cannot
// hold is saved as UTF-8, and reads back whole.
TEST_F(PropertiesFileTest, AValueTheCodePageCannotHoldIsSavedAsUtf8)
{
  const QString lPath =
      FFolder.WriteFile("VaduServer.properties", "// Servidor da bilheteria S\xe3o Jo\xe3o\r\n");
  TPropertiesFile lFile;
  lFile.LoadFromFile(lPath);
  // The sample's accented bytes are not valid UTF-8, so the file is taken as the Windows code
  // page.
  ASSERT_EQ(lFile.Encoding(), TPropertiesEncoding::Ansi);
  const QString lDatabase = QStringLiteral("/dados/Фестиваль/ΒΑΣΗ.FDB");
  lFile.SetPropertyItem("Server.Database", lDatabase);
  // The Cyrillic and Greek letters have no place in that code page, so the whole file, comment
  // included, is written as UTF-8.
  lFile.SaveToFile(lPath);

  TPropertiesFile lAgain;
  lAgain.LoadFromFile(lPath);
  EXPECT_EQ(lAgain.GetPropertyItem("Server.Database"), lDatabase);
  EXPECT_EQ(lAgain.GetProperties().first(), QStringLiteral("// Servidor da bilheteria São João"));
}

TEST_F(PropertiesFileTest, ANewFileIsReadableByOwnerAndGroupOnlyAndAnOldOneKeepsItsMode)
{
  const QFileDevice::Permissions lOthers =
      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  TPropertiesFile lFile;
  lFile.SetPropertyItem("Server.DatabasePassword", "segredo");
  lFile.SaveToFile(FFolder.FilePath("Novo.properties"));
  // A new file grants nothing to others, and read and write to the group.
  EXPECT_EQ(QFile::permissions(FFolder.FilePath("Novo.properties")) & lOthers, QFileDevice::Permissions());
  EXPECT_TRUE(QFile::permissions(FFolder.FilePath("Novo.properties")) & QFileDevice::ReadGroup);
  EXPECT_TRUE(QFile::permissions(FFolder.FilePath("Novo.properties")) & QFileDevice::WriteGroup);

  const QString lOld = FFolder.WriteFile("Velho.properties", "A.B=1\r\n");
  const QFileDevice::Permissions lMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser;
  // This mode, which also lets others read, is what the save must keep on an existing file.
  QFile::setPermissions(lOld, lMode);
  TPropertiesFile lOldFile;
  lOldFile.LoadFromFile(lOld);
  lOldFile.SetPropertyItem("A.B", "2");
  lOldFile.SaveToFile(lOld);
  EXPECT_EQ(QFile::permissions(lOld), lMode);
}
} // namespace
