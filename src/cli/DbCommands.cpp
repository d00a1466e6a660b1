#include "cli/DbCommands.h"

#include "config/ServerConfig.h"
#include "db/schema/DatabaseCreator.h"
#include "db/SchemaUpgrade.h"
#include "db/ServerDatabase.h"

namespace
{
int CreateDatabase(const QStringList& pArgs, TCliOutput& pOutput)
{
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
    if (TServerConfig::Instance().Database().isEmpty())
    {
      pOutput.Err << "Nenhum banco de dados foi configurado em Server.Database!\n";
      return CliFailure;
    }
    TServerDatabase lDatabase(QStringLiteral("CliDatabase"));
    lDatabase.Configures();
    TConnectionAdapter lConnection;
    lConnection.SetConnection(lDatabase.ConnectionName());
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
} // namespace

TCliCommands DbCommands()
{
  return {
      {QStringLiteral("db create"), QStringLiteral("PATH"),
       QStringLiteral("cria um banco de dados novo com o esquema base em PATH"), CreateDatabase},
      {QStringLiteral("db upgrade"), QString(),
       QStringLiteral("atualiza o esquema do banco de dados configurado (Server.Database)"), UpgradeDatabase},
  };
}
