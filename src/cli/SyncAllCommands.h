#pragma once

#include "cli/CliCommand.h"

// The synchronisation a timer runs ("sync all") and what is still pending
// ("status").
TCliCommands SyncAllCommands();
