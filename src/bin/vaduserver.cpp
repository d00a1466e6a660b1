#include "app/ServerProcess.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
  QApplication lApplication(argc, argv);
  ApplyServerStyle(lApplication);
  SetUpServerProcess();
  const int lExitCode = RunVaduServer(lApplication);
  TearDownServerProcess();
  return lExitCode;
}
