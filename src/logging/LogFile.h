#pragma once

#include <QString>

// The rolling log file: lines are appended, and when the next line would take
// the file past its maximum size (in bytes) the file moves to <name>.1, older
// files move up one number, and the oldest beyond the backup count is deleted.
// Several processes (the program and the command line) may write the same log:
// every line is appended at the end of the file as it is then, and a lock
// file beside the log (<name>.lock) lets one process at a time write or roll
// over; a process whose file was rolled over by another follows it to the new
// one. New files are readable by the owner and the group only. Errors are
// reported once on standard error and otherwise ignored, so the program goes
// on without its log.
class TLogFile
{
public:
  struct TSettings
  {
    QString FileName;
    bool Append = true; // false: the log is emptied when opened first
    qint64 MaxFileSize = 2 * 1024 * 1024;
    int MaxBackupIndex = 9;
  };

  explicit TLogFile(const TSettings& pSettings);
  ~TLogFile();

  TLogFile(const TLogFile&) = delete;
  TLogFile& operator=(const TLogFile&) = delete;

  void Write(const QString& pLine);

private:
  bool Open(bool pTruncate);
  void Close();
  // Reopens the log when another process moved it away since it was opened.
  bool FollowRollOver();
  void RollOver();
  void ReportOnce(const QString& pProblem);

  TSettings FSettings;
  int FHandle = -1;
  int FLockHandle = -1;
  bool FReported = false;
};
