#pragma once

#include "sync/SynchronizeActions.h"

#include <QList>
#include <QString>

#include <functional>

// Everything the web system and this database exchange, in one run under the
// database's synchronisation lock: this server's record, the catalogue, then
// for every open event and every event with offline rows its upload, and for
// every open event its sales download. A failing step does
// not stop the others. What a timer runs (vaduserver-cli "sync all" and the
// desktop program's automatic synchronisation).

struct TSynchronizeAllStep
{
  QString Name; // "Servidor", "Catálogo", "Evento 10 (Festival) upload"
  TSynchronizeAction Action;
  TSynchronizeOutcome Outcome;
};

struct TSynchronizeAllResult
{
  // srOffline (a check failed), srBusy (another synchronisation held the
  // lock), srCancelled, srFailed (at least one step failed), srIncomplete
  // (no step failed, but an upload left rows it sent offline), srDone.
  TSynchronizeResult Result = TSynchronizeResult::srDone;
  QString Message;         // the check's warning, the lock's message, or the first failure
  qint64 PendingRows = -1; // offline rows of every event at the end; -1 unknown
  bool StepsRan = false;   // the run got the lock and went through its steps
};

// pChecks gives the two connectivity checks (tried once, first) and the lock's
// wait; pOnStep hears every step when it ended, on the calling thread. Runs on
// the calling thread's own connection.
TSynchronizeAllResult SynchronizeAll(const TSynchronizeShell& pChecks, const TProgress* pProgress,
                                     const std::function<void(const TSynchronizeAllStep& pStep)>& pOnStep);
