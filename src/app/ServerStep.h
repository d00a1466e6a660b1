#pragma once

#include "sync/SynchronizeActions.h"
#include "sync/SynchronizeAll.h"

#include <functional>

// The synchronisation actions' view of the busy window and the two checks, on
// the GUI thread.
TSynchronizeShell PreloaderSynchronizeShell();

// An action made by pMakeAction (given the progress of the worker it runs on)
// run off the GUI thread under the busy window, with its steps, progress and
// "Cancelar"; its outcome is then reported on the GUI thread with the same
// messages and log lines as there.
TSynchronizeResult
RunSynchronizeInBackground(const std::function<TSynchronizeAction(const TProgress* pProgress)>& pMakeAction);
// The same work, its outcome returned instead of reported.
TSynchronizeOutcome PerformSynchronizeInBackground(
    const std::function<TSynchronizeAction(const TProgress* pProgress)>& pMakeAction);

// The server step when the main window is first shown: the single server
// component is obtained, which opens the local database and brings its schema
// up to date (its failure propagates); then, on a worker thread with short
// web time-outs, when the internet and the web system answer, this server's
// record is refreshed under the busy window, silently ignoring any failure
// (another synchronisation running among them).
void RunServerStep();

// The whole synchronisation ("Sincronizar tudo agora": every open event and
// every event with offline rows) on
// a worker thread under the busy window, with its steps and "Cancelar";
// pOnStep hears each step on the worker thread. Shows nothing.
TSynchronizeAllResult
RunSynchronizeAllInBackground(const std::function<void(const TSynchronizeAllStep& pStep)>& pOnStep);

// Database work on a worker thread opens the thread's own connection (and
// server component); pWork runs with them, and they go when it ends.
void WithThreadConnection(const std::function<void()>& pWork);
