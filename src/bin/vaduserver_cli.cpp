#include "app/cli/CliCommands.h"
#include "app/cli/CliProcess.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
  QCoreApplication lApplication(argc, argv);
  SetUpCliProcess();
  QTextStream lOut(stdout);
  QTextStream lErr(stderr);
  TCliOutput lOutput{lOut, lErr};
  return RunCli(lApplication.arguments().mid(1), lOutput);
}
