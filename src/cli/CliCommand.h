#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

// Exit codes of vaduserver-cli.
constexpr int CliSuccess = 0;
constexpr int CliFailure = 1;
constexpr int CliUsageError = 2;
// Another synchronisation of the same database was running.
constexpr int CliBusy = 3;
// A stop signal (SIGTERM, SIGINT, SIGHUP) cancelled the synchronisation: what
// the web system accepted is marked online, the rest stays offline.
constexpr int CliCancelled = 4;
// The work ran without a failure, but rows stay offline: rows an upload sent
// that a terminal changed or held meanwhile ("sync upload", "sync all"), or
// rows of any event not yet sent ("status").
constexpr int CliPendentes = 5;
// db verify: the backup file does not restore into a sound database.
constexpr int CliDamagedBackup = 6;

// Where a command writes: its results to Out, failures to Err.
struct TCliOutput
{
  QTextStream& Out;
  QTextStream& Err;
};

// One command of vaduserver-cli, addressed by its words ("db create",
// "sync upload"). Run receives the arguments after those words.
struct TCliCommand
{
  QString Words;
  QString Usage; // the arguments, for the help text ("PATH", "EVENT_ID")
  QString Help;  // one line saying what it does
  std::function<int(const QStringList& pArgs, TCliOutput& pOutput)> Run;
};

using TCliCommands = std::vector<TCliCommand>;

// "Uso: vaduserver-cli <pWords>" on Err; returns CliUsageError.
int UsageError(const QString& pWords, TCliOutput& pOutput);

// Each command leaves the process as it found it: the server component and the
// connection are freed, in that order, when the command ends.
class TCommandScope
{
public:
  TCommandScope() = default;
  TCommandScope(const TCommandScope&) = delete;
  TCommandScope& operator=(const TCommandScope&) = delete;
  ~TCommandScope();
};

// A command that takes no arguments (any is a usage error); pRun runs inside a
// TCommandScope.
TCliCommand PlainCommand(const QString& pWords, const QString& pHelp, std::function<int(TCliOutput&)> pRun);
