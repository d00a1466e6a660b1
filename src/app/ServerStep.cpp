/*
 * Runs synchronisation work off the GUI thread under the busy window. Each runner gives
 * Preloader::RunInBackground a task that wraps its work in WithThreadConnection, so the worker's
 * own server component and connection go away when the work ends. The shell built for a worker
 * sends the two checks and the busy texts through that worker's progress, while
 * PreloaderSynchronizeShell sends them to Preloader's GUI-thread calls. Whatever RunInBackground
 * throws becomes an srFailed result carrying its message. RunServerStep also holds the
 * synchronisation lock while it downloads the server record.
 */
#include "app/ServerStep.h"

#include "db/ServerDatabase.h"
#include "db/SynchronizationLock.h"
#include "sync/ServerServidorBC.h"
#include "views/Preloader.h"
#include "web/Connectivity.h"
#include "web/WebTimeouts.h"

#include <QScopeGuard>

#include <optional>

void WithThreadConnection(const std::function<void()>& pWork)
{
  // The guard runs both on return and while an exception from pWork unwinds, freeing the server
  // component before the connection; the exception still reaches the caller.
  const auto lFree = qScopeGuard([] {
    FreeServerServidorBC();
    FreeServerConnection();
  });
  pWork();
}

namespace
{
// The checks and the busy texts of an action on a worker thread: each says
// what it does through the progress instead of showing the window itself.
TSynchronizeShell BackgroundSynchronizeShell(const TProgress& pProgress)
{
  TSynchronizeShell lShell;
  // The lambdas keep pProgress by reference, so the shell must not outlive that progress; here it
  // lives only inside the worker task.
  lShell.IsConnectedInternet = [&pProgress] { return CheckInternet(&pProgress); };
  lShell.WebServerOnline = [&pProgress] { return CheckWebServer(&pProgress); };
  lShell.Run = [&pProgress](const std::function<void()>& pProc, const QString& pText) {
    // The step's text replaces the busy text before pProc runs on the same worker thread.
    pProgress.Report(pText, 0, 0);
    pProc();
  };
  return lShell;
}
} // namespace

TSynchronizeShell PreloaderSynchronizeShell()
{
  TSynchronizeShell lShell;
  lShell.IsConnectedInternet = [] { return Preloader::IsConnectedInternet(); };
  lShell.WebServerOnline = [] { return Preloader::WebServerOnline(); };
  lShell.Run = [](const std::function<void()>& pProc, const QString& pText) { Preloader::Run(pProc, pText); };
  return lShell;
}

TSynchronizeOutcome PerformSynchronizeInBackground(
    const std::function<TSynchronizeAction(const TProgress* pProgress)>& pMakeAction)
{
  TSynchronizeOutcome lOutcome;
  try
  {
    Preloader::RunInBackground(
        [&pMakeAction, &lOutcome](const TProgress& pProgress) {
          // lOutcome is captured by reference and read once RunInBackground returns, so this
          // relies on that call not returning before the task has ended.
          WithThreadConnection([&] {
            lOutcome =
                PerformSynchronizeAction(pMakeAction(&pProgress), BackgroundSynchronizeShell(pProgress));
          });
        },
        CVerificandoInternet);
  }
  catch (...)
  {
    // Callers always get an outcome rather than an exception.
    lOutcome = {TSynchronizeResult::srFailed, CurrentExceptionMessage()};
  }
  return lOutcome;
}

TSynchronizeResult
RunSynchronizeInBackground(const std::function<TSynchronizeAction(const TProgress* pProgress)>& pMakeAction)
{
  const TSynchronizeOutcome lOutcome = PerformSynchronizeInBackground(pMakeAction);
  // pMakeAction is called a second time, on the GUI thread with a null progress, only for the
  // texts the report needs; it must therefore work without a progress.
  ReportSynchronizeOutcome(pMakeAction(nullptr), lOutcome);
  return lOutcome.Result;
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

void RunServerStep()
{
  // Obtained on the GUI thread before any worker starts, so a failure to open or update the
  // database reaches the caller instead of vanishing in the task.
  ServerServidorBC();
  Preloader::RunInBackground(
      [](const TProgress& pProgress) {
        // The cap lives for the whole task, so both checks and the download use the short start-up
        // time-outs.
        const TWebTimeoutCap lCap = StartupTimeoutCap();
        // If either check fails, the task ends quietly and nothing is downloaded.
        if (!CheckInternet(&pProgress) || !CheckWebServer(&pProgress))
          return;
        pProgress.Report(QStringLiteral("Atualizando servidor..."), 0, 0);
        try
        {
          WithThreadConnection([] {
            // The lock sits in the optional until the lambda ends, so it is released after
            // Download; if taking it throws, the catch below drops that failure too.
            std::optional<TSynchronizationLock> lLock;
            LockSynchronization(lLock);
            ServerServidorBC().Download();
          });
        }
        catch (...)
        {
          // The record stays as the last download left it; the next start tries again.
        }
      },
      CVerificandoInternet);
}
