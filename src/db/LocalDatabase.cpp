/*
 * Decides whether a path names a server or a local file, and opens local files through the local
 * server first, falling back to the embedded engine.
 */
#include "db/LocalDatabase.h"

#include <QFileInfo>
#include <QSqlError>

bool NoDatabaseServerAnswered(const QString& pMessage)
{
  return pMessage.contains(QStringLiteral("Unable to complete network request"), Qt::CaseInsensitive) ||
         pMessage.contains(QStringLiteral("Connection refused"), Qt::CaseInsensitive);
}

bool NamesDatabaseServer(const QString& pPath)
{
  if (pPath.contains(QStringLiteral("://")))
    return true;
  const qsizetype lColon = pPath.indexOf(u':');
  if (lColon <= 0)
    return false;
  const QString lHost = pPath.left(lColon);
  // "C:\dados\BANCO.FDB" is a drive, "/dados/a:b.fdb" and "./a:b.fdb" are files.
  if (lHost.size() == 1 && pPath.size() > 2 && (pPath[2] == u'\\' || pPath[2] == u'/'))
    return false;
  // Otherwise the text before the colon is a host unless it starts a path: "srv:/db.fdb" names
  // server srv.
  return !lHost.startsWith(u'/') && !lHost.startsWith(u'.');
}

bool OpenLocalDatabase(QSqlDatabase& pDatabase, const QString& pPath, const QString& pLocalServer)
{
  pDatabase.close();
  if (!pLocalServer.isEmpty() && !pPath.isEmpty() && !NamesDatabaseServer(pPath))
  {
    pDatabase.setDatabaseName(pLocalServer + u':' + QFileInfo(pPath).absoluteFilePath());
    if (pDatabase.open())
      return true;
    const QSqlError lError = pDatabase.lastError();
    // Only a server that did not answer leads on to the embedded open; any other refusal returns
    // false with its error.
    if (!NoDatabaseServerAnswered(lError.databaseText() + u' ' + lError.driverText()))
      return false;
  }
  pDatabase.setDatabaseName(pPath);
  return pDatabase.open();
}
