/*
 * Keeps the dashboard's last period and view layouts in a folder inside the program folder. Every
 * path is built through DashboardSessionFolder, which creates the folder when it is missing, so
 * even loading the period can create it. The period is stored as one INI group holding two texts.
 */
#include "dashboard/DashboardSession.h"

#include "common/ProgramFolder.h"
#include "dashboard/DashboardListLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace
{
const QString CPeriodGroup = QStringLiteral("Periodo");

QString PeriodFile()
{
  return DashboardSessionFolder() + QStringLiteral("Dashboard.ini");
}
} // namespace

QString DashboardSessionFolder()
{
  const QString lFolder = ProgramPath(QStringLiteral("Dashboard/"));
  // Set after creating it: the creation's mode passes through the umask.
  if (!QFileInfo::exists(lFolder) && QDir().mkdir(lFolder))
    QFile::setPermissions(lFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                       QFile::ExeOther);
  return lFolder;
}

QString DashboardSessionFile(const QString& pName, const QString& pExtension)
{
  return DashboardSessionFolder() + pName + u'.' + pExtension;
}

void SaveDashboardPeriod(const QString& pInicial, const QString& pFinal)
{
  QSettings lSettings(PeriodFile(), QSettings::IniFormat);
  lSettings.beginGroup(CPeriodGroup);
  lSettings.setValue(QStringLiteral("Inicial"), pInicial.trimmed());
  lSettings.setValue(QStringLiteral("Final"), pFinal.trimmed());
  lSettings.endGroup();
  // sync writes the file now, so a write failure shows up in status() here and becomes an
  // exception instead of being lost.
  lSettings.sync();
  if (lSettings.status() != QSettings::NoError)
    throw EDashboardLayoutException(
        QStringLiteral("Não foi possível gravar o período em %1!").arg(lSettings.fileName()));
}

TDashboardPeriod LoadDashboardPeriod()
{
  // A missing file is checked as two empty texts, so it gives the same result as an empty stored
  // period.
  if (!QFileInfo::exists(PeriodFile()))
    return CheckDashboardPeriod(QString(), QString());
  QSettings lSettings(PeriodFile(), QSettings::IniFormat);
  lSettings.beginGroup(CPeriodGroup);
  return CheckDashboardPeriod(lSettings.value(QStringLiteral("Inicial")).toString(),
                              lSettings.value(QStringLiteral("Final")).toString());
}
