#pragma once

#include "cli/CliCommand.h"

// "db create PATH": a new local database file with the base schema.
// "db upgrade": brings the configured database (Server.Database) up to date,
// one line per step that changed it.
TCliCommands DbCommands();
