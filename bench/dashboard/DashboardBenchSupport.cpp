/*
 * Shared helpers for the dashboard benchmarks: one stream on standard output, statement execution
 * that aborts the run on error, and elapsed seconds from nanoseconds. TBenchDatabase points
 * VADUSERVER_HOME at a temporary folder, writes a configuration naming BENCH.FDB there, and
 * creates that base database.
 */
#include "DashboardBenchSupport.h"

#include "db/schema/DatabaseCreator.h"

#include <QFile>
#include <QSqlError>

QTextStream& Out()
{
  static QTextStream lOut(stdout);
  return lOut;
}

void Exec(QSqlQuery& pQuery, const QString& pSql)
{
  if (!(pSql.isEmpty() ? pQuery.exec() : pQuery.exec(pSql)))
    qFatal("%s", qPrintable(pQuery.lastError().text()));
}

double Seconds(const QElapsedTimer& pTimer)
{
  return static_cast<double>(pTimer.nsecsElapsed()) / 1e9;
}

TBenchDatabase::TBenchDatabase()
{
  // The variable is set before the configuration and the database exist, and before anything opens
  // the connection.
  qputenv("VADUSERVER_HOME", FFolder.path().toLocal8Bit());
  const QString lDatabase = FilePath(QStringLiteral("BENCH.FDB"));
  QFile lProperties(FilePath(QStringLiteral("VaduServer.properties")));
  if (!lProperties.open(QIODevice::WriteOnly) ||
      lProperties.write(
          QStringLiteral("Server.Database=%1\r\nServer.DatabaseUser=SYSDBA\r\n").arg(lDatabase).toUtf8()) < 0)
    qFatal("%s", qPrintable(lProperties.errorString()));
  lProperties.close();
  CreateBaseDatabase(lDatabase, QStringLiteral("SYSDBA"), QString(), false);
}
