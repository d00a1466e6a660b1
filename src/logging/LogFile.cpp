#include "logging/LogFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

TLogFile::TLogFile(const TSettings& pSettings) : FSettings(pSettings)
{
  Open(FSettings.Append);
}

bool TLogFile::Open(bool pAppend)
{
  FFile.close();
  FFile.setFileName(FSettings.FileName);
  QDir().mkpath(QFileInfo(FSettings.FileName).absolutePath());
  const QIODevice::OpenMode lMode =
      QIODevice::WriteOnly | (pAppend ? QIODevice::Append : QIODevice::Truncate) | QIODevice::Unbuffered;
  if (!FFile.open(lMode))
  {
    ReportOnce(FFile.errorString());
    return false;
  }
  FSize = FFile.size();
  return true;
}

void TLogFile::RollOver()
{
  FFile.close();
  const QString& lName = FSettings.FileName;
  if (FSettings.MaxBackupIndex > 0)
  {
    QFile::remove(lName + u'.' + QString::number(FSettings.MaxBackupIndex));
    for (int lIndex = FSettings.MaxBackupIndex - 1; lIndex >= 1; --lIndex)
    {
      const QString lFrom = lName + u'.' + QString::number(lIndex);
      if (QFile::exists(lFrom))
        QFile::rename(lFrom, lName + u'.' + QString::number(lIndex + 1));
    }
    QFile::rename(lName, lName + QStringLiteral(".1"));
  }
  Open(false);
}

void TLogFile::Write(const QString& pLine)
{
  if (!FFile.isOpen() && !Open(true))
    return;
  if (FSize + pLine.size() > FSettings.MaxFileSize)
    RollOver();
  if (!FFile.isOpen())
    return;
  const QByteArray lBytes = pLine.toUtf8();
  if (FFile.write(lBytes) != lBytes.size())
  {
    ReportOnce(FFile.errorString());
    return;
  }
  FSize += pLine.size();
}

void TLogFile::ReportOnce(const QString& pProblem)
{
  if (FReported)
    return;
  FReported = true;
  QTextStream(stderr) << "Log: " << FSettings.FileName << ": " << pProblem << "\n";
}
