#include "logging/LogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Owner and group only: the log holds what the program did. The group may
// write too, so every operator of a shared program folder appends to one log
// (the umask still decides for the group's write).
constexpr mode_t CLogFileMode = 0660;

QString SystemError()
{
  return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

TLogFile::TLogFile(const TSettings& pSettings) : FSettings(pSettings)
{
  QDir().mkpath(QFileInfo(FSettings.FileName).absolutePath());
  const QByteArray lLockName = QFile::encodeName(FSettings.FileName + QStringLiteral(".lock"));
  FLockHandle = ::open(lLockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, CLogFileMode);
  if (FLockHandle < 0)
    ReportOnce(SystemError());
  Open(!FSettings.Append);
}

TLogFile::~TLogFile()
{
  Close();
  if (FLockHandle >= 0)
    ::close(FLockHandle);
}

bool TLogFile::Open(bool pTruncate)
{
  Close();
  QDir().mkpath(QFileInfo(FSettings.FileName).absolutePath());
  const QByteArray lName = QFile::encodeName(FSettings.FileName);
  // Whoever may write the log's folder could put a link in the log's place
  // and have the lines, and the file's creation, go wherever it points.
  FHandle = ::open(lName.constData(),
                   O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | (pTruncate ? O_TRUNC : 0),
                   CLogFileMode);
  if (FHandle < 0)
  {
    ReportOnce(SystemError());
    return false;
  }
  return true;
}

void TLogFile::Close()
{
  if (FHandle >= 0)
    ::close(FHandle);
  FHandle = -1;
}

bool TLogFile::FollowRollOver()
{
  struct stat lOpened = {};
  struct stat lOnDisk = {};
  const QByteArray lName = QFile::encodeName(FSettings.FileName);
  if (FHandle >= 0 && ::fstat(FHandle, &lOpened) == 0 && ::stat(lName.constData(), &lOnDisk) == 0 &&
      lOpened.st_dev == lOnDisk.st_dev && lOpened.st_ino == lOnDisk.st_ino)
    return true;
  return Open(false);
}

void TLogFile::RollOver()
{
  Close();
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
    Open(false);
  }
  else
    Open(true);
}

void TLogFile::Write(const QString& pLine)
{
  // One process at a time looks at the size, rolls over and writes; without
  // the lock file the lines still go to the end of the log.
  const bool lLocked = FLockHandle >= 0 && ::flock(FLockHandle, LOCK_EX) == 0;
  const auto lUnlock = qScopeGuard([this, lLocked] {
    if (lLocked)
      ::flock(FLockHandle, LOCK_UN);
  });
  if (!FollowRollOver())
    return;
  const QByteArray lBytes = pLine.toUtf8();
  struct stat lState = {};
  if (::fstat(FHandle, &lState) == 0 && lState.st_size > 0 &&
      lState.st_size + lBytes.size() > FSettings.MaxFileSize)
  {
    RollOver();
    if (FHandle < 0)
      return;
  }
  qsizetype lWritten = 0;
  while (lWritten < lBytes.size())
  {
    const ssize_t lResult = ::write(FHandle, lBytes.constData() + lWritten, size_t(lBytes.size() - lWritten));
    if (lResult < 0 && errno == EINTR)
      continue;
    if (lResult <= 0)
    {
      ReportOnce(SystemError());
      return;
    }
    lWritten += lResult;
  }
}

void TLogFile::ReportOnce(const QString& pProblem)
{
  if (FReported)
    return;
  FReported = true;
  QTextStream(stderr) << "Log: " << FSettings.FileName << ": " << pProblem << "\n";
}
