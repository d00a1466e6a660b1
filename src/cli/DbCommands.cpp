/*
 * Implements the database commands of vaduserver-cli, which DbCommands lists with their usage and
 * help. Each handler checks its arguments first and answers code 2 with its usage when they are
 * wrong. It then does the work inside a try. Success writes one line, or a table, to Out and
 * returns 0; a caught failure writes its message to Err and returns 1. Verify alone adds code 6
 * for a damaged backup.
 */
#include "cli/DbCommands.h"

#include "config/ServerConfig.h"
#include "db/DatabaseBackup.h"
#include "db/schema/DatabaseCreator.h"
#include "db/SchemaUpgrade.h"
#include "db/ServerDatabase.h"

namespace
{
int CreateDatabase(const QStringList& pArgs, TCliOutput& pOutput)
{
  // Exactly one argument, the new database's path; the user and password come from the server
  // configuration.
  if (pArgs.size() != 1)
  {
    pOutput.Err << "Uso: vaduserver-cli db create PATH\n";
    return CliUsageError;
  }
  try
  {
    const TServerConfig& lConfig = TServerConfig::Instance();
    CreateBaseDatabase(pArgs.first(), lConfig.DatabaseUser(), lConfig.DatabasePassword());
    pOutput.Out << "Banco de dados criado: " << pArgs.first() << "\n";
    return CliSuccess;
  }
  catch (const Exception& lError)
  {
    pOutput.Err << lError.Message() << "\n";
    return CliFailure;
  }
}

int UpgradeDatabase(const QStringList& pArgs, TCliOutput& pOutput)
{
  if (!pArgs.isEmpty())
  {
    pOutput.Err << "Uso: vaduserver-cli db upgrade\n";
    return CliUsageError;
  }
  try
  {
    // Without a configured database there is nothing to upgrade, which counts as a failure, not a
    // usage error.
    if (TServerConfig::Instance().Database().isEmpty())
    {
      pOutput.Err << "Nenhum banco de dados foi configurado em Server.Database!\n";
      return CliFailure;
    }
    TServerDatabase lDatabase(QStringLiteral("CliDatabase"));
    lDatabase.Configures();
    TConnectionAdapter lConnection;
    lConnection.SetConnection(lDatabase.ConnectionName());
    // Each step that changed the schema is printed and flushed at once, so a long upgrade shows
    // where it is.
    UpgradeSchema(lConnection, [&pOutput](const QString& pStep) {
      pOutput.Out << pStep << "\n";
      pOutput.Out.flush();
    });
    return CliSuccess;
  }
  catch (const Exception& lError)
  {
    pOutput.Err << lError.Message() << "\n";
    return CliFailure;
  }
}
int BackupDatabaseCommand(const QStringList& pArgs, TCliOutput& pOutput)
{
  // Accepts no arguments or exactly "--to FOLDER"; "--to" alone or any other word is a usage
  // error.
  const bool lToFolder = pArgs.size() == 2 && pArgs.first() == QStringLiteral("--to");
  if (!pArgs.isEmpty() && !lToFolder)
    return UsageError(QStringLiteral("db backup [--to PASTA]"), pOutput);
  try
  {
    const QString lFolder = lToFolder ? pArgs.last() : ConfiguredBackupFolder();
    // Only the default folder is made: a folder named by hand that is missing
    // is a disk or a stick that is not there.
    const bool lDefault = !lToFolder && TServerConfig::Instance().BackupFolder().isEmpty();
    // The text BackupDatabase returns is the command's result; lDefault lets it create the folder
    // only when the folder is the default one.
    pOutput.Out << BackupDatabase(TDatabaseAccess::Configured(), lFolder, lDefault,
                                  TServerConfig::Instance().BackupKeep())
                << "\n";
    return CliSuccess;
  }
  catch (...)
  {
    pOutput.Err << CurrentExceptionMessage() << "\n";
    return CliFailure;
  }
}

int VerifyBackupCommand(const QStringList& pArgs, TCliOutput& pOutput)
{
  if (pArgs.size() != 1)
    return UsageError(QStringLiteral("db verify ARQUIVO"), pOutput);
  try
  {
    const QList<TTableCount> lCounts = VerifyBackup(TDatabaseAccess::Configured(), pArgs.first());
    // The table goes to Out, tab-separated, and the verdict goes to Err, so scripts can read Out
    // alone; a negative pending count becomes an empty cell.
    pOutput.Out << "Tabela\tLinhas\tPendentes\n";
    for (const TTableCount& lCount : lCounts)
      pOutput.Out << lCount.Table << "\t" << lCount.Rows << "\t"
                  << (lCount.Pending < 0 ? QString() : QString::number(lCount.Pending)) << "\n";
    pOutput.Err << "A cópia de segurança " << pArgs.first() << " está íntegra.\n";
    return CliSuccess;
  }
  catch (const EBackupDamaged& lError)
  {
    // Caught ahead of the general handler so a damaged backup exits with 6 rather than 1.
    pOutput.Err << lError.Message() << "\n";
    return CliDamagedBackup;
  }
  catch (...)
  {
    pOutput.Err << CurrentExceptionMessage() << "\n";
    return CliFailure;
  }
}

int RestoreBackupCommand(const QStringList& pArgs, TCliOutput& pOutput)
{
  const QString lUsage = QStringLiteral("db restore ARQUIVO --to BANCO [--replace]");
  const bool lReplace = pArgs.size() == 4 && pArgs.last() == QStringLiteral("--replace");
  // E.g. "a.fbk --to base.fdb" restores and "a.fbk --to base.fdb --replace" replaces. Four
  // arguments that do not end in "--replace" are refused, and the size test runs before pArgs[1]
  // is read.
  if (!(pArgs.size() == 3 || lReplace) || pArgs[1] != QStringLiteral("--to"))
    return UsageError(lUsage, pOutput);
  try
  {
    RestoreBackup(TDatabaseAccess::Configured(), pArgs[0], pArgs[2], lReplace);
    pOutput.Out << "Banco de dados restaurado: " << pArgs[2] << "\n";
    return CliSuccess;
  }
  catch (...)
  {
    pOutput.Err << CurrentExceptionMessage() << "\n";
    return CliFailure;
  }
}
} // namespace

TCliCommands DbCommands()
{
  return {
      {QStringLiteral("db create"), QStringLiteral("PATH"),
       QStringLiteral("cria um banco de dados novo com o esquema base em PATH"), CreateDatabase},
      {QStringLiteral("db upgrade"), QString(),
       QStringLiteral("atualiza o esquema do banco de dados configurado (Server.Database)"), UpgradeDatabase},
      {QStringLiteral("db backup"), QStringLiteral("[--to PASTA]"),
       QStringLiteral("grava uma cópia de segurança do banco em PASTA (padrão: Server.BackupFolder)"),
       BackupDatabaseCommand},
      {QStringLiteral("db verify"), QStringLiteral("ARQUIVO"),
       QStringLiteral(
           "restaura a cópia num banco temporário, valida e conta as linhas (saída 6: danificada)"),
       VerifyBackupCommand},
      {QStringLiteral("db restore"), QStringLiteral("ARQUIVO --to BANCO [--replace]"),
       QStringLiteral("restaura a cópia como o banco BANCO"), RestoreBackupCommand},
  };
}
