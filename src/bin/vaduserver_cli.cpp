#include "cli/CliCommands.h"
#include "cli/CliProcess.h"
#include "cli/RootRefusal.h"
#include "common/ProgramFolder.h"
#include "common/StopSignals.h"
#include "db/FirebirdShutdown.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

#include <unistd.h>

int main(int argc, char* argv[])
{
  InstallStopSignals();
  // No windows, but the PDF report draws through Qt's GUI layer: give it a
  // platform that needs no display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication lApplication(argc, argv);
  QTextStream lOut(stdout);
  QTextStream lErr(stderr);
  // Before the log is opened in the program folder.
  const QString lRefusal = RootRefusal(ProgramFolder(), ::geteuid());
  if (!lRefusal.isEmpty())
  {
    lErr << lRefusal << '\n';
    return 1;
  }
  SetUpCliProcess();
  // A stop signal cancels the synchronisation in hand, which then ends in
  // order: the database library's handlers now, the program's back in front.
  KeepConnectionsOnSignals();
  InstallStopSignals();
  TCliOutput lOutput{lOut, lErr};
  return RunCli(lApplication.arguments().mid(1), lOutput);
}
