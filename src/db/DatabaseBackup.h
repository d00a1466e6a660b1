#pragma once

#include "common/Exception.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Backups of the local database with Firebird's gbak, run by the services
// manager of the server that holds the database (the embedded engine's for a
// file without a server): online, through a snapshot, so no terminal waits on
// a backup and a backup never waits on a terminal. The file travels through
// the service connection and is written by this program. Messages are
// Portuguese sentences for the operator.

// A backup, a folder or a restore that cannot be done: the message says why.
VADU_DECLARE_EXCEPTION(EBackupError, Exception)
// A backup file that does not restore into a sound database.
VADU_DECLARE_EXCEPTION(EBackupDamaged, EBackupError)

// How the database is reached (the configured settings by default).
struct TDatabaseAccess
{
  QString Database;    // "Server.Database" as written
  QString LocalServer; // the server of this machine tried first; "" embedded only
  QString User;
  QString Password;

  static TDatabaseAccess Configured();
};

// The folder the backups go to when none is given: Server.BackupFolder, or
// "CopiasSeguranca" beside the database file (in the program folder when the
// database is on another machine).
QString ConfiguredBackupFolder();

// The file name of a backup of pDatabase made at pWhen:
// "VADUSERVER_2026-12-13_17-40-05.fbk".
QString BackupFileName(const QString& pDatabase, const QDateTime& pWhen);

// The newest complete backup in pFolder, invalid when none.
struct TBackupFile
{
  QString Path;
  QDateTime Made;
  qint64 Size = 0;
};
TBackupFile LastBackup(const QString& pFolder);

// Writes a backup of pAccess's database into pFolder and returns its path.
// The folder must exist, unless pCreateFolder. The file gets its name only
// when complete; then all but the newest pKeep backups are removed. A full
// disk names the disk and the space needed; the partial file is removed.
QString BackupDatabase(const TDatabaseAccess& pAccess, const QString& pFolder, bool pCreateFolder, int pKeep);

// The rows and the pending rows (offline, still to be sent) of one table.
struct TTableCount
{
  QString Table;
  qint64 Rows = 0;
  qint64 Pending = -1; // -1: a table without pending rows (the catalogue)
};

// Restores pFile into a temporary database on pAccess's server, validates it
// (gfix -v -full) and counts its rows; the temporary database is dropped.
// Raises EBackupDamaged with the reason when the file is not sound.
QList<TTableCount> VerifyBackup(const TDatabaseAccess& pAccess, const QString& pFile);

// Brings pFile back as the database pTarget (a file, or "host:path"). An
// existing database is replaced only with pReplace, and never while other
// connections (terminals, the program) are attached to it; a file of this
// machine is restored beside it first and takes its place only when whole.
void RestoreBackup(const TDatabaseAccess& pAccess, const QString& pFile, const QString& pTarget,
                   bool pReplace);

// "Última cópia de segurança: 13/12/2026 17:40:05" or "Nenhuma cópia de
// segurança foi feita", for the status bar, status and the closing report.
QString LastBackupText(const TBackupFile& pBackup);
// True when there is no backup or the newest is more than an hour old at pNow.
bool BackupIsOld(const TBackupFile& pBackup, const QDateTime& pNow);
