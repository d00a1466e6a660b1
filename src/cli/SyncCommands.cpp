/*
 * Builds the windowless synchronization commands. Each command either runs a TSynchronizeAction
 * through RunAction or lists events. RunAction executes the action with CliShell's connectivity
 * checks and turns the result into an exit code and output lines. The event commands first check
 * the numeric EVENT_ID and whether the event is in the windows' list, then create the action with
 * a progress bound to standard error. "server register" takes its key from the argument or, with
 * "-", from standard input.
 */
#include "cli/SyncCommands.h"

#include "cli/CliProgress.h"
#include "common/MessageContext.h"
#include "db/DataSet.h"
#include "db/ServerDatabase.h"
#include "sync/OpenEventos.h"
#include "sync/ServerServidorBC.h"
#include "sync/SynchronizeActions.h"
#include "web/Connectivity.h"

#include <QFile>

// The command line's connectivity checks: the same two as the windows', with
// no busy window. The cause of a failed check goes to the log and to pCause.
TSynchronizeShell CliShell(QString& pCause)
{
  TSynchronizeShell lShell;
  // Both lambdas capture pCause by reference; the caller's string must outlive every use of the
  // returned shell.
  lShell.IsConnectedInternet = [&pCause] {
    return CheckInternet(nullptr, QStringLiteral("TServerSyncCommands.IsConnectedInternet"), &pCause);
  };
  lShell.WebServerOnline = [&pCause] { return CheckWebServer(nullptr, &pCause); };
  return lShell;
}

namespace
{
// With a progress, the shell's Run is replaced so the progress is finished whether the step
// returns or throws; the rethrow keeps the failure for ExecuteSynchronizeAction. The text argument
// is ignored.
int RunAction(const TSynchronizeAction& pAction, TCliOutput& pOutput, TCliProgress* pProgress = nullptr)
{
  QString lCause;
  TSynchronizeShell lShell = CliShell(lCause);
  if (pProgress)
    lShell.Run = [pProgress](const std::function<void()>& pProc, const QString&) {
      try
      {
        pProc();
      }
      catch (...)
      {
        pProgress->Finish();
        throw;
      }
      pProgress->Finish();
    };
  const TSynchronizeResult lResult = ExecuteSynchronizeAction(pAction, lShell);
  // The warning says the web system is out of reach; the line after it says why.
  if (lResult == TSynchronizeResult::srOffline && !lCause.isEmpty())
    pOutput.Err << "Causa: " << lCause << "\n";
  // Busy, cancelled and incomplete get their own exit codes; every other result that is not srDone
  // is CliFailure.
  if (lResult == TSynchronizeResult::srBusy)
    return CliBusy;
  if (lResult == TSynchronizeResult::srCancelled)
    return CliCancelled;
  if (lResult == TSynchronizeResult::srIncomplete)
    return CliPendentes;
  if (lResult != TSynchronizeResult::srDone)
    return CliFailure;
  // The success text is written only on srDone, and only when the action has one.
  if (!pAction.SuccessText.isEmpty())
    pOutput.Out << pAction.SuccessText << "\n";
  return CliSuccess;
}

TSynchronizeAction ServerAction(const QString& pMethod, std::function<void()> pSteps)
{
  TSynchronizeAction lAction;
  lAction.BusyText = QStringLiteral("Atualizando servidor...");
  lAction.SuccessText = QStringLiteral("Servidor atualizado com sucesso!");
  // Example: pMethod "ServerRefresh" gives the prefix "TServerSyncCommands.ServerRefresh: ".
  lAction.LogPrefix = QStringLiteral("TServerSyncCommands.%1: ").arg(pMethod);
  lAction.FailureText = QStringLiteral("Não foi possível atualizar o servidor: ");
  lAction.Steps = std::move(pSteps);
  return lAction;
}

int ListEventos(TCliOutput& pOutput)
{
  try
  {
    std::unique_ptr<TDataSet> lEventos = OpenEventosLogged();
    const QStringList lColumns = {QStringLiteral("EVE_ID"),       QStringLiteral("EVE_NOME"),
                                  QStringLiteral("EVE_SITUACAO"), QStringLiteral("CAT_DESCRICAO"),
                                  QStringLiteral("ORG_NOME"),     QStringLiteral("EVE_CIDADE"),
                                  QStringLiteral("EVE_UF")};
    // One tab-separated line per row in lColumns order, with no header line.
    for (lEventos->First(); !lEventos->Eof(); lEventos->Next())
    {
      QStringList lValues;
      for (const QString& lColumn : lColumns)
        lValues.append(lEventos->FieldByName(lColumn).AsString());
      pOutput.Out << lValues.join(u'\t') << "\n";
    }
    return CliSuccess;
  }
  catch (...)
  {
    pOutput.Err << CurrentExceptionMessage() << "\n";
    return CliFailure;
  }
}

// The windows act only on an event of their list: a download on an open one,
// an upload on any (an event no longer open is listed while it has offline
// rows).
bool IsEventoListado(qint64 pEventoId, bool pAberto, TCliOutput& pOutput, bool& pFailed)
{
  // Cleared first, so a false return with pFailed still false means "not listed", not "query
  // failed".
  pFailed = false;
  try
  {
    std::unique_ptr<TDataSet> lEventos = OpenEventosLogged();
    // With pAberto, the event must also have an open situation; otherwise being found is enough.
    return lEventos->Locate(QStringLiteral("EVE_ID"), pEventoId) &&
           (!pAberto || IsEventoAberto(lEventos->FieldByName(QStringLiteral("EVE_SITUACAO")).AsString()));
  }
  catch (...)
  {
    pOutput.Err << CurrentExceptionMessage() << "\n";
    pFailed = true;
    return false;
  }
}

int RunEventoAction(const QStringList& pArgs, const QString& pWords, TCliOutput& pOutput,
                    TSynchronizeAction (*pAction)(qint64, const TProgress*), bool pAberto)
{
  bool lValid = false;
  // Exactly one argument that parses whole as a 64-bit integer: "12x", "" or two arguments leave
  // lValid false and give the usage error.
  const qint64 lEventoId = pArgs.size() == 1 ? pArgs.first().toLongLong(&lValid) : 0;
  if (!lValid)
    return UsageError(pWords + QStringLiteral(" EVENT_ID"), pOutput);
  bool lFailed = false;
  if (!IsEventoListado(lEventoId, pAberto, pOutput, lFailed))
  {
    // When the query failed, its message was already printed, so the warning is skipped.
    if (!lFailed)
      MessageContext().Show(EventoNaoAbertoText(), TSeverity::svWarn);
    return CliFailure;
  }
  TCliProgress lProgress(pOutput.Err);
  // The action is built with the same progress that RunAction finishes after each step.
  return RunAction(pAction(lEventoId, lProgress.Progress()), pOutput, &lProgress);
}
// The first line of standard input without its line end and blanks.
QString ReadStandardInputLine()
{
  QFile lInput;
  // If standard input cannot be opened, the empty result makes "server register -" report that no
  // key was read.
  if (!lInput.open(stdin, QIODevice::ReadOnly | QIODevice::Text))
    return QString();
  return QString::fromUtf8(lInput.readLine()).trimmed();
}
} // namespace

TCliCommands SyncCommands()
{
  TCliCommands lCommands;
  lCommands.push_back(
      {QStringLiteral("server register"), QStringLiteral("APIKEY | -"),
       QStringLiteral(
           "baixa o registro deste servidor com a chave dada (primeira instalação); com - a chave é "
           "lida da entrada padrão e não aparece na lista de processos"),
       [](const QStringList& pArgs, TCliOutput& pOutput) {
         // An empty argument is a usage error; only the literal "-" switches to standard input.
         if (pArgs.size() != 1 || pArgs.first().isEmpty())
           return UsageError(QStringLiteral("server register APIKEY"), pOutput);
         const QString lApiKey =
             pArgs.first() == QStringLiteral("-") ? ReadStandardInputLine() : pArgs.first();
         if (lApiKey.isEmpty())
         {
           pOutput.Err << "Nenhuma chave foi lida da entrada padrão!\n";
           return CliFailure;
         }
         TCommandScope lScope;
         // The key is captured by value, so the step keeps its own copy while it runs.
         return RunAction(ServerAction(QStringLiteral("ServerRegister"),
                                       [lApiKey] { ServerServidorBC().Download(lApiKey); }),
                          pOutput);
       }});
  lCommands.push_back(PlainCommand(
      QStringLiteral("server refresh"),
      QStringLiteral("atualiza o registro deste servidor e seus equipamentos"), [](TCliOutput& pOutput) {
        // The same download with no key, refreshing an existing registration.
        return RunAction(ServerAction(QStringLiteral("ServerRefresh"), [] { ServerServidorBC().Download(); }),
                         pOutput);
      }));
  lCommands.push_back(
      PlainCommand(QStringLiteral("sync catalogue"),
                   QStringLiteral("sincroniza os pontos de venda e os eventos"), [](TCliOutput& pOutput) {
                     TCliProgress lProgress(pOutput.Err);
                     return RunAction(InitialSynchronizeAction(lProgress.Progress()), pOutput, &lProgress);
                   }));
  lCommands.push_back(PlainCommand(
      QStringLiteral("events"),
      QStringLiteral("lista os eventos abertos e os que têm linhas offline, um por linha, separados por "
                     "tabulação"),
      &ListEventos));
  lCommands.push_back({QStringLiteral("sync download"), QStringLiteral("EVENT_ID"),
                       QStringLiteral("baixa o servidor e as vendas de ingressos do evento"),
                       [](const QStringList& pArgs, TCliOutput& pOutput) {
                         TCommandScope lScope;
                         // A download requires an open listed event (true); an upload accepts any
                         // listed event (false).
                         return RunEventoAction(pArgs, QStringLiteral("sync download"), pOutput,
                                                &DownloadAction, true);
                       }});
  lCommands.push_back({QStringLiteral("sync upload"), QStringLiteral("EVENT_ID"),
                       QStringLiteral("envia as movimentações offline do evento"),
                       [](const QStringList& pArgs, TCliOutput& pOutput) {
                         TCommandScope lScope;
                         return RunEventoAction(pArgs, QStringLiteral("sync upload"), pOutput, &UploadAction,
                                                false);
                       }});
  return lCommands;
}
