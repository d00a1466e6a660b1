/*
 * Runs RunCli in-process, with its output and errors captured in strings through TCliOutput, to
 * check "db create" and "db upgrade" on the embedded engine. create is given the database path;
 * upgrade is given none and still reaches the TTempDatabase's file, as the missing-database case
 * shows by failing when that file was never made. The fixture does nothing but skip the suite when
 * the server suite is running.
 */
#include "cli/CliCommands.h"
#include "db/ServerDatabase.h"
#include "support/db/TempDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{
struct TCliRun
{
  int Code = -1;
  QString Out;
  QString Err;
};

// QTextStream buffers what it writes, so both streams are flushed before the strings are copied
// out; without that, the tail of the output could be missing.
TCliRun RunCommand(const QStringList& pArgs)
{
  TCliRun lRun;
  QTextStream lOut(&lRun.Out);
  QTextStream lErr(&lRun.Err);
  TCliOutput lOutput{lOut, lErr};
  lRun.Code = RunCli(pArgs, lOutput);
  lOut.flush();
  lErr.flush();
  return lRun;
}

class DbCommandsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (TTempDatabase::IsServerSuite())
      GTEST_SKIP() << "the command line suite runs on the embedded engine";
  }
};
} // namespace

// create leaves a base schema that upgrade lifts in fifteen steps, printed one per line in this
// exact order; a second upgrade finds nothing to do, prints nothing and still exits 0.
TEST_F(DbCommandsTest, CreateMakesABaseDatabaseThatUpgradePrintsStepsFor)
{
  TTempDatabase lDb(TTempDatabase::TSchema::None);
  TCliRun lCreate = RunCommand({QStringLiteral("db"), QStringLiteral("create"), lDb.FilePath()});
  ASSERT_EQ(lCreate.Code, 0) << qPrintable(lCreate.Err);
  EXPECT_TRUE(QFile::exists(lDb.FilePath()));

  TCliRun lUpgrade = RunCommand({QStringLiteral("db"), QStringLiteral("upgrade")});
  ASSERT_EQ(lUpgrade.Code, 0) << qPrintable(lUpgrade.Err);
  EXPECT_EQ(lUpgrade.Out.split(u'\n', Qt::SkipEmptyParts),
            (QStringList{
                QStringLiteral("Coluna ORGANIZADOR.ORG_LOGO_CABECALHO criada"),
                QStringLiteral("Tabela CAIXA criada"), QStringLiteral("Tabela INGRESSO_REIMPRESSAO criada"),
                QStringLiteral("Tabela FICHA_REIMPRESSAO criada"), QStringLiteral("Tabela FICHA_VIA criada"),
                QStringLiteral("Índice IDX_VEN_DTHR criado"), QStringLiteral("Índice IDX_FVE_DTHR criado"),
                QStringLiteral("Tabela SINCRONIZACAO criada"), QStringLiteral("Índice IDX_FVE_EQC_ID criado"),
                QStringLiteral("Gatilho TRG_VEN_PENDENTE criado"),
                QStringLiteral("Gatilho TRG_CAX_PENDENTE criado"),
                QStringLiteral("Gatilho TRG_FVE_PENDENTE criado"),
                QStringLiteral("Gatilho TRG_EQC_PENDENTE criado"),
                QStringLiteral("Gatilho TRG_IRE_PENDENTE criado"),
                QStringLiteral("Gatilho TRG_FRE_PENDENTE criado")}));

  TCliRun lAgain = RunCommand({QStringLiteral("db"), QStringLiteral("upgrade")});
  EXPECT_EQ(lAgain.Code, 0);
  EXPECT_TRUE(lAgain.Out.isEmpty()) << qPrintable(lAgain.Out);
}

TEST_F(DbCommandsTest, CreateRefusesAnExistingOrUnreachablePath)
{
  // The Base schema means the file already exists, so create must refuse it.
  TTempDatabase lDb(TTempDatabase::TSchema::Base);
  TCliRun lExisting = RunCommand({QStringLiteral("db"), QStringLiteral("create"), lDb.FilePath()});
  EXPECT_EQ(lExisting.Code, 1);
  EXPECT_TRUE(lExisting.Err.contains(QStringLiteral("já existe"))) << qPrintable(lExisting.Err);

  TCliRun lNoFolder = RunCommand({QStringLiteral("db"), QStringLiteral("create"),
                                  lDb.Folder().FilePath(QStringLiteral("nao/existe/X.FDB"))});
  EXPECT_EQ(lNoFolder.Code, 1);
  EXPECT_FALSE(lNoFolder.Err.isEmpty());

  // A missing path is a usage error with code 2, apart from the 1 returned for the failures above.
  EXPECT_EQ(RunCommand({QStringLiteral("db"), QStringLiteral("create")}).Code, 2);
}

TEST_F(DbCommandsTest, UpgradeReportsAMissingDatabase)
{
  // With schema None no file exists, so upgrade exits 1, reports on stderr and prints no steps.
  TTempDatabase lDb(TTempDatabase::TSchema::None);
  TCliRun lRun = RunCommand({QStringLiteral("db"), QStringLiteral("upgrade")});
  EXPECT_EQ(lRun.Code, 1);
  EXPECT_FALSE(lRun.Err.isEmpty());
  EXPECT_TRUE(lRun.Out.isEmpty());
}
