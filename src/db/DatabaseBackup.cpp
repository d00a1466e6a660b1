/*
 * Makes, checks and restores backups of the Firebird database through a services-manager
 * connection, and turns engine and file failures into EBackupError messages for the operator.
 * BackupDatabase streams the service's pieces into a ".parcial" file, flushes it to disk, renames
 * it to a timestamped ".fbk" name and prunes older copies. The backups are then found again only
 * by parsing their names in BackupsIn. VerifyBackup restores a file into a temporary database,
 * validates it, counts rows over a separate QIBASE connection and drops it. RestoreBackup refuses
 * databases in use, and for a local file restores beside the target before renaming over it.
 */
#include "db/DatabaseBackup.h"

#include "common/Clock.h"
#include "common/Conversions.h"
#include "common/DiskSpace.h"
#include "common/ProgramFolder.h"
#include "config/ServerConfig.h"
#include "db/DatabaseException.h"
#include "db/firebird/FirebirdApi.h"
#include "db/firebird/FirebirdService.h"
#include "db/LocalDatabase.h"
#include "db/PendingCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
const QString CBackupSuffix = QStringLiteral(".fbk");
// An unfinished backup carries this extra suffix, so it does not end in ".fbk" and BackupsIn never
// lists it as complete.
const QString CPartialSuffix = QStringLiteral(".parcial");
// Used both to write the timestamp into a backup's name and to parse it back, so the two must stay
// the same format.
const QString CTimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

// The catalogue tables a backup is counted by, besides the movement tables.
const QStringList CCatalogueTables = {QStringLiteral("EVENTO"), QStringLiteral("INGRESSO"),
                                      QStringLiteral("FICHA"), QStringLiteral("PONTO_VENDA"),
                                      QStringLiteral("EQUIPAMENTO")};

// The file part of a database path ("host/3050:/dados/X.FDB" gives "/dados/X.FDB").
QString FilePart(const QString& pDatabase)
{
  // The empty local server is passed only to split the path; the target's Database part is all
  // that is used.
  return TFirebirdService::TargetOf(pDatabase, QString()).Database;
}

// How a client of the service's engine names a database file on it.
QString DatabaseOn(const TFirebirdService::TTarget& pTarget, const QString& pFile)
{
  // Drops the trailing "service_mgr" to keep the connection prefix: "host/3050:service_mgr" gives
  // "host/3050:", then the file is appended; a bare "service_mgr" gives just the file path.
  QString lPrefix = pTarget.ServiceManager;
  lPrefix.chop(QStringLiteral("service_mgr").size());
  return lPrefix + pFile;
}

// The system's reason for the last failed call on pFile ("No space left on device").
QString SystemError(const QFile& pFile)
{
  // errno is read before any other call can overwrite it; when it is zero the QFile's own error
  // text is used instead.
  const int lError = errno;
  return lError != 0 ? QString::fromLocal8Bit(strerror(lError)) : pFile.errorString();
}

QRegularExpression BackupNamePattern(const QString& pBase)
{
  // Matches "<base>_<date>_<time>.fbk" without regard to case, capturing the timestamp; an empty
  // base accepts backups of any database.
  return QRegularExpression(
      QStringLiteral("^%1_(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})\\.fbk$")
          .arg(pBase.isEmpty() ? QStringLiteral(".+") : QRegularExpression::escape(pBase)),
      QRegularExpression::CaseInsensitiveOption);
}

// The complete backups of the folder (of pBase's database, or of any), newest first.
QList<TBackupFile> BackupsIn(const QString& pFolder, const QString& pBase)
{
  const QRegularExpression lPattern = BackupNamePattern(pBase);
  QList<TBackupFile> lFiles;
  const QFileInfoList lEntries =
      QDir(pFolder).entryInfoList({QStringLiteral("*") + CBackupSuffix}, QDir::Files);
  for (const QFileInfo& lEntry : lEntries)
  {
    const QRegularExpressionMatch lMatch = lPattern.match(lEntry.fileName());
    if (!lMatch.hasMatch())
      continue;
    const QDateTime lMade = QDateTime::fromString(lMatch.captured(1), CTimeFormat);
    // Names whose digits do not form a real date and time, such as month 13, are skipped.
    if (lMade.isValid())
      lFiles.append({lEntry.absoluteFilePath(), lMade, lEntry.size()});
  }
  // Ordered by the time in the name, not by the file's modification time.
  std::sort(lFiles.begin(), lFiles.end(),
            [](const TBackupFile& pLeft, const TBackupFile& pRight) { return pLeft.Made > pRight.Made; });
  return lFiles;
}

void RemoveOldBackups(const QString& pFolder, const QString& pBase, int pKeep)
{
  const QList<TBackupFile> lFiles = BackupsIn(pFolder, pBase);
  // Everything from index pKeep onward goes: with pKeep 3 and five backups, the two oldest are
  // removed.
  for (qsizetype i = pKeep; i < lFiles.size(); ++i)
    QFile::remove(lFiles[i].Path);
}

// Reads a backup file in the pieces the service asks for.
class TBackupReader
{
public:
  explicit TBackupReader(const QString& pFile) : FFile(pFile)
  {
    // Failing here raises before any service is attached, so an unreadable file never reaches the
    // engine.
    if (!FFile.open(QIODevice::ReadOnly))
      throw EBackupError(
          QStringLiteral("O arquivo %1 não pôde ser lido: %2").arg(pFile, FFile.errorString()));
  }
  // Returns at most pMost bytes, and an empty array at end of file.
  QByteArray operator()(qsizetype pMost) { return FFile.read(pMost); }

private:
  QFile FFile;
};

QStringList RestoreFile(const TDatabaseAccess& pAccess, TFirebirdService::TTarget& pTarget,
                        const QString& pFile, const QString& pDatabase, bool pReplace)
{
  TBackupReader lReader(pFile);
  TFirebirdService lService =
      TFirebirdService::Attach(pTarget, pAccess.LocalServer, pAccess.User, pAccess.Password);
  // The reader must outlive the Restore call, because the lambda holds it by reference.
  return lService.Restore(pDatabase, pReplace, [&lReader](qsizetype pMost) { return lReader(pMost); });
}

// Runs pWork on a connection of its own to pDatabase; the connection is gone afterwards.
template <typename TWork>
auto WithConnection(const QString& pDatabase, const TDatabaseAccess& pAccess, TWork pWork)
{
  // A fresh UUID in the name keeps each call's connection separate in QSqlDatabase's global
  // registry.
  const QString lName = QStringLiteral("Backup.") + QUuid::createUuid().toString(QUuid::Id128);
  // Declared before lDatabase, so on any exit, a throw included, the handle is destroyed first and
  // the registration removed afterwards.
  struct TRemove
  {
    QString Name;
    ~TRemove() { QSqlDatabase::removeDatabase(Name); }
  } lRemove{lName};
  QSqlDatabase lDatabase = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), lName);
  lDatabase.setDatabaseName(pDatabase);
  lDatabase.setUserName(pAccess.User);
  lDatabase.setPassword(pAccess.Password);
  if (!lDatabase.open())
    throw EDatabaseError(lDatabase.lastError().databaseText());
  auto lResult = pWork(lDatabase);
  lDatabase.close();
  // The handle is released before removeDatabase runs, since Qt expects no live QSqlDatabase copy
  // of a connection it removes.
  lDatabase = QSqlDatabase();
  return lResult;
}

// Returns the first column of the first row; a failed statement or an empty result raises
// EDatabaseError with the engine's text.
qint64 ScalarOf(QSqlDatabase& pDatabase, const QString& pSql)
{
  QSqlQuery lQuery(pDatabase);
  if (!lQuery.exec(pSql) || !lQuery.next())
    throw EDatabaseError(lQuery.lastError().databaseText());
  return lQuery.value(0).toLongLong();
}

bool HasTable(QSqlDatabase& pDatabase, const QString& pTable)
{
  // The table name is placed in the SQL text; callers here pass only names from PendingTables and
  // CCatalogueTables.
  return ScalarOf(pDatabase,
                  QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'")
                      .arg(pTable)) > 0;
}

// Tables absent from the database are skipped, so an older schema yields fewer entries. Movement
// tables get Rows plus Pending (rows whose online field is 0); catalogue tables keep Pending at
// -1.
QList<TTableCount> CountTables(QSqlDatabase& pDatabase)
{
  QList<TTableCount> lCounts;
  for (const TPendingTable& lTable : PendingTables())
    if (HasTable(pDatabase, lTable.Table))
      lCounts.append({lTable.Table,
                      ScalarOf(pDatabase, QStringLiteral("SELECT COUNT(*) FROM %1").arg(lTable.Table)),
                      ScalarOf(pDatabase, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 0")
                                              .arg(lTable.Table, lTable.OnlineField))});
  for (const QString& lTable : CCatalogueTables)
    if (HasTable(pDatabase, lTable))
      lCounts.append({lTable, ScalarOf(pDatabase, QStringLiteral("SELECT COUNT(*) FROM %1").arg(lTable))});
  return lCounts;
}

// Whether other connections (terminals, the program, a synchronisation) are
// attached to a database; the embedded engine of another process holds it whole.
bool InUse(const QString& pDatabase, const TDatabaseAccess& pAccess)
{
  try
  {
    return WithConnection(pDatabase, pAccess, [](QSqlDatabase& pConnection) {
      return ScalarOf(pConnection, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE "
                                                  "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                                                  "MON$SYSTEM_FLAG = 0")) > 0;
    });
  }
  catch (const EDatabaseError& lError)
  {
    // A database held whole by another process's embedded engine cannot be opened; that failure
    // means in use, and any other error propagates.
    if (lError.Message().contains(QStringLiteral("opened with engine instance"), Qt::CaseInsensitive))
      return true;
    throw;
  }
}
// The same for a database that may not exist yet (a server's path).
bool InUseIfThere(const QString& pDatabase, const TDatabaseAccess& pAccess)
{
  try
  {
    return InUse(pDatabase, pAccess);
  }
  catch (const EDatabaseError&)
  {
    // Any database error, a missing file included, counts as not in use.
    return false;
  }
}

QString InUseText(const QString& pDatabase)
{
  return QStringLiteral(
             "O banco de dados %1 está em uso (terminais, o programa ou uma sincronização) e não foi "
             "alterado. Feche os terminais e o programa, pare a sincronização agendada e tente "
             "novamente.")
      .arg(pDatabase);
}

QString ExistsText(const QString& pDatabase)
{
  return QStringLiteral("O banco de dados %1 já existe e não foi alterado. Para substituí-lo, use --replace.")
      .arg(pDatabase);
}
} // namespace

TDatabaseAccess TDatabaseAccess::Configured()
{
  const TServerConfig& lConfig = TServerConfig::Instance();
  // An empty configured user falls back to SYSDBA.
  return {lConfig.Database(), lConfig.LocalDatabaseServer(),
          lConfig.DatabaseUser().isEmpty() ? QStringLiteral("SYSDBA") : lConfig.DatabaseUser(),
          lConfig.DatabasePassword()};
}

QString ConfiguredBackupFolder()
{
  const TServerConfig& lConfig = TServerConfig::Instance();
  if (!lConfig.BackupFolder().isEmpty())
    return lConfig.BackupFolder();
  // When the database is on another machine or none is set, there is no local folder beside it, so
  // the program folder is used.
  const QString lBeside = NamesDatabaseServer(lConfig.Database()) || lConfig.Database().isEmpty()
                              ? ProgramFolder()
                              : QFileInfo(lConfig.Database()).absolutePath();
  return QDir(lBeside).filePath(QStringLiteral("CopiasSeguranca"));
}

QString BackupFileName(const QString& pDatabase, const QDateTime& pWhen)
{
  // Only the last suffix is dropped: "host/3050:/dados/X.FDB" at that time gives
  // "X_2026-12-13_17-40-05.fbk".
  return QFileInfo(FilePart(pDatabase)).completeBaseName() + u'_' + pWhen.toString(CTimeFormat) +
         CBackupSuffix;
}

TBackupFile LastBackup(const QString& pFolder)
{
  const QList<TBackupFile> lFiles = BackupsIn(pFolder, QString());
  return lFiles.isEmpty() ? TBackupFile() : lFiles.first();
}

QString BackupDatabase(const TDatabaseAccess& pAccess, const QString& pFolder, bool pCreateFolder, int pKeep)
{
  if (pAccess.Database.isEmpty())
    throw EBackupError(QStringLiteral("Nenhum banco de dados foi configurado em Server.Database!"));
  const QDir lFolder(pFolder);
  // mkpath is attempted only when pCreateFolder is set; otherwise a missing folder is an error.
  if (!lFolder.exists() && !(pCreateFolder && QDir().mkpath(pFolder)))
    throw EBackupError(
        QStringLiteral("A pasta das cópias de segurança %1 não existe. Confira Server.BackupFolder (ou --to) "
                       "e se o disco ou o pendrive está conectado.")
            .arg(pFolder));
  const QString lFinal = lFolder.absoluteFilePath(BackupFileName(pAccess.Database, Now()));
  // Unbuffered: a write that does not fit fails at once with the system's reason.
  QFile lFile(lFinal + CPartialSuffix);
  // Truncate overwrites a partial file left by an earlier failed run with the same name.
  if (!lFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    throw EBackupError(QStringLiteral("A pasta das cópias de segurança %1 não aceita gravação: %2")
                           .arg(pFolder, lFile.errorString()));

  // Drops the last two underscore-separated parts, date and time: "MY_DB_2026-12-13_17-40-05"
  // gives "MY_DB", so underscores inside the base survive.
  const QString lBase = QFileInfo(lFinal).completeBaseName().section(u'_', 0, -3);
  // Size of the newest earlier backup of this database, or 0 when there is none; the partial file
  // does not match, so it is never counted.
  const qint64 lPrevious = BackupsIn(pFolder, lBase).value(0).Size;
  qint64 lWritten = 0;
  auto lRemovePartial = [&lFile] {
    lFile.close();
    QFile::remove(lFile.fileName());
  };
  try
  {
    TFirebirdService::TTarget lTarget = TFirebirdService::TargetOf(pAccess.Database, pAccess.LocalServer);
    TFirebirdService lService =
        TFirebirdService::Attach(lTarget, pAccess.LocalServer, pAccess.User, pAccess.Password);
    lService.Backup(lTarget.Database, [&](const QByteArray& pPiece) {
      // A short write throws from inside the callback, which ends the service's backup at that
      // piece.
      if (lFile.write(pPiece) != pPiece.size())
        throw EBackupError(SystemError(lFile));
      lWritten += pPiece.size();
    });
    // The copy counts only once it is on the disk.
    if (::fsync(lFile.handle()) != 0)
      throw EBackupError(SystemError(lFile));
    lFile.close();
  }
  catch (const Exception& lError)
  {
    lRemovePartial();
    if (IsDiskFullMessage(lError.Message()))
      throw EBackupError(DiskFullText(lFinal, std::max(lPrevious, lWritten) * 11 / 10 + 1024 * 1024));
    // An EBackupError here came from writing the local file, so the message names the folder; any
    // other error came from the service or the engine.
    if (dynamic_cast<const EBackupError*>(&lError))
      throw EBackupError(QStringLiteral("A cópia de segurança não pôde ser gravada em %1: %2")
                             .arg(pFolder, lError.Message()));
    throw EBackupError(QStringLiteral("A cópia de segurança não pôde ser feita: %1").arg(lError.Message()));
  }
  // Renamed only after fsync and close, so the ".fbk" name appears only for a whole file.
  if (std::rename(QFile::encodeName(lFile.fileName()).constData(), QFile::encodeName(lFinal).constData()) !=
      0)
  {
    lRemovePartial();
    throw EBackupError(QStringLiteral("A cópia de segurança não pôde ser gravada em %1.").arg(lFinal));
  }
  // Pruning runs after the new file has its name, so it is counted among the pKeep kept.
  RemoveOldBackups(pFolder, lBase, pKeep);
  return lFinal;
}

QList<TTableCount> VerifyBackup(const TDatabaseAccess& pAccess, const QString& pFile)
{
  if (!QFileInfo(pFile).isFile())
    throw EBackupError(QStringLiteral("O arquivo %1 não existe.").arg(pFile));
  TFirebirdService::TTarget lTarget = TFirebirdService::TargetOf(pAccess.Database, pAccess.LocalServer);
  // A UUID makes the temporary database's name unique in the system's temporary folder.
  const QString lTemporary = QDir(QDir::tempPath())
                                 .absoluteFilePath(QStringLiteral("vaduserver-verificacao-%1.fdb")
                                                       .arg(QUuid::createUuid().toString(QUuid::Id128)));
  try
  {
    // pReplace is false, so the restore never overwrites an existing file. Only engine errors mean
    // a damaged backup; an unreadable file raises EBackupError from the reader instead.
    RestoreFile(pAccess, lTarget, pFile, lTemporary, false);
  }
  catch (const EDatabaseError& lError)
  {
    QFile::remove(lTemporary);
    throw EBackupDamaged(QStringLiteral("O arquivo %1 não é uma cópia de segurança íntegra: ele não pôde ser "
                                        "restaurado (%2).")
                             .arg(pFile, lError.Message()));
  }
  // lDrop is built only after a successful restore, and drops the temporary database on every
  // later exit, including validation or counting failures.
  const QString lDatabase = DatabaseOn(lTarget, lTemporary);
  struct TDrop
  {
    QString Database;
    const TDatabaseAccess& Access;
    ~TDrop() { DropDatabaseFile(Database, Access.User, Access.Password); }
  } lDrop{lDatabase, pAccess};

  QStringList lErrors;
  {
    // The block releases the service connection before the row-counting connection is opened.
    TFirebirdService lService(lTarget.ServiceManager, pAccess.User, pAccess.Password);
    // Keeps lines mentioning errors whose count is not zero: a line ending "errors 0" is skipped,
    // one ending "3" is kept.
    for (const QString& lLine : lService.Validate(lTemporary))
      if (lLine.contains(QStringLiteral("error"), Qt::CaseInsensitive) && !lLine.trimmed().endsWith(u'0'))
        lErrors.append(lLine.trimmed());
  }
  if (!lErrors.isEmpty())
    throw EBackupDamaged(QStringLiteral("O arquivo %1 foi restaurado, mas o banco resultante tem erros: %2")
                             .arg(pFile, lErrors.join(QStringLiteral("; "))));
  return WithConnection(lDatabase, pAccess,
                        [](QSqlDatabase& pConnection) { return CountTables(pConnection); });
}

void RestoreBackup(const TDatabaseAccess& pAccess, const QString& pFile, const QString& pTarget,
                   bool pReplace)
{
  if (!QFileInfo(pFile).isFile())
    throw EBackupError(QStringLiteral("O arquivo %1 não existe.").arg(pFile));
  TFirebirdService::TTarget lTarget = TFirebirdService::TargetOf(pTarget, pAccess.LocalServer);
  // Existence is checked only for a file on this machine; for a server path, the server reports it
  // during the restore.
  const bool lLocal = !NamesDatabaseServer(pTarget);
  const bool lExists = lLocal && QFileInfo::exists(lTarget.Database);
  if (lExists && !pReplace)
    throw EBackupError(ExistsText(pTarget));
  try
  {
    if (!lLocal)
    {
      // Another machine's file: the server says whether it exists or is in use.
      if (pReplace && InUseIfThere(pTarget, pAccess))
        throw EBackupError(InUseText(pTarget));
      RestoreFile(pAccess, lTarget, pFile, lTarget.Database, pReplace);
      return;
    }
    if (lExists)
    {
      // Reached the way the program reaches it: through the local server when it runs.
      TFirebirdService::TTarget lProbe = lTarget;
      // Attach gets a copy of the target, so the probe's path leaves lTarget as it was for the
      // restore below.
      TFirebirdService::Attach(lProbe, pAccess.LocalServer, pAccess.User, pAccess.Password);
      if (InUse(DatabaseOn(lProbe, lProbe.Database), pAccess))
        throw EBackupError(InUseText(pTarget));
    }
    // Restored beside the database first: a failure leaves the database as it was.
    const QString lNew = lTarget.Database + QStringLiteral(".restaurando");
    // A leftover from an earlier failed restore is removed, since the restore below does not
    // replace.
    QFile::remove(lNew);
    RestoreFile(pAccess, lTarget, pFile, lNew, false);
    // If the rename fails, the restored copy stays at lNew and the message names both paths.
    if (std::rename(QFile::encodeName(lNew).constData(), QFile::encodeName(lTarget.Database).constData()) !=
        0)
      throw EBackupError(QStringLiteral("O banco restaurado ficou em %1 e não pôde substituir %2: %3")
                             .arg(lNew, lTarget.Database, QString::fromLocal8Bit(strerror(errno))));
  }
  catch (const EDatabaseError& lError)
  {
    if (IsDiskFullMessage(lError.Message()))
      throw EBackupError(DiskFullText(lTarget.Database, QFileInfo(pFile).size() * 2));
    // Engine messages are matched by text to give the operator the same sentences as the checks
    // made before the restore.
    if (lError.Message().contains(QStringLiteral("already exists"), Qt::CaseInsensitive))
      throw EBackupError(ExistsText(pTarget));
    if (lError.Message().contains(QStringLiteral("might be in use"), Qt::CaseInsensitive))
      throw EBackupError(InUseText(pTarget));
    throw EBackupError(
        QStringLiteral("O banco de dados não pôde ser restaurado de %1: %2").arg(pFile, lError.Message()));
  }
}

QString LastBackupText(const TBackupFile& pBackup)
{
  // LastBackup returns a TBackupFile with an invalid time when the folder has no backups.
  if (!pBackup.Made.isValid())
    return QStringLiteral("Nenhuma cópia de segurança foi feita");
  return QStringLiteral("Última cópia de segurança: ") + DateTimeToText(pBackup.Made);
}

bool BackupIsOld(const TBackupFile& pBackup, const QDateTime& pNow)
{
  // Strictly over an hour: made at 17:00:00 and checked at 18:00:01 gives 3601 seconds, so it is
  // old; at 18:00:00 it is not.
  return !pBackup.Made.isValid() || pBackup.Made.secsTo(pNow) > 3600;
}
