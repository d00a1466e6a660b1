#pragma once

#include "views/Platform.h"

#include <memory>

class QApplication;

enum class TStartupOutcome
{
  soRun,            // the main window may be created
  soAlreadyRunning, // another copy holds the lock: it came forward, or its box was shown
  soNoDatabase,     // no database could be opened; its box was shown
  soTerminated      // the system asked the program to stop
};

// Start-up before the main window: the single-instance lock (kept in pLock for
// the life of the process), the default database path, the connection check
// with the database dialog when needed. Raises the properties reader's error
// when VaduServer.properties is missing.
TStartupOutcome PrepareStartup(std::unique_ptr<TSingleInstance>& pLock);

// The program's entry: PrepareStartup, then the main window and the message
// loop until it closes. Returns the process's exit code: 0, or 1 after an
// error nothing caught, which is shown in an error box.
int RunVaduServer(QApplication& pApplication);
