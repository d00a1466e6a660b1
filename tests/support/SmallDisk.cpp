/*
 * Mounts a tmpfs of a chosen size on a temporary folder by running mount, and unmounts it when the
 * object ends. Grow() remounts it larger, and Fill() writes zeros until the size or the free room
 * runs out.
 */
#include "support/SmallDisk.h"

#include <QFile>
#include <QProcess>

namespace
{
QString RunMount(const QString& pProgram, const QStringList& pArgs, bool& pOk)
{
  QProcess lProcess;
  lProcess.start(pProgram, pArgs);
  // Success needs a normal exit with code 0 within 30 s. The error text is built either way, so
  // Grow() leaves some text in FProblem even when it worked.
  pOk = lProcess.waitForFinished(30000) && lProcess.exitStatus() == QProcess::NormalExit &&
        lProcess.exitCode() == 0;
  return lProcess.errorString() + u' ' + QString::fromLocal8Bit(lProcess.readAllStandardError()).trimmed();
}
} // namespace

TSmallDisk::TSmallDisk(int pMegabytes)
{
  bool lOk = false;
  const QString lError =
      RunMount(QStringLiteral("mount"),
               {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                QStringLiteral("size=%1m,mode=0777").arg(pMegabytes), QStringLiteral("tmpfs"), FDir.path()},
               lOk);
  FMounted = lOk;
  if (!lOk)
    FProblem = QStringLiteral("a small file system could not be mounted (needs root): ") + lError;
}

TSmallDisk::~TSmallDisk()
{
  if (!FMounted)
    return;
  bool lOk = false;
  // The lazy unmount (-l) runs before QTemporaryDir removes the folder.
  RunMount(QStringLiteral("umount"), {QStringLiteral("-l"), FDir.path()}, lOk);
}

bool TSmallDisk::Grow(int pMegabytes)
{
  bool lOk = false;
  FProblem =
      RunMount(QStringLiteral("mount"),
               {QStringLiteral("-o"), QStringLiteral("remount,size=%1m").arg(pMegabytes), FDir.path()}, lOk);
  return lOk;
}

QString TSmallDisk::Path() const
{
  return FDir.path();
}

void TSmallDisk::Fill(const QString& pName, qint64 pBytes) const
{
  QFile lFile(Path() + u'/' + pName);
  if (!lFile.open(QIODevice::WriteOnly))
    return;
  const QByteArray lBlock(64 * 1024, '\0');
  // Writes in 64 KiB blocks: 150000 bytes go as 65536, 65536 and 18928. A failed write, as on a
  // full disk, stops the loop.
  for (qint64 lWritten = 0; lWritten < pBytes;)
  {
    const qint64 lPiece = lFile.write(lBlock.constData(), std::min<qint64>(lBlock.size(), pBytes - lWritten));
    if (lPiece <= 0)
      break;
    lWritten += lPiece;
  }
}
