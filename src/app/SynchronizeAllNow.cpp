/*
 * Runs the synchronisation of every event at the operator's request and turns its outcome into a
 * report for the window that asked. SynchronizeAllNow reads the pending rows of each event and
 * asks one question, with "Não" as the default. It then runs the work through
 * RunSynchronizeAllInBackground, collecting each failed step as "name: message". Report logs those
 * lines and picks the severity and text from the result.
 */
#include "app/SynchronizeAllNow.h"

#include "app/BackgroundSynchronization.h"
#include "common/OperatorMessage.h"
#include "db/ServerDatabase.h"
#include "db/ServerSincronizacao.h"
#include "logging/Logger.h"
#include "sync/SynchronizeQuestions.h"

#include <QLocale>
#include <QStringList>

namespace
{
const QString CLogSincronizarTudo = QStringLiteral("TServerSynchronizeView.BtnSincronizarTudoClick: ");

// How the run ended, logged: pFailures are the steps that failed ("Evento 41
// (Festival) upload: ...").
TSynchronizeAllReport Report(const TSynchronizeAllResult& pResult, const QStringList& pFailures)
{
  for (const QString& lFailure : pFailures)
    Logger().Error(CLogSincronizarTudo + lFailure);
  // Empty when PendingRows is negative; otherwise the count is formatted with the default locale's
  // digit grouping and appended to every outcome but offline.
  const QString lPendentes =
      pResult.PendingRows < 0
          ? QString()
          : QStringLiteral("\nPendentes agora: %1.").arg(QLocale().toString(pResult.PendingRows));
  TSynchronizeAllReport lReport;
  lReport.Ran = true;
  switch (pResult.Result)
  {
  case TSynchronizeResult::srDone:
    lReport.Text = QStringLiteral("Sincronização de todos os eventos efetuada com sucesso!") + lPendentes;
    break;
  case TSynchronizeResult::srFailed:
  {
    // With no failed step collected, the overall message becomes the one line shown, and it is
    // logged here because the loop above logged nothing.
    if (pFailures.isEmpty())
      Logger().Error(CLogSincronizarTudo + pResult.Message);
    QStringList lLines;
    for (const QString& lFailure : pFailures.isEmpty() ? QStringList{pResult.Message} : pFailures)
      lLines.append(OperatorMessage(lFailure));
    lReport.Severity = TSeverity::svError;
    lReport.Text = QStringLiteral("Não foi possível sincronizar tudo:\n") + lLines.join(u'\n') + lPendentes;
    break;
  }
  // Offline shows the message bare: it is neither logged nor followed by the pending count.
  case TSynchronizeResult::srOffline:
    lReport.Severity = TSeverity::svError;
    lReport.Text = pResult.Message;
    break;
  case TSynchronizeResult::srIncomplete:
    Logger().Error(CLogSincronizarTudo + pResult.Message);
    lReport.Severity = TSeverity::svWarn;
    lReport.Text = OperatorMessage(pResult.Message) + lPendentes;
    break;
  case TSynchronizeResult::srBusy:
  case TSynchronizeResult::srCancelled:
    Logger().Error(CLogSincronizarTudo + pResult.Message);
    lReport.Severity = TSeverity::svWarn;
    lReport.Text = pResult.Message + lPendentes;
    break;
  }
  return lReport;
}
} // namespace

TSynchronizeAllReport SynchronizeAllNow()
{
  const QList<TEventoPendencias> lEventos = FindPendenciasEventos(ServerConnection());
  // Any response other than reYes returns a default report with Ran false, and nothing runs.
  if (MessageContext().Question(SynchronizeAllQuestionText(lEventos), TResponse::reNo) != TResponse::reYes)
    return {};
  QStringList lFailures;
  const TSynchronizeAllResult lResult =
      RunSynchronizeAllInBackground([&lFailures](const TSynchronizeAllStep& pStep) {
        if (pStep.Outcome.Result == TSynchronizeResult::srFailed)
          lFailures.append(pStep.Name + QStringLiteral(": ") + pStep.Outcome.Message);
      });
  return Report(lResult, lFailures);
}
