#include "app/ServerProcess.h"
#include "app/Startup.h"
#include "common/StopSignals.h"
#include "db/FirebirdShutdown.h"
#include "views/TerminationSignals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
  InstallStopSignals();
  QApplication lApplication(argc, argv);
  // The installed menu entry: the desktop shows its name and icon for the windows.
  QGuiApplication::setDesktopFileName(QStringLiteral("vaduserver"));
  // The database library's handlers now, the program's back in front of them.
  KeepConnectionsOnSignals();
  InstallStopSignals();
  QuitOnTerminationSignals();
  ApplyServerStyle(lApplication);
  SetUpServerProcess();
  const int lExitCode = RunVaduServer(lApplication);
  TearDownServerProcess();
  return lExitCode;
}
