#include "cli/CliCommands.h"
#include "cli/CliProcess.h"
#include "common/StopSignals.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
  InstallStopSignals();
  // No windows, but the PDF report draws through Qt's GUI layer: give it a
  // platform that needs no display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication lApplication(argc, argv);
  SetUpCliProcess();
  QTextStream lOut(stdout);
  QTextStream lErr(stderr);
  TCliOutput lOutput{lOut, lErr};
  return RunCli(lApplication.arguments().mid(1), lOutput);
}
