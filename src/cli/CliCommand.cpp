#include "cli/CliCommand.h"

#include "db/ServerDatabase.h"
#include "sync/ServerServidorBC.h"

// Shared helpers of the commands: the usage error, the scope that frees the server component and
// then the connection, and commands without arguments.
int UsageError(const QString& pWords, TCliOutput& pOutput)
{
  pOutput.Err << "Uso: vaduserver-cli " << pWords << "\n";
  return CliUsageError;
}

TCommandScope::~TCommandScope()
{
  FreeServerServidorBC();
  FreeServerConnection();
}

TCliCommand PlainCommand(const QString& pWords, const QString& pHelp, std::function<int(TCliOutput&)> pRun)
{
  return {pWords, QString(), pHelp,
          [pWords, pRun = std::move(pRun)](const QStringList& pArgs, TCliOutput& pOutput) {
            // Any argument after the words is refused before the scope opens.
            if (!pArgs.isEmpty())
              return UsageError(pWords, pOutput);
            TCommandScope lScope;
            return pRun(pOutput);
          }};
}
