#pragma once

#include "db/DatabaseException.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <ibase.h>

#include <memory>

class TConnectionAdapter;

// Internal to the db layer (db/firebird): no other folder of src/ includes it.

// Whether a transaction may write. A read-only one commits without a write to
// the disk, which a transaction that may write costs even when it wrote
// nothing.
enum class TSyncAccess
{
  saReadWrite,
  saReadOnly
};

// Read committed (the newest committed version of each row), no wait: a row a
// terminal holds is answered at once with a lock conflict.
QByteArray ReadCommittedNoWaitParameters(TSyncAccess pAccess = TSyncAccess::saReadWrite);

// A transaction of the synchronisation's own on the attachment of a connection
// (the Qt driver cannot start one with these parameters): read committed and
// no wait, so that the synchronisation never waits on a terminal nor makes a
// terminal fail, and marked with the context variable CSincronizacaoContext,
// so that the database's change capture tells the synchronisation's writes
// from the terminals'. Rolled back when destroyed uncommitted. Used on the
// connection's thread; raises EDatabaseError.
class TSyncTransaction
{
public:
  static constexpr const char* CSincronizacaoContext = "VADU_SINCRONIZACAO";

  explicit TSyncTransaction(TConnectionAdapter& pConnection, TSyncAccess pAccess = TSyncAccess::saReadWrite);
  // On an attachment of the caller's own, which outlives the transaction.
  explicit TSyncTransaction(isc_db_handle pAttachment, TSyncAccess pAccess = TSyncAccess::saReadWrite);
  ~TSyncTransaction();

  TSyncTransaction(const TSyncTransaction&) = delete;
  TSyncTransaction& operator=(const TSyncTransaction&) = delete;

  void Commit();
  void Rollback();

private:
  friend class TSyncStatement;
  struct THandles;
  std::unique_ptr<THandles> FHandles;
};

// A statement prepared once on a connection's attachment and executed in any
// TSyncTransaction of it with values bound in marker order ('?'). A value is
// taken for its marker as a dataset's field takes it (StoredValue in
// db/FieldValue): money from a TMoney, a double, a decimal text or a whole
// number of units (12 is 12.00, never 12 cents); texts keep what
// Windows-1252 holds and are sent in the marker's character set;
// date-times to the millisecond; a null or empty value as NULL. Execute
// returns the output row of an EXECUTE BLOCK ... RETURNS that suspends once,
// each value as a dataset's field gives it (money as its double, texts decoded
// by their column's character set), empty for other statements. A lock conflict raises ERegistroOcupado (the
// statement's own changes are undone, the transaction goes on); other failures raise EDatabaseError.
class TSyncStatement
{
public:
  TSyncStatement(TSyncTransaction& pTransaction, const QString& pSql);
  ~TSyncStatement();

  TSyncStatement(const TSyncStatement&) = delete;
  TSyncStatement& operator=(const TSyncStatement&) = delete;

  QVariantList Execute(TSyncTransaction& pTransaction, const QVariantList& pValues);
  int ParameterCount() const;

private:
  struct TState;
  std::unique_ptr<TState> FState;
};
