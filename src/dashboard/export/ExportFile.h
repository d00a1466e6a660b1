#pragma once

#include <QSaveFile>
#include <QString>

// The file an export writes: the old file of that name stays until Commit
// succeeds, and a failure raises EDashboardExportException naming the file.
class TExportFile
{
public:
  explicit TExportFile(const QString& pFileName);

  QIODevice& Device() { return FFile; }
  // pWritten false (the writer saw an error) or a failed commit raises.
  void Commit(bool pWritten = true);

private:
  [[noreturn]] void Fail();

  QSaveFile FFile;
};
