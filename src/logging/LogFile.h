#pragma once

#include <QFile>
#include <QString>

// The rolling log file: lines are appended, and when the next line would take
// the file past its maximum size (counted in characters) the file moves to
// <name>.1, older files move up one number, and the oldest beyond the backup
// count is deleted. Errors are reported once on standard error and otherwise
// ignored, so the program goes on without its log.
class TLogFile
{
public:
  struct TSettings
  {
    QString FileName;
    bool Append = true;
    qint64 MaxFileSize = 2 * 1024 * 1024;
    int MaxBackupIndex = 9;
  };

  explicit TLogFile(const TSettings& pSettings);

  void Write(const QString& pLine);

private:
  bool Open(bool pAppend);
  void RollOver();
  void ReportOnce(const QString& pProblem);

  TSettings FSettings;
  QFile FFile;
  qint64 FSize = 0;
  bool FReported = false;
};
