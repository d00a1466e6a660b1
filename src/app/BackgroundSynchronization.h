#pragma once

#include "sync/SynchronizeActions.h"
#include "sync/SynchronizeAll.h"

#include <functional>

// The synchronisation of the desktop program runs off the GUI thread, under
// the busy window with its steps, progress and "Cancelar", on the worker's
// own database connection; the GUI thread waits for it with its events
// flowing.

// An action made by pMakeAction (given the progress of the worker it runs on)
// run in the background; its outcome is returned for the caller to report.
TSynchronizeOutcome PerformSynchronizeInBackground(
    const std::function<TSynchronizeAction(const TProgress* pProgress)>& pMakeAction);

// The whole synchronisation ("Sincronizar tudo agora": every open event and
// every event with offline rows) in the background; pOnStep hears each step
// on the worker thread. Shows nothing.
TSynchronizeAllResult
RunSynchronizeAllInBackground(const std::function<void(const TSynchronizeAllStep& pStep)>& pOnStep);
