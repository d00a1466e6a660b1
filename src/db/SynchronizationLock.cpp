#include "db/SynchronizationLock.h"

#include "config/ServerConfig.h"
#include "db/FirebirdStatus.h"
#include "db/ServerDatabase.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QThread>

namespace
{
// The row the lock is held on; it never carries an event's data.
constexpr auto CLockRow = "SIN_EVE_ID = 0 AND SIN_TIPO = 'Trava'";

bool HasCode(const ISC_STATUS* pStatus, ISC_STATUS pCode)
{
  for (const ISC_STATUS* lItem = pStatus; *lItem != isc_arg_end;)
  {
    const ISC_STATUS lKind = *lItem++;
    const ISC_STATUS lValue = *lItem++;
    if (lKind == isc_arg_gds && lValue == pCode)
      return true;
    if (lKind == isc_arg_cstring)
      ++lItem;
  }
  return false;
}

// The row is held by another transaction that did not end in time.
bool IsLockConflict(const ISC_STATUS* pStatus)
{
  return HasCode(pStatus, isc_lock_timeout) || HasCode(pStatus, isc_lock_conflict) ||
         HasCode(pStatus, isc_deadlock) || HasCode(pStatus, isc_update_conflict);
}

// The embedded engine of another process has the file open (it opens files
// exclusively): nothing can reach the database until that program ends.
bool IsFileHeldByAnotherProcess(const ISC_STATUS* pStatus)
{
  return HasCode(pStatus, isc_already_opened) || HasCode(pStatus, isc_instance_conflict);
}

void AppendText(QByteArray& pDpb, char pTag, const QByteArray& pValue)
{
  pDpb.append(pTag);
  pDpb.append(char(qMin<qsizetype>(pValue.size(), 255)));
  pDpb.append(pValue.left(255));
}

// Read committed, so that a lock released by its holder's rollback is seen at
// once; no wait, the caller retries until its deadline.
QByteArray TransactionParameters()
{
  QByteArray lTpb;
  lTpb.append(char(isc_tpb_version3));
  lTpb.append(char(isc_tpb_write));
  lTpb.append(char(isc_tpb_read_committed));
  lTpb.append(char(isc_tpb_rec_version));
  lTpb.append(char(isc_tpb_nowait));
  return lTpb;
}

[[noreturn]] void RaiseEmAndamento()
{
  throw ESincronizacaoEmAndamento(SincronizacaoEmAndamentoText());
}
} // namespace

struct TSynchronizationLock::THandles
{
  isc_db_handle Database = 0;
  isc_tr_handle Transaction = 0;

  ~THandles()
  {
    ISC_STATUS_ARRAY lStatus;
    // Rolling back ends the update that holds the row: the lock is free.
    if (Transaction)
      isc_rollback_transaction(lStatus, &Transaction);
    if (Database)
      isc_detach_database(lStatus, &Database);
  }

  void Execute(const QByteArray& pTpb, const char* pSql, bool pKeepOpen)
  {
    ISC_STATUS_ARRAY lStatus;
    isc_tr_handle lTransaction = 0;
    isc_start_transaction(lStatus, &lTransaction, 1, &Database, short(pTpb.size()), pTpb.constData());
    if (FirebirdFailed(lStatus))
      throw EDatabaseError(FirebirdStatusMessage(lStatus));
    isc_dsql_execute_immediate(lStatus, &Database, &lTransaction, 0, pSql, SQL_DIALECT_V6, nullptr);
    if (FirebirdFailed(lStatus))
    {
      ISC_STATUS_ARRAY lIgnored;
      const bool lConflict = IsLockConflict(lStatus);
      const QString lMessage = FirebirdStatusMessage(lStatus);
      isc_rollback_transaction(lIgnored, &lTransaction);
      if (lConflict)
        RaiseEmAndamento();
      throw EDatabaseError(lMessage);
    }
    if (pKeepOpen)
    {
      Transaction = lTransaction;
      return;
    }
    isc_commit_transaction(lStatus, &lTransaction);
    if (FirebirdFailed(lStatus))
    {
      ISC_STATUS_ARRAY lIgnored;
      isc_rollback_transaction(lIgnored, &lTransaction);
      if (!IsLockConflict(lStatus))
        throw EDatabaseError(FirebirdStatusMessage(lStatus));
    }
  }
};

QString SincronizacaoEmAndamentoText()
{
  return QStringLiteral("Já existe uma sincronização em andamento para este banco de dados.");
}

TSynchronizationLock::TSynchronizationLock(std::chrono::milliseconds pWait, const QString& pDatabase)
    : FHandles(std::make_unique<THandles>())
{
  const TServerConfig& lConfig = TServerConfig::Instance();
  const QByteArray lPath = (pDatabase.isEmpty() ? lConfig.Database() : pDatabase).toUtf8();
  QByteArray lDpb;
  lDpb.append(char(isc_dpb_version1));
  AppendText(lDpb, isc_dpb_user_name,
             (lConfig.DatabaseUser().isEmpty() ? QStringLiteral("SYSDBA") : lConfig.DatabaseUser()).toUtf8());
  AppendText(lDpb, isc_dpb_password, lConfig.DatabasePassword().toUtf8());

  // Another process's embedded engine keeps the file to itself while it runs:
  // wait for it like for a holder of the lock.
  const QDeadlineTimer lDeadline(pWait);
  for (;;)
  {
    ISC_STATUS_ARRAY lStatus;
    isc_attach_database(lStatus, short(lPath.size()), lPath.constData(), &FHandles->Database,
                        short(lDpb.size()), lDpb.constData());
    if (!FirebirdFailed(lStatus))
      break;
    FHandles->Database = 0;
    if (!IsFileHeldByAnotherProcess(lStatus))
      throw EDatabaseError(FirebirdStatusMessage(lStatus));
    if (lDeadline.hasExpired())
      RaiseEmAndamento();
    QThread::msleep(200);
  }

  // The row exists from the first lock on; two first locks at once may both
  // try to add it, and the one that loses simply finds it.
  try
  {
    FHandles->Execute(
        TransactionParameters(),
        "INSERT INTO SINCRONIZACAO (SIN_EVE_ID, SIN_TIPO) SELECT 0, 'Trava' FROM RDB$DATABASE "
        "WHERE NOT EXISTS (SELECT 1 FROM SINCRONIZACAO WHERE SIN_EVE_ID = 0 AND SIN_TIPO = 'Trava')",
        false);
  }
  catch (const ESincronizacaoEmAndamento&)
  {
  }
  catch (const EDatabaseError&)
  {
    // A unique-key clash with the other first lock: the row is there now.
  }
  // Tried without waiting, again and again until the deadline: the engine's
  // own lock time-out counts whole seconds only.
  const QByteArray lLock =
      QByteArrayLiteral("UPDATE SINCRONIZACAO SET SIN_QUANTIDADE = COALESCE(SIN_QUANTIDADE, 0) + 1 WHERE ") +
      CLockRow;
  for (;;)
  {
    try
    {
      FHandles->Execute(TransactionParameters(), lLock.constData(), true);
      return;
    }
    catch (const ESincronizacaoEmAndamento&)
    {
      if (lDeadline.hasExpired())
        throw;
    }
    QThread::msleep(100);
  }
}

TSynchronizationLock::~TSynchronizationLock() = default;

void LockSynchronization(std::optional<TSynchronizationLock>& pLock, std::chrono::milliseconds pWait)
{
  try
  {
    ServerConnection();
  }
  catch (const Exception&)
  {
    pLock.emplace(pWait);
    ServerConnection();
    return;
  }
  pLock.emplace(pWait, ServerDatabase()->FDConnection().databaseName());
}
