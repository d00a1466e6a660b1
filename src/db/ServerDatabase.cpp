#include "db/ServerDatabase.h"

#include "config/ServerConfig.h"
#include "db/LocalDatabase.h"
#include "db/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QThread>

#include <atomic>
#include <memory>

namespace
{
// Qt Sql connections belong to the thread that opened them: every thread that
// works on the database (the GUI thread, a synchronisation worker) has its own.
thread_local std::unique_ptr<TServerDatabase> GServerDatabase;
thread_local std::unique_ptr<TConnectionAdapter> GServerConnection;
bool GPostRoutineAdded = false;
std::atomic_int GWorkerConnections{0};

bool IsMainThread()
{
  return QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread();
}

QString ThreadConnectionName()
{
  if (!QCoreApplication::instance() || IsMainThread())
    return QStringLiteral("ServerDatabase");
  return QStringLiteral("ServerDatabase.%1").arg(++GWorkerConnections);
}
} // namespace

TServerDatabase::TServerDatabase(const QString& pConnectionName) : FConnectionName(pConnectionName)
{
  QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FConnectionName);
}

TServerDatabase::~TServerDatabase()
{
  {
    QSqlDatabase lDatabase = QSqlDatabase::database(FConnectionName, false);
    lDatabase.close();
  }
  QSqlDatabase::removeDatabase(FConnectionName);
}

QSqlDatabase TServerDatabase::FDConnection() const
{
  return QSqlDatabase::database(FConnectionName, false);
}

void TServerDatabase::Configures()
{
  LoggedCall(this, "Configures", {}, [this] {
    try
    {
      QSqlDatabase lDatabase = FDConnection();
      lDatabase.close();
      const TServerConfig& lConfig = TServerConfig::Instance();
      // "host:path" reaches that server; a file of this machine goes through
      // its Firebird server when one runs, else through the embedded engine.
      lDatabase.setUserName(lConfig.DatabaseUser().isEmpty() ? QStringLiteral("SYSDBA")
                                                             : lConfig.DatabaseUser());
      lDatabase.setPassword(lConfig.DatabasePassword());
      if (!OpenLocalDatabase(lDatabase, lConfig.Database(), lConfig.LocalDatabaseServer()))
      {
        const QSqlError lError = lDatabase.lastError();
        throw EServerDatabaseException(lError.databaseText().isEmpty() ? lError.text()
                                                                       : lError.databaseText());
      }
    }
    catch (const EServerDatabaseException&)
    {
      throw;
    }
    catch (const std::exception&)
    {
      throw EServerDatabaseException(CurrentExceptionMessage());
    }
  });
}

TConnectionAdapter& ServerConnection()
{
  if (GServerDatabase || GServerConnection)
    return *GServerConnection;
  if (!GPostRoutineAdded && IsMainThread())
  {
    // The connection must go before the application object and its plugins.
    qAddPostRoutine(FreeServerConnection);
    GPostRoutineAdded = true;
  }
  GServerDatabase = std::make_unique<TServerDatabase>(ThreadConnectionName());
  GServerConnection = std::make_unique<TConnectionAdapter>();
  try
  {
    const TServerConfig& lConfig = TServerConfig::Instance();
    if (!lConfig.FileProblem().isEmpty())
      throw EServerDatabaseException(lConfig.FileProblem());
    if (lConfig.Database().isEmpty())
      throw EServerDatabaseException(
          QStringLiteral("Nenhum banco de dados foi configurado em Server.Database no arquivo %1!")
              .arg(lConfig.FileName()));
    GServerDatabase->Configures();
  }
  catch (...)
  {
    // Nothing is kept of a database that did not open: the next request tries
    // again (a server that stopped may be back), instead of failing for the
    // rest of the run.
    FreeServerConnection();
    throw;
  }
  GServerConnection->SetConnection(GServerDatabase->ConnectionName());
  UpgradeSchema(*GServerConnection);
  return *GServerConnection;
}

TServerDatabase* ServerDatabase()
{
  return GServerDatabase.get();
}

void FreeServerConnection()
{
  // The adapter holds a handle on the module's connection: it goes first.
  GServerConnection.reset();
  GServerDatabase.reset();
}
