/*
 * Points VADUSERVER_HOME at a temporary folder while the object lives, then restores the old value
 * or its absence. The configuration singletons are freed on both ends so they reread from the
 * current home. Files are read and written relative to that folder, and Start() gives child
 * processes the same home.
 */
#include "support/TempProgramFolder.h"

#include "config/ServerConfig.h"
#include "config/WebConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
void FreeConfigInstances()
{
  TServerConfig::FreeInstance();
  TWebConfig::FreeInstance();
}
} // namespace

TTempProgramFolder::TTempProgramFolder()
    : FOldHome(qgetenv("VADUSERVER_HOME")), FHadHome(qEnvironmentVariableIsSet("VADUSERVER_HOME"))
{
  qputenv("VADUSERVER_HOME", FDir.path().toLocal8Bit());
  // Freed after the variable changes, so the next instance reads the new folder.
  FreeConfigInstances();
}

TTempProgramFolder::~TTempProgramFolder()
{
  FreeConfigInstances();
  if (FHadHome)
    qputenv("VADUSERVER_HOME", FOldHome);
  else
    qunsetenv("VADUSERVER_HOME");
}

QString TTempProgramFolder::Path() const
{
  return FDir.path() + u'/';
}

QString TTempProgramFolder::FilePath(const QString& pName) const
{
  return Path() + pName;
}

QString TTempProgramFolder::WriteFile(const QString& pName, const QByteArray& pContent) const
{
  const QString lPath = FilePath(pName);
  QDir().mkpath(QFileInfo(lPath).absolutePath());
  QFile lFile(lPath);
  if (!lFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
    qFatal("cannot write %s", qPrintable(lPath));
  lFile.write(pContent);
  return lPath;
}

QByteArray TTempProgramFolder::ReadFile(const QString& pName) const
{
  QFile lFile(FilePath(pName));
  if (!lFile.open(QIODevice::ReadOnly))
    return QByteArray();
  return lFile.readAll();
}

QStringList TTempProgramFolder::LogMessages() const
{
  QStringList lMessages;
  const QStringList lLines =
      QString::fromUtf8(ReadFile(QStringLiteral("Logs/Logs.txt"))).split(u'\n', Qt::SkipEmptyParts);
  for (const QString& lLine : lLines)
    lMessages.append(lLine.mid(lLine.indexOf(QLatin1String("Message:")) + 8).trimmed());
  return lMessages;
}

void TTempProgramFolder::Start(QProcess& pProcess, const QString& pProgram, const QStringList& pArgs) const
{
  QProcessEnvironment lEnvironment = QProcessEnvironment::systemEnvironment();
  // The value passed on is Path(), which ends with '/', unlike the one set in this process.
  lEnvironment.insert(QStringLiteral("VADUSERVER_HOME"), Path());
  pProcess.setProcessEnvironment(lEnvironment);
  pProcess.start(pProgram, pArgs);
}
