/*
 * Reads VaduServer.properties under the prefix "Server" into string fields at construction, and
 * turns the numeric settings into ints with their own defaults on each call.
 */
#include "config/ServerConfig.h"

TServerConfig::TServerConfig()
    : TMappedPropertiesFile(QStringLiteral("TServerConfig"), QStringLiteral("VaduServer.properties"),
                            QStringLiteral("Server"), true)
{
  Bind(QStringLiteral("Database"), &FDatabase);
  Bind(QStringLiteral("StatusBar"), &FStatusBar);
  Bind(QStringLiteral("WebSite"), &FWebSite);
  Bind(QStringLiteral("LinkContato"), &FLinkContato);
  Bind(QStringLiteral("AppName"), &FAppName);
  Bind(QStringLiteral("AppLogo"), &FAppLogo);
  Bind(QStringLiteral("DatabaseUser"), &FDatabaseUser);
  Bind(QStringLiteral("DatabasePassword"), &FDatabasePassword);
  Bind(QStringLiteral("InternetCheckUrl"), &FInternetCheckUrl);
  Bind(QStringLiteral("LocalDatabaseServer"), &FLocalDatabaseServer);
  // The numeric settings are bound as text, so an empty value can be told from "0" and each getter
  // picks its own default.
  Bind(QStringLiteral("AutoSyncMinutes"), &FAutoSyncMinutes);
  Bind(QStringLiteral("WebStatusSeconds"), &FWebStatusSeconds);
  Bind(QStringLiteral("BackupFolder"), &FBackupFolder);
  Bind(QStringLiteral("BackupKeep"), &FBackupKeep);
  Reload();
}

int TServerConfig::AutoSyncMinutes() const
{
  bool lOk = false;
  const int lMinutes = FAutoSyncMinutes.trimmed().toInt(&lOk);
  // " 15 " gives 15; "-3", "0" or "abc" give 0, which turns syncing off.
  return lOk && lMinutes > 0 ? lMinutes : 0;
}

int TServerConfig::WebStatusSeconds() const
{
  // Only an empty value takes the 60-second default; "0" reaches the parse below and returns 0.
  if (FWebStatusSeconds.trimmed().isEmpty())
    return 60;
  bool lOk = false;
  const int lSeconds = FWebStatusSeconds.trimmed().toInt(&lOk);
  return lOk && lSeconds > 0 ? lSeconds : 0;
}

int TServerConfig::BackupKeep() const
{
  bool lOk = false;
  const int lKeep = FBackupKeep.trimmed().toInt(&lOk);
  // Unlike the two getters above, a bad or non-positive value falls back to 48 here, not to 0.
  return lOk && lKeep > 0 ? lKeep : 48;
}
