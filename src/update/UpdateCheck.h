#pragma once

#include "web/VaduAplicacao.h"

// The update check when the main window is first shown: when the web system
// offers a newer version of pAplicacao, the update window is shown modally.
// Handles its own failures.
void CheckForUpdate(TVaduAplicacao pAplicacao);
