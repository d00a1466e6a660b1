#pragma once

#include "config/MappedPropertiesFile.h"

// VaduServer.properties, prefix "Server": the local settings. Read-only; the
// instance is created on first use and not reloaded during a run.
class TServerConfig final : public TMappedPropertiesFile
{
public:
  static TServerConfig& Instance() { return TConfigInstance<TServerConfig>::Get(); }
  // Drops the instance so the next Instance() reads the file again (tests).
  static void FreeInstance() { TConfigInstance<TServerConfig>::Free(); }

  const QString& Database() const { return FDatabase; }
  const QString& StatusBar() const { return FStatusBar; }
  const QString& WebSite() const { return FWebSite; }
  const QString& LinkContato() const { return FLinkContato; }
  const QString& AppName() const { return FAppName; }
  const QString& AppLogo() const { return FAppLogo; }
  // User and password of the database; an empty user means SYSDBA.
  const QString& DatabaseUser() const { return FDatabaseUser; }
  const QString& DatabasePassword() const { return FDatabasePassword; }
  // The Firebird server of this machine through which a database path
  // without host is opened first: "localhost" when empty; "-" opens such a
  // path through the embedded engine only.
  QString LocalDatabaseServer() const
  {
    if (FLocalDatabaseServer.isEmpty())
      return QStringLiteral("localhost");
    return FLocalDatabaseServer == QStringLiteral("-") ? QString() : FLocalDatabaseServer;
  }
  // The address the internet check tries.
  const QString& InternetCheckUrl() const { return FInternetCheckUrl; }
  // Minutes between two automatic synchronisations of the desktop program;
  // 0 (also empty or not a number) turns them off.
  int AutoSyncMinutes() const;
  // Seconds between two checks of the status bar's web system strip; 60 when
  // empty, 0 (or not a number) turns the checks off.
  int WebStatusSeconds() const;
  // The folder of the database's backups as written; empty means the folder
  // "CopiasSeguranca" beside the database.
  const QString& BackupFolder() const { return FBackupFolder; }
  // How many backups the folder keeps: 48 when empty, not a number or below 1.
  int BackupKeep() const;

private:
  friend class TConfigInstance<TServerConfig>;
  TServerConfig();

  QString FDatabase;
  QString FStatusBar;
  QString FWebSite;
  QString FLinkContato;
  QString FAppName;
  QString FAppLogo;
  QString FDatabaseUser;
  QString FDatabasePassword;
  QString FInternetCheckUrl;
  QString FLocalDatabaseServer;
  QString FAutoSyncMinutes;
  QString FWebStatusSeconds;
  QString FBackupFolder;
  QString FBackupKeep;
};
