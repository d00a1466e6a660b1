#pragma once

#include "sync/SynchronizeActions.h"

// The synchronisation actions' view of the busy window and the two checks.
TSynchronizeShell PreloaderSynchronizeShell();

// The server step when the main window is first shown: the single server
// component is obtained, which opens the local database and brings its schema
// up to date (its failure propagates); then, when the internet and the web
// system answer, this server's record is refreshed under the busy window,
// silently ignoring any failure of the download.
void RunServerStep();
