/*
 * Wraps QSaveFile so an export either replaces its file whole or throws EDashboardExportException
 * naming it. TExportText buffers UTF-8 output for such a file.
 */
#include "dashboard/export/ExportFile.h"

#include "dashboard/export/DashboardExport.h"

#include <QFileInfo>

TExportFile::TExportFile(const QString& pFileName) : FFile(pFileName)
{
  if (!FFile.open(QIODevice::WriteOnly))
    Fail();
}

void TExportFile::Commit(bool pWritten)
{
  // Cancelling first makes the save file discard what was written. Fail then throws, so commit is
  // never reached.
  if (!pWritten)
  {
    FFile.cancelWriting();
    Fail();
  }
  if (!FFile.commit())
    Fail();
}

void TExportFile::Fail()
{
  throw EDashboardExportException(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                      .arg(QFileInfo(FFile.fileName()).fileName(), FFile.errorString()));
}

void TExportText::Flush()
{
  if (FText.isEmpty())
    return;
  const QByteArray lBytes = FText.toUtf8();
  FOk = FDevice.write(lBytes) == lBytes.size() && FOk;
  // Keeps the buffer's room for the next piece.
  FText.resize(0);
}
