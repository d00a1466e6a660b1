/*
 * Runs one synchronisation action, or the whole synchronisation, inside Preloader::RunInBackground
 * on a worker connection given by WithThreadConnection. The shell built here sends its checks and
 * busy texts through the worker's progress. Any exception that reaches these functions becomes a
 * failed outcome carrying its message.
 */
#include "app/BackgroundSynchronization.h"

#include "app/WorkerConnection.h"
#include "common/Exception.h"
#include "views/Preloader.h"
#include "web/Connectivity.h"

namespace
{
// The checks and the busy texts of an action on a worker thread: each says
// what it does through the progress instead of showing the window itself.
TSynchronizeShell BackgroundSynchronizeShell(const TProgress& pProgress)
{
  TSynchronizeShell lShell;
  // The lambdas hold a reference to the progress, so the shell must not be used after the
  // RunInBackground call that provides it has returned.
  lShell.IsConnectedInternet = [&pProgress] { return CheckInternet(&pProgress); };
  lShell.WebServerOnline = [&pProgress] { return CheckWebServer(&pProgress); };
  lShell.Run = [&pProgress](const std::function<void()>& pProc, const QString& pText) {
    // Each step's text goes to the progress before the step runs, in place of showing a busy
    // window.
    pProgress.Report(pText, 0, 0);
    pProc();
  };
  return lShell;
}
} // namespace

TSynchronizeOutcome PerformSynchronizeInBackground(
    const std::function<TSynchronizeAction(const TProgress* pProgress)>& pMakeAction)
{
  TSynchronizeOutcome lOutcome;
  try
  {
    Preloader::RunInBackground(
        [&pMakeAction, &lOutcome](const TProgress& pProgress) {
          WithThreadConnection([&] {
            lOutcome =
                PerformSynchronizeAction(pMakeAction(&pProgress), BackgroundSynchronizeShell(pProgress));
          });
        },
        CVerificandoInternet);
  }
  catch (...)
  {
    // The caller always gets an outcome and never an exception; the message is the exception's
    // own.
    lOutcome = {TSynchronizeResult::srFailed, CurrentExceptionMessage()};
  }
  return lOutcome;
}

TSynchronizeAllResult
RunSynchronizeAllInBackground(const std::function<void(const TSynchronizeAllStep& pStep)>& pOnStep)
{
  TSynchronizeAllResult lResult;
  try
  {
    Preloader::RunInBackground(
        [&pOnStep, &lResult](const TProgress& pProgress) {
          WithThreadConnection(
              [&] { lResult = SynchronizeAll(BackgroundSynchronizeShell(pProgress), &pProgress, pOnStep); });
        },
        CVerificandoInternet);
  }
  catch (...)
  {
    lResult = {TSynchronizeResult::srFailed, CurrentExceptionMessage()};
  }
  return lResult;
}
