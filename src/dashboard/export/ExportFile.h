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

// Text for an export file, gathered in a buffer and written out as UTF-8 in
// large pieces: a writer appends its lines to Text() and calls Written()
// after each line.
class TExportText
{
public:
  explicit TExportText(QIODevice& pDevice) : FDevice(pDevice) { FText.reserve(CPiece + 4096); }

  QString& Text() { return FText; }
  void Written()
  {
    if (FText.size() >= CPiece)
      Flush();
  }
  // Writes what is left; false when a write failed.
  bool Finish()
  {
    Flush();
    return FOk;
  }

private:
  static constexpr qsizetype CPiece = 1 << 16;
  void Flush();

  QIODevice& FDevice;
  QString FText;
  bool FOk = true;
};
