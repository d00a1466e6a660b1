#pragma once

#include "cli/CliCommand.h"

// "report": exports the list view of a dashboard page for a period, for
// scheduled reports.
TCliCommands ReportCommands();
