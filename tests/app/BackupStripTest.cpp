// The status bar's backup and disk strip, real widgets offscreen, over a
// program folder of the test's own and a small disk of its own.
#include "app/BackupStrip.h"
#include "common/Clock.h"
#include "common/ProgramLocale.h"
#include "config/ServerConfig.h"
#include "support/CaseName.h"
#include "support/SmallDisk.h"
#include "support/TempProgramFolder.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <ostream>

namespace
{
// One backup scenario: the files present, the label text expected and whether the warning colour
// is expected.
struct TStripCase
{
  const char* Name;
  const char* Backups; // file names in the backup folder, separated by blanks
  const char* Text;
  bool Amber;
};

// Lets gtest print a parameter by its case name.
void PrintTo(const TStripCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class BackupStripTest : public testing::TestWithParam<TStripCase>
{
protected:
  void SetUp() override
  {
    UseProgramLocale();
    // A fixed clock at 23:45 makes each backup's age in the cases exact.
    SetClock([] { return QDateTime(QDate(2026, 12, 13), QTime(23, 45)); });
  }
  void TearDown() override
  {
    SetClock({});
    // Drops the configuration this test read, so the next test reads its own file.
    TServerConfig::FreeInstance();
  }

  void WriteConfig(const QString& pDatabase)
  {
    FFolder.WriteFile(QStringLiteral("VaduServer.properties"),
                      QStringLiteral("Server.Database=%1\r\nServer.BackupFolder=%2\r\n")
                          .arg(pDatabase, FFolder.FilePath(QStringLiteral("copias")))
                          .toUtf8());
    // Freed after writing, so the strip built next reads this file and no configuration loaded
    // before it.
    TServerConfig::FreeInstance();
  }

  TTempProgramFolder FFolder;
};
} // namespace

TEST_P(BackupStripTest, SaysWhenTheLastGoodBackupWasMadeAndTurnsAmberAfterAnHour)
{
  WriteConfig(QStringLiteral("servidor:/dados/VADUSERVER.FDB"));
  // Each listed name becomes a one-byte file in the backup folder; the cases differ only in these
  // names.
  for (const QString& lName : QString::fromUtf8(GetParam().Backups).split(u' ', Qt::SkipEmptyParts))
    FFolder.WriteFile(QStringLiteral("copias/") + lName, "x");

  TBackupStrip lStrip;

  EXPECT_EQ(lStrip.LblCopiaSeguranca->text(), QString::fromUtf8(GetParam().Text));
  EXPECT_EQ(lStrip.LblCopiaSeguranca->styleSheet().contains(QStringLiteral("#f9a825")), GetParam().Amber);
  // With the database given as a host-prefixed path, the disk warning is expected to stay hidden.
  EXPECT_TRUE(lStrip.LblEspacoDisco->isHidden());
}

// Of two copies the newer is reported; a copy from 22:40 is 65 minutes old at the clock's 23:45
// and turns the label amber.
INSTANTIATE_TEST_SUITE_P(
    Backups, BackupStripTest,
    testing::Values(TStripCase{"None", "", "Nenhuma cópia de segurança foi feita", true},
                    TStripCase{"Recent",
                               "VADUSERVER_2026-12-13_22-15-00.fbk VADUSERVER_2026-12-13_23-30-00.fbk",
                               "Última cópia de segurança: 13/12/2026 23:30:00", false},
                    TStripCase{"OlderThanAnHour", "VADUSERVER_2026-12-13_22-40-00.fbk",
                               "Última cópia de segurança: 13/12/2026 22:40:00", true},
                    // A copy that never completed is not a backup.
                    TStripCase{"OnlyAPartialCopy", "VADUSERVER_2026-12-13_23-40-00.fbk.parcial",
                               "Nenhuma cópia de segurança foi feita", true}),
    TCaseName());

TEST_F(BackupStripTest, WarnsWhileTheDatabasesDiskRunsLow)
{
  // A disk of 6 MB, as its expected text reads; the test is skipped where such a disk cannot be
  // mounted, with the reason.
  TSmallDisk lDisk(6);
  if (!lDisk.Mounted())
    GTEST_SKIP() << lDisk.Problem().toStdString();
  WriteConfig(lDisk.Path() + QStringLiteral("/VADUSERVER.FDB"));

  TBackupStrip lStrip;

  EXPECT_FALSE(lStrip.LblEspacoDisco->isHidden());
  EXPECT_EQ(lStrip.LblEspacoDisco->text(),
            QStringLiteral("ATENÇÃO! Pouco espaço no disco do banco de dados (%1): 6 MB livres de 6 MB")
                .arg(lDisk.Path()));
}
