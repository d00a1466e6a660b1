/*
 * Works out how much room is left on the disk that holds a path and turns it into Portuguese text
 * for the operator. DiskSpaceOf walks up from a path that may not exist yet to a folder that does,
 * and asks QStorageInfo about that folder. DiskFullText and LowDiskWarning build their sentences
 * from that result through ByteSizeText, and DatabaseGrowthRoom gives the amount a full-disk
 * sentence asks the operator to free.
 */
#include "common/DiskSpace.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <algorithm>

namespace
{
constexpr qint64 CMegabyte = 1024 * 1024;
constexpr qint64 CGigabyte = 1024 * CMegabyte;
} // namespace

TDiskSpace DiskSpaceOf(const QString& pPath)
{
  // A file not written yet, or a folder not made yet: its nearest existing folder.
  QFileInfo lInfo(pPath);
  QString lPath = lInfo.absoluteFilePath();
  // The walk ends at the root even when nothing on the path exists, because the parent of "/" is
  // "/" itself.
  while (!lPath.isEmpty() && !QFileInfo::exists(lPath))
  {
    const QString lParent = QFileInfo(lPath).absolutePath();
    if (lParent == lPath)
      break;
    lPath = lParent;
  }
  const QStorageInfo lStorage(lPath);
  TDiskSpace lSpace;
  // An unknown or unready disk returns Valid false with zero sizes, and callers fall back on their
  // own texts.
  if (!lStorage.isValid() || !lStorage.isReady())
    return lSpace;
  lSpace.Valid = true;
  lSpace.MountPoint = lStorage.rootPath();
  lSpace.Available = lStorage.bytesAvailable();
  lSpace.Total = lStorage.bytesTotal();
  return lSpace;
}

QString ByteSizeText(qint64 pBytes)
{
  const QLocale lLocale(QLocale::Portuguese, QLocale::Brazil);
  // From one gigabyte up, one decimal with the pt_BR comma: 1610612736 bytes gives "1,5 GB".
  if (pBytes >= CGigabyte)
    return lLocale.toString(double(pBytes) / double(CGigabyte), 'f', 1) + QStringLiteral(" GB");
  // Below a gigabyte, megabytes are rounded up: 1 byte gives "1 MB" and 0 gives "0 MB".
  return lLocale.toString((pBytes + CMegabyte - 1) / CMegabyte) + QStringLiteral(" MB");
}

bool IsDiskFullMessage(const QString& pMessage)
{
  return pMessage.contains(QStringLiteral("No space left on device"), Qt::CaseInsensitive) ||
         pMessage.contains(QStringLiteral("Disk full"), Qt::CaseInsensitive);
}

QString DiskFullText(const QString& pPath, qint64 pNeeded)
{
  const TDiskSpace lSpace = DiskSpaceOf(pPath);
  // When the disk is unknown, the folder of the path stands in for it and "0 MB" is reported free.
  const QString lDisk = lSpace.Valid ? lSpace.MountPoint : QFileInfo(pPath).absolutePath();
  const QString lFree = lSpace.Valid ? ByteSizeText(lSpace.Available) : QStringLiteral("0 MB");
  return QStringLiteral("O disco %1 está cheio (ao gravar %2): restam %3 livres. Libere pelo menos %4 nesse "
                        "disco e tente novamente; nada do que já estava gravado foi perdido.")
      .arg(lDisk, QDir::toNativeSeparators(pPath), lFree, ByteSizeText(pNeeded));
}

qint64 DatabaseGrowthRoom(const QString& pDatabaseFile)
{
  // A 2 GB file gives about 205 MB; a 100 MB file gives the 64 MB floor.
  return std::max<qint64>(64 * CMegabyte, QFileInfo(pDatabaseFile).size() / 10);
}

QString LowDiskWarning(const QString& pDatabaseFile)
{
  const TDiskSpace lSpace = DiskSpaceOf(pDatabaseFile);
  if (!lSpace.Valid || lSpace.Total <= 0)
    return QString();
  // Silent only when at least 1 GB and at least a tenth of the disk are free: a 500 GB disk with
  // 20 GB free warns, since 20 × 10 < 500.
  if (lSpace.Available >= CGigabyte && lSpace.Available * 10 >= lSpace.Total)
    return QString();
  return QStringLiteral("ATENÇÃO! Pouco espaço no disco do banco de dados (%1): %2 livres de %3")
      .arg(lSpace.MountPoint, ByteSizeText(lSpace.Available), ByteSizeText(lSpace.Total));
}
