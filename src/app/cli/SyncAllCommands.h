#pragma once

#include "app/cli/CliCommand.h"

// The synchronisation a timer runs ("sync all") and what is still pending
// ("status").
TCliCommands SyncAllCommands();
