/*
 * Runs a full synchronisation as a series of the ordinary actions under one lock that this
 * function takes itself. After the two connectivity checks and the lock, each step goes through
 * PerformSynchronizeAction with a shell whose checks always pass and that takes no lock. lRun
 * folds each step's outcome into one result and hands the step to pOnStep. The server record and
 * the catalogue come first, then each listed event's upload and, for an open event, its download;
 * only a cancel stops the run.
 */
#include "sync/SynchronizeAll.h"

#include "db/ServerDatabase.h"
#include "db/ServerSincronizacao.h"
#include "db/SynchronizationLock.h"
#include "sync/OpenEventos.h"
#include "sync/ServerServidorBC.h"

#include <optional>

namespace
{
TSynchronizeAction ServidorAction(const TProgress* pProgress)
{
  TSynchronizeAction lAction;
  lAction.BusyText = QStringLiteral("Atualizando servidor...");
  lAction.LogPrefix = QStringLiteral("TServerSynchronizeAll.Servidor: ");
  lAction.FailureText = QStringLiteral("Não foi possível atualizar o servidor: ");
  // BusyText is copied into the closure, so the step can still report its name after lAction has
  // been moved away.
  lAction.Steps = [pProgress, lText = lAction.BusyText] {
    ReportProgress(pProgress, lText, 0, 0);
    ServerServidorBC().Download();
  };
  return lAction;
}

// The step's checks were made once for the whole run, and the run holds the
// lock; a step that loses the connection fails with the web client's message.
TSynchronizeShell StepShell()
{
  TSynchronizeShell lShell;
  // Run is left empty, so the step runs on the calling thread, which already holds the lock.
  lShell.IsConnectedInternet = [] { return true; };
  lShell.WebServerOnline = [] { return true; };
  lShell.TakeLock = false;
  return lShell;
}
} // namespace

TSynchronizeAllResult SynchronizeAll(const TSynchronizeShell& pChecks, const TProgress* pProgress,
                                     const std::function<void(const TSynchronizeAllStep& pStep)>& pOnStep)
{
  const auto lFailedCheck = [](const QString& pWarning) {
    const TSynchronizeOutcome lOutcome = FailedCheckOutcome(pWarning);
    return TSynchronizeAllResult{lOutcome.Result, lOutcome.Message};
  };
  if (!pChecks.IsConnectedInternet())
    return lFailedCheck(QStringLiteral("ATENÇÃO! Não existe comunicação com a Internet! Tente mais tarde!"));
  if (!pChecks.WebServerOnline())
    return lFailedCheck(QStringLiteral("ATENÇÃO! O servidor Web está fora do ar! Tente mais tarde!"));

  std::optional<TSynchronizationLock> lLock;
  try
  {
    // Taken once for the whole run and released when lLock is destroyed at return. The early
    // returns leave StepsRan false.
    LockSynchronization(lLock, pChecks.LockWait);
  }
  catch (const ESincronizacaoEmAndamento&)
  {
    return {TSynchronizeResult::srBusy, CurrentExceptionMessage()};
  }
  catch (...)
  {
    return {TSynchronizeResult::srFailed, CurrentExceptionMessage()};
  }

  TSynchronizeAllResult lResult;
  lResult.StepsRan = true;
  const auto lRun = [&](const QString& pName, TSynchronizeAction pAction) {
    TSynchronizeAllStep lStep{pName, std::move(pAction), {}};
    lStep.Outcome = PerformSynchronizeAction(lStep.Action, StepShell());
    // A failure outweighs rows left offline, which outweigh a success.
    const TSynchronizeResult lStepResult = lStep.Outcome.Result;
    // For example, steps ending Done, Incomplete, Failed, Failed make Result srIncomplete with
    // that step's message, then srFailed with the first failure's message; the second failure
    // changes nothing. A step's srBusy or srOffline also counts as srFailed.
    if (lStepResult == TSynchronizeResult::srCancelled)
      lResult.Result = TSynchronizeResult::srCancelled;
    else if ((lStepResult == TSynchronizeResult::srIncomplete &&
              lResult.Result == TSynchronizeResult::srDone) ||
             (lStepResult != TSynchronizeResult::srDone && lStepResult != TSynchronizeResult::srIncomplete &&
              (lResult.Result == TSynchronizeResult::srDone ||
               lResult.Result == TSynchronizeResult::srIncomplete)))
    {
      lResult.Result = lStepResult == TSynchronizeResult::srIncomplete ? TSynchronizeResult::srIncomplete
                                                                       : TSynchronizeResult::srFailed;
      lResult.Message = pName + QStringLiteral(": ") + lStep.Outcome.Message;
    }
    if (pOnStep)
      pOnStep(lStep);
    // False only after a cancel, which makes the caller run no further step.
    return lResult.Result != TSynchronizeResult::srCancelled;
  };

  // The short-circuit means a cancelled server step skips the catalogue and every event.
  if (lRun(QStringLiteral("Servidor"), ServidorAction(pProgress)) &&
      lRun(QStringLiteral("Catálogo"), InitialSynchronizeAction(pProgress)))
  {
    QList<TEventoPendencias> lEventos;
    try
    {
      // When the list cannot be read, lEventos stays empty and the loop runs no event.
      lEventos = FindPendenciasEventos(ServerConnection());
    }
    catch (...)
    {
      // Reported as the synchronisation window's list reports it.
      TSynchronizeAction lListAction;
      lListAction.LogPrefix = OpenEventosLogPrefix();
      TSynchronizeAllStep lStep{
          QStringLiteral("Eventos"), lListAction, {TSynchronizeResult::srFailed, CurrentExceptionMessage()}};
      lResult.Result = TSynchronizeResult::srFailed;
      lResult.Message = lStep.Name + QStringLiteral(": ") + lStep.Outcome.Message;
      if (pOnStep)
        pOnStep(lStep);
    }
    // Every event with offline rows is uploaded, whatever its state; only the
    // open events the web system lists have sales to download.
    for (int i = 0; i < lEventos.size(); ++i)
    {
      const TEventoPendencias& lEvento = lEventos[i];
      // The busy window names the event it is on.
      const TProgressContext lContext(QStringLiteral("Evento \"%1\" (%2 de %3): ")
                                          .arg(lEvento.EventoNome)
                                          .arg(i + 1)
                                          .arg(lEventos.size()));
      const QString lName = QStringLiteral("Evento %1 (%2)").arg(lEvento.EventoId).arg(lEvento.EventoNome);
      if (!lRun(lName + QStringLiteral(" upload"), UploadAction(lEvento.EventoId, pProgress)))
        break;
      if (lEvento.EventoAberto() &&
          !lRun(lName + QStringLiteral(" download"), DownloadAction(lEvento.EventoId, pProgress)))
        break;
    }
  }
  // The cancelled step's own message is replaced by the plain cancel text.
  if (lResult.Result == TSynchronizeResult::srCancelled)
    lResult.Message = OperacaoCanceladaText();
  try
  {
    // Counted after every outcome, failures included; -1 means the count itself failed.
    lResult.PendingRows = TotalOffline(FindPendenciasEventos(ServerConnection()));
  }
  catch (...)
  {
    lResult.PendingRows = -1;
  }
  return lResult;
}
