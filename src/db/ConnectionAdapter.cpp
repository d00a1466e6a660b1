/*
 * Wraps one named QSqlDatabase connection and checks that it is open before each use. It tracks
 * one explicit transaction. It keeps prepared queries in a cache keyed by their SQL text. The
 * cache is emptied whenever the transaction state changes, when the connection is replaced, and
 * when it holds 64 entries. A cached query is therefore reused only within the transaction state
 * it was prepared in. Driver failures are raised through RaiseDatabaseError.
 */
#include "db/ConnectionAdapter.h"

#include "db/DatabaseException.h"
#include "db/SqlText.h"

#include <QSqlQuery>

namespace
{
// Prepared statements kept at most; beyond that the kept ones are dropped
// (filters that write ids into the text would otherwise pile up).
constexpr qsizetype CMaxPrepared = 64;
} // namespace

TConnectionAdapter::TConnectionAdapter() = default;

TConnectionAdapter::~TConnectionAdapter()
{
  // Cached queries are released before an open transaction is rolled back, so none of its
  // statements stays alive past it.
  ClearPrepared();
  if (FInTransaction && FDatabase.isOpen())
    FDatabase.rollback();
}

void TConnectionAdapter::SetConnection(const QString& pConnectionName)
{
  ClearPrepared();
  FConnectionName = pConnectionName;
  // The connection is fetched without opening it; HasConnection stays false unless it was opened
  // elsewhere.
  FDatabase = QSqlDatabase::database(pConnectionName, false);
  FInTransaction = false;
}

bool TConnectionAdapter::HasConnection() const
{
  return !FConnectionName.isEmpty() && FDatabase.isValid() && FDatabase.isOpen();
}

QSqlDatabase TConnectionAdapter::Database() const
{
  if (!HasConnection())
    throw EDatabaseError(QStringLiteral("Não há conexão com o banco de dados!"));
  return FDatabase;
}

void TConnectionAdapter::StartTransaction()
{
  // Database comes first, so a missing connection raises before the "already active" check.
  QSqlDatabase lDatabase = Database();
  if (FInTransaction)
    throw EDatabaseError(QStringLiteral("Já existe uma transação ativa!"));
  ClearPrepared();
  if (!lDatabase.transaction())
    RaiseDatabaseError(lDatabase.lastError());
  FInTransaction = true;
}

void TConnectionAdapter::Commit()
{
  EndTransaction(true);
}

void TConnectionAdapter::Rollback()
{
  EndTransaction(false);
}

void TConnectionAdapter::EndTransaction(bool pCommit)
{
  if (!FInTransaction)
    return;
  QSqlDatabase lDatabase = Database();
  ClearPrepared();
  // The flag is cleared before commit or rollback is tried. After a failing commit the adapter no
  // longer counts itself in a transaction, and a later Commit or Rollback returns at once.
  FInTransaction = false;
  if (!(pCommit ? lDatabase.commit() : lDatabase.rollback()))
    RaiseDatabaseError(lDatabase.lastError());
}

std::unique_ptr<QSqlQuery> TConnectionAdapter::NewQuery() const
{
  auto lQuery = std::make_unique<QSqlQuery>(Database());
  lQuery->setForwardOnly(true);
  return lQuery;
}

std::unique_ptr<QSqlQuery> TConnectionAdapter::NewPreparedQuery(const QString& pSql) const
{
  std::unique_ptr<QSqlQuery> lQuery = NewQuery();
  if (!lQuery->prepare(pSql))
    RaiseDatabaseError(lQuery->lastError());
  return lQuery;
}

std::shared_ptr<QSqlQuery> TConnectionAdapter::PreparedQuery(const QString& pSql)
{
  const auto lFound = FPrepared.constFind(pSql);
  if (lFound != FPrepared.constEnd())
    return *lFound;
  // When full, every entry is dropped rather than one. Queries already handed out stay alive
  // through their shared_ptr.
  if (FPrepared.size() >= CMaxPrepared)
    ClearPrepared();
  std::shared_ptr<QSqlQuery> lQuery = NewPreparedQuery(pSql);
  FPrepared.insert(pSql, lQuery);
  return lQuery;
}

void TConnectionAdapter::DropPreparedQuery(const QString& pSql)
{
  // Callers drop a query whose exec failed, so the next PreparedQuery prepares it afresh.
  FPrepared.remove(pSql);
}

void TConnectionAdapter::ClearPrepared()
{
  FPrepared.clear();
}
