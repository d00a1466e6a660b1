#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class QSqlQuery;

// The data access operations on one database connection (a QSqlDatabase of the
// QIBASE driver, held by name). Outside an explicit transaction every statement
// and every posted row is committed at once; StartTransaction, Commit and
// Rollback act on the connection and do not nest. Until SetConnection gives it
// an open connection, every use raises EDatabaseError.
//
// Used on one thread, the one whose connection it holds. It does not own the
// QSqlDatabase.
class TConnectionAdapter
{
public:
  TConnectionAdapter();
  ~TConnectionAdapter();

  TConnectionAdapter(const TConnectionAdapter&) = delete;
  TConnectionAdapter& operator=(const TConnectionAdapter&) = delete;

  void SetConnection(const QString& pConnectionName);
  bool HasConnection() const;
  // The open connection; raises EDatabaseError when there is none.
  QSqlDatabase Database() const;

  // Raises EDatabaseError when a transaction is already active.
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const { return FInTransaction; }

  // For the data access classes: a new query on the connection, and a
  // prepared statement kept for repeated use until the transaction state
  // changes (prepared statements cannot outlive their transaction).
  std::unique_ptr<QSqlQuery> NewQuery() const;
  // A new query prepared with pSql; raises EDatabaseError when the engine
  // refuses the statement.
  std::unique_ptr<QSqlQuery> NewPreparedQuery(const QString& pSql) const;
  std::shared_ptr<QSqlQuery> PreparedQuery(const QString& pSql);
  void DropPreparedQuery(const QString& pSql);

private:
  void EndTransaction(bool pCommit);
  void ClearPrepared();

  QString FConnectionName;
  QSqlDatabase FDatabase;
  bool FInTransaction = false;
  QHash<QString, std::shared_ptr<QSqlQuery>> FPrepared;
};
