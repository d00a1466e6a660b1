#pragma once

#include "cli/CliCommand.h"
#include "sync/SynchronizeActions.h"

// The synchronisation without windows, for scripts and scheduled runs:
// "server register", "server refresh", "sync catalogue", "events",
// "sync download" and "sync upload".
TCliCommands SyncCommands();

// The command line's connectivity checks: the windows' two, without busy
// window. The cause of a failed check goes to the log and to pCause.
TSynchronizeShell CliShell(QString& pCause);
