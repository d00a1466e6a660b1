/*
 * Formats the four version parts from GetFileVersion as text. The text is either plain for the
 * given path or captioned for a file looked up by name beside the executable.
 */
#include "views/FileVersion.h"

#include "views/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace
{
QString VersionText(const QString& pFileName, const QString& pFormat)
{
  TFileVersion lVersion;
  GetFileVersion(pFileName, lVersion);
  return pFormat.arg(lVersion.Major).arg(lVersion.Minor).arg(lVersion.Release).arg(lVersion.Build);
}
} // namespace

QString ExecutableVersion(const QString& pFileName)
{
  return VersionText(pFileName, QStringLiteral("%1.%2.%3.%4"));
}

QString ExecutableVersionCaption(const QString& pFileName)
{
  const QString lName = QFileInfo(pFileName).fileName();
  QString lPath = QDir(QCoreApplication::applicationDirPath()).filePath(lName);
  // The current folder is tried only when the file is absent beside the executable. That path is
  // used even if it does not exist either.
  if (!QFileInfo::exists(lPath))
    lPath = QDir::current().filePath(lName);
  return VersionText(lPath, QStringLiteral("Versão: %1.%2.%3.%4"));
}
