/*
 * Collects the commands of every layer and dispatches the command line. "--version" or "--help"
 * given alone is answered at once. Otherwise the command whose words match the longest prefix of
 * the arguments runs with the rest.
 */
#include "cli/CliCommands.h"

#include "cli/DbCommands.h"
#include "cli/ReportCommands.h"
#include "cli/SyncAllCommands.h"
#include "cli/SyncCommands.h"

TCliCommands AllCliCommands()
{
  TCliCommands lCommands;
  auto lAdd = [&lCommands](TCliCommands pMore) {
    for (auto& lCommand : pMore)
      lCommands.push_back(std::move(lCommand));
  };
  lAdd(DbCommands());
  lAdd(SyncCommands());
  lAdd(SyncAllCommands());
  lAdd(ReportCommands());
  Q_UNUSED(lAdd);
  return lCommands;
}

namespace
{
void PrintUsage(const TCliCommands& pCommands, QTextStream& pStream)
{
  pStream << "Uso: vaduserver-cli COMANDO [ARGUMENTOS]\n\n";
  pStream << "  --version  mostra a versão do programa\n";
  for (const auto& lCommand : pCommands)
    pStream << "  " << lCommand.Words << (lCommand.Usage.isEmpty() ? "" : " ") << lCommand.Usage << "  "
            << lCommand.Help << "\n";
  pStream.flush();
}
} // namespace

int RunCli(const QStringList& pArgs, TCliOutput& pOutput)
{
  if (pArgs.size() == 1 && pArgs.first() == QStringLiteral("--version"))
  {
    pOutput.Out << VADU_VERSION_TEXT << "\n";
    pOutput.Out.flush();
    return CliSuccess;
  }
  const TCliCommands lCommands = AllCliCommands();
  if (pArgs.size() == 1 &&
      (pArgs.first() == QStringLiteral("--help") || pArgs.first() == QStringLiteral("-h")))
  {
    PrintUsage(lCommands, pOutput.Out);
    return CliSuccess;
  }
  const TCliCommand* lBest = nullptr;
  qsizetype lBestWords = 0;
  for (const auto& lCommand : lCommands)
  {
    const QStringList lWords = lCommand.Words.split(u' ');
    // Only strictly longer matches replace the best, so among commands with the same number of
    // words the first listed wins; e.g. "sync upload 41" picks "sync upload" over a one-word
    // "sync", were there one.
    if (lWords.size() > pArgs.size() || lWords.size() <= lBestWords)
      continue;
    if (pArgs.mid(0, lWords.size()) == lWords)
    {
      lBest = &lCommand;
      lBestWords = lWords.size();
    }
  }
  if (!lBest)
  {
    // An unknown command prints the whole list to standard error and exits with code 2.
    pOutput.Err << "Comando desconhecido: " << pArgs.join(u' ') << "\n";
    PrintUsage(lCommands, pOutput.Err);
    return CliUsageError;
  }
  // Both streams are flushed after the command so all its output is written before the process
  // ends.
  const int lCode = lBest->Run(pArgs.mid(lBestWords), pOutput);
  pOutput.Out.flush();
  pOutput.Err.flush();
  return lCode;
}
