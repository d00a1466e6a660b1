#pragma once

#include "db/ConnectionAdapter.h"
#include "db/DatabaseException.h"
#include "logging/Interception.h"

#include <QSqlDatabase>
#include <QString>

// The base of the program's database data modules: woven into the logging
// aspect for its whole life.
class TVaduBaseDatabase : public TWovenObject
{
public:
  QString ClassName() const override { return QStringLiteral("TVaduBaseDatabase"); }
};

// Holds one thread's connection to the local database (a QIBASE connection
// named ConnectionName()). Configures points it at the file of "Server.Database"
// with the configured user and password and opens it: a path without host
// opens the file through the embedded engine, "host:path" or
// "host/port:path" reaches a Firebird server. Configures raises
// EServerDatabaseException with the driver's message on any failure and is
// logged through the aspect. Used on the thread that created it.
class TServerDatabase : public TVaduBaseDatabase
{
public:
  explicit TServerDatabase(const QString& pConnectionName = QStringLiteral("ServerDatabase"));
  ~TServerDatabase() override;

  QString ClassName() const override { return QStringLiteral("TServerDatabase"); }
  const QString& ConnectionName() const { return FConnectionName; }
  QSqlDatabase FDConnection() const;

  virtual void Configures();

private:
  QString FConnectionName;
};

// The connection adapter of the calling thread (the GUI thread's is the
// process's; a worker thread gets one of its own and frees it with
// FreeServerConnection before it ends). The first call creates the data
// module and the adapter, configures and opens the configured database, hands
// the connection to the adapter and brings the schema up to date. When the
// database does not open (or no path is configured) the failure reaches the
// caller and nothing is kept, so the next call tries again; once it opened,
// every later call returns the same adapter at once (also after a failed
// upgrade statement: the connection stays usable).
TConnectionAdapter& ServerConnection();
// The calling thread's data module, or nullptr before its first ServerConnection().
TServerDatabase* ServerDatabase();
// Drops the calling thread's data module and adapter so that the next
// ServerConnection() starts again (tests, the end of a worker, the end of the
// process).
void FreeServerConnection();
