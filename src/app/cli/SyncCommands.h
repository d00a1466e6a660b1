#pragma once

#include "app/cli/CliCommand.h"

// The synchronisation without windows, for scripts and scheduled runs:
// "server register", "server refresh", "sync catalogue", "events",
// "sync download" and "sync upload".
TCliCommands SyncCommands();
