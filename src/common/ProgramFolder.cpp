/*
 * Finds the folder where the program keeps its files, taken from VADUSERVER_HOME or from the
 * running executable's folder, and builds paths inside it.
 */
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace
{
QString ExecutableFolder()
{
  // /proc/self/exe works before (and without) a QCoreApplication.
  QFileInfo lExe(QStringLiteral("/proc/self/exe"));
  // Resolves the link to the executable's own path and keeps its folder.
  return QFileInfo(lExe.symLinkTarget()).absolutePath();
}
} // namespace

QString ProgramFolder()
{
  QString lFolder = qEnvironmentVariable("VADUSERVER_HOME");
  if (lFolder.isEmpty())
    lFolder = ExecutableFolder();
  // A relative VADUSERVER_HOME is resolved against the current working directory on every call.
  lFolder = QDir(lFolder).absolutePath();
  if (!lFolder.endsWith(u'/'))
    lFolder += u'/';
  return lFolder;
}

QString ProgramPath(const QString& pName)
{
  // pName is appended as given, so it should be relative; the folder already ends with '/'.
  return ProgramFolder() + pName;
}
