/*
 * Runs the whole synchronisation on a timer or on demand, each run on a QThread of its own. RunNow
 * puts a run off through the single-shot retry timer while the preloader is busy or a modal or
 * popup widget is active. Otherwise it makes a fresh progress object and thread. The thread's
 * finished signal brings ThreadFinished back on this object's thread, which deletes the thread,
 * drops the progress and publishes FResult as the last result. FThread is the running flag, so no
 * second run starts until ThreadFinished has cleared it.
 */
#include "app/AutoSynchronizer.h"

#include "common/Clock.h"
#include "common/Conversions.h"
#include "common/OperatorMessage.h"
#include "db/ServerDatabase.h"
#include "logging/Logger.h"
#include "sync/ServerServidorBC.h"
#include "views/Preloader.h"
#include "web/Connectivity.h"

#include <QApplication>
#include <QThread>

namespace
{
// How soon a run that found the program busy is tried again.
constexpr int CRetryMs = 30 * 1000;
} // namespace

TAutoSynchronizer::TAutoSynchronizer(QObject* pParent) : QObject(pParent)
{
  // Both the periodic timer and the retry timer end in RunNow, so a retry that still finds the
  // program busy arms the retry again.
  connect(&FTimer, &QTimer::timeout, this, &TAutoSynchronizer::RunNow);
  FRetry.setSingleShot(true);
  FRetry.setInterval(CRetryMs);
  connect(&FRetry, &QTimer::timeout, this, &TAutoSynchronizer::RunNow);
}

TAutoSynchronizer::~TAutoSynchronizer()
{
  FTimer.stop();
  FRetry.stop();
  // The worker captures this and writes FResult, so the destructor must wait for it before the
  // members go away; Cancel only asks the run to stop at its current step.
  if (FThread)
  {
    FProgress->Cancel();
    FThread->wait();
    delete FThread;
  }
}

void TAutoSynchronizer::Start(int pMinutes)
{
  // A pending retry is dropped whenever the interval changes or the timer is turned off.
  FRetry.stop();
  if (pMinutes <= 0)
  {
    FTimer.stop();
    return;
  }
  FTimer.start(pMinutes * 60 * 1000);
}

void TAutoSynchronizer::Cancel()
{
  if (FProgress)
    FProgress->Cancel();
}

QDateTime TAutoSynchronizer::NextRun() const
{
  if (!FTimer.isActive())
    return QDateTime();
  // While a retry is pending, its remaining time is reported instead of the periodic timer's.
  return Now().addMSecs(FRetry.isActive() ? FRetry.remainingTime() : FTimer.remainingTime());
}

bool TAutoSynchronizer::RunNow()
{
  if (FThread)
    return false;
  if (Preloader::IsBusy() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
  {
    FRetry.start();
    return false;
  }
  FProgress = std::make_unique<TProgress>();
  // FResult is reset before the thread starts, because the worker writes it and ThreadFinished
  // copies it.
  FResult = TSynchronizeAllResult();
  TProgress* lProgress = FProgress.get();
  FThread = QThread::create([this, lProgress] {
    const TProgressScope lScope(*lProgress);
    try
    {
      TSynchronizeShell lChecks;
      lChecks.IsConnectedInternet = [] { return CheckInternet(); };
      lChecks.WebServerOnline = [] { return CheckWebServer(); };
      // Each step that did not end done is logged here; the check below logs the overall failure
      // only when no step ran.
      FResult = SynchronizeAll(lChecks, lProgress, [](const TSynchronizeAllStep& pStep) {
        if (pStep.Outcome.Result != TSynchronizeResult::srDone)
          Logger().Error(
              QStringLiteral("TServerAutoSynchronize.%1: %2").arg(pStep.Name, pStep.Outcome.Message));
      });
    }
    catch (...)
    {
      // Any exception becomes a failed result carrying its message, so the thread never ends by an
      // exception.
      FResult = {TSynchronizeResult::srFailed, CurrentExceptionMessage()};
    }
    if (FResult.Result != TSynchronizeResult::srDone && !FResult.StepsRan)
      Logger().Error(QStringLiteral("TServerAutoSynchronize.Run: ") + FResult.Message);
    // The worker's own server objects and connection are freed on the worker thread before it
    // ends.
    FreeServerServidorBC();
    FreeServerConnection();
  });
  connect(FThread, &QThread::finished, this, &TAutoSynchronizer::ThreadFinished);
  FThread->start();
  return true;
}

void TAutoSynchronizer::ThreadFinished()
{
  // The finished signal may arrive before run has fully returned; wait blocks until the thread has
  // ended, and only then is it deleted.
  FThread->wait();
  delete FThread;
  FThread = nullptr;
  FProgress.reset();
  FLastRun = Now();
  FLastResult = FResult;
  Q_EMIT Finished();
}

QString AutoSyncStatusText(const QDateTime& pWhen, const TSynchronizeAllResult& pResult)
{
  QString lText = QStringLiteral("Sincronização automática: %1 ").arg(DateTimeToText(pWhen));
  switch (pResult.Result)
  {
  case TSynchronizeResult::srDone:
    lText += QStringLiteral("OK");
    break;
  case TSynchronizeResult::srBusy:
    lText += QStringLiteral("adiada: ") + pResult.Message;
    break;
  case TSynchronizeResult::srIncomplete:
    lText += QStringLiteral("INCOMPLETA: ") + pResult.Message;
    break;
  default:
    // Only failures pass their message through OperatorMessage; busy and incomplete results show
    // it unchanged.
    lText += QStringLiteral("FALHOU: ") + OperatorMessage(pResult.Message);
    break;
  }
  // A negative PendingRows leaves the count out of the text.
  if (pResult.PendingRows >= 0)
    lText += QStringLiteral(" | Pendentes: %1").arg(pResult.PendingRows);
  return lText;
}
