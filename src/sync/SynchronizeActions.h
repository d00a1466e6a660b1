#pragma once

#include "common/Progress.h"

#include <QString>

#include <chrono>
#include <functional>

// The three synchronisation actions of the program ("Sincronizar Dados" of the
// main window, "Download" and "Upload" of the synchronisation window) without
// their windows, so the windows and the command line run the same steps. The
// caller asks its question first (the command line asks none) and finishes a
// successful action its own way (closing a window, printing the success text).

// What the actions need from the shell: the two connectivity checks and the busy
// window. An empty Run calls the procedure directly. The action takes the
// database's synchronisation lock (unless the caller holds it for a run of
// several actions) and waits up to LockWait for another holder to end.
struct TSynchronizeShell
{
  std::function<bool()> IsConnectedInternet;
  std::function<bool()> WebServerOnline;
  std::function<void(const std::function<void()>& pProc, const QString& pText)> Run;
  std::chrono::milliseconds LockWait = std::chrono::seconds(5);
  bool TakeLock = true;
};

struct TSynchronizeAction
{
  QString QuestionText; // asked by a window before anything else, default answer "No"
  QString BusyText;
  QString SuccessText; // empty for the initial synchronisation, which opens a window instead
  QString LogPrefix;   // class, full stop, method, ": "
  QString FailureText; // shown before the failure's message
  std::function<void()> Steps;
};

enum class TSynchronizeResult
{
  srOffline,    // a first check failed; its warning was shown
  srFailed,     // the guarded steps failed; logged and shown
  srBusy,       // another synchronisation of the database did not end in time
  srCancelled,  // the user cancelled; what was done stays as the steps left it
  srIncomplete, // the steps ran, but rows the upload sent stay offline; logged and shown
  srDone
};

// How an upload ends whose every list the web system accepted while some of
// its rows stay offline (a terminal changed or held them as they went): the
// message says how many.
VADU_DECLARE_EXCEPTION(EUploadIncompleto, Exception)
QString UploadIncompletoText(qint64 pRows);

// How an action ended, before anything is shown: what the shell's thread
// reports to the user (ReportSynchronizeOutcome).
struct TSynchronizeOutcome
{
  TSynchronizeResult Result = TSynchronizeResult::srDone;
  QString Message; // the warning of a failed first check, or the failure's message
};

// The steps of an action report to pProgress and stop when it is cancelled
// (EOperacaoCancelada); the caller keeps it alive while the steps run.

// "Sincronizar Dados": the points of sale, then the events.
TSynchronizeAction InitialSynchronizeAction(const TProgress* pProgress = nullptr);
// "Download": this server's record and equipment, then the event's ticket sales;
// no sales on the web system is no failure. Recorded as the event's last sales
// download.
TSynchronizeAction DownloadAction(qint64 pEventoId, const TProgress* pProgress = nullptr);
// "Upload": ticket sales, cash movements, chip sales, equipment cash sessions and
// reprints of the event, in that order; the first failure ends it, a cancel
// stops before the next kind. Each kind that succeeded is recorded. Sent rows
// that stay offline end it with EUploadIncompleto after the last kind.
TSynchronizeAction UploadAction(qint64 pEventoId, const TProgress* pProgress = nullptr);

// Checks the internet, then the web system, showing the environment warning and
// stopping when one fails; then the guarded steps: both checks once more, the
// database's synchronisation lock, and the action's steps under the busy
// window. A failure of the guarded steps is written to the log with the
// action's prefix and shown with its failure text; a cancel is shown as a
// warning, and so is another synchronisation holding the lock.
TSynchronizeResult ExecuteSynchronizeAction(const TSynchronizeAction& pAction,
                                            const TSynchronizeShell& pShell);

// How a connectivity check that answered false ends an action: the
// environment warning pWarning, or the cancel when the check ended because the
// work was cancelled.
TSynchronizeOutcome FailedCheckOutcome(const QString& pWarning);

// The two halves of ExecuteSynchronizeAction: the work, which shows nothing
// and may run on a worker thread, and the report of its outcome on the
// thread that shows messages.
TSynchronizeOutcome PerformSynchronizeAction(const TSynchronizeAction& pAction,
                                             const TSynchronizeShell& pShell);
void ReportSynchronizeOutcome(const TSynchronizeAction& pAction, const TSynchronizeOutcome& pOutcome);

// How a cancelled upload ended: "Operação cancelada: 12 de 24 registros
// chegaram ao sistema web; 12 continuam pendentes.", pAntes the event's offline
// rows when it began, pDepois when it stopped.
QString UploadCanceladoText(qint64 pAntes, qint64 pDepois);

// The synchronisation window works only on an open event.
bool IsEventoAberto(const QString& pSituacao);
QString EventoNaoAbertoText();
