// Writes numbered lines into a rolling log, as one more process beside the
// test: LogWriter <log file> <max size> <backups> <tag> <count>.

#include "logging/LogFile.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
  QCoreApplication lApplication(argc, argv);
  const QStringList lArgs = lApplication.arguments();
  if (lArgs.size() != 6)
    return 2;
  TLogFile::TSettings lSettings;
  lSettings.FileName = lArgs[1];
  lSettings.MaxFileSize = lArgs[2].toLongLong();
  lSettings.MaxBackupIndex = lArgs[3].toInt();
  TLogFile lLog(lSettings);
  const int lCount = lArgs[5].toInt();
  for (int lLine = 0; lLine < lCount; ++lLine)
    lLog.Write(
        QStringLiteral("%1 %2 linha do processo\r\n").arg(lArgs[4]).arg(lLine, 6, 10, QLatin1Char('0')));
  return 0;
}
