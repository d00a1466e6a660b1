#include "db/SynchronizationLock.h"

#include "common/Clock.h"
#include "common/Conversions.h"
#include "config/ServerConfig.h"
#include "db/firebird/FirebirdStatus.h"
#include "db/firebird/SyncTransaction.h"
#include "db/ServerDatabase.h"
#include "db/Statement.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSysInfo>
#include <QThread>

namespace
{
// The row the lock is held on; it never carries an event's data.
constexpr auto CLockRow = "SIN_EVE_ID = 0 AND SIN_TIPO = 'Trava'";

// The embedded engine of another process has the file open (it opens files
// exclusively): nothing can reach the database until that program ends.
bool IsFileHeldByAnotherProcess(const ISC_STATUS* pStatus)
{
  return FirebirdHasCode(pStatus, isc_already_opened) || FirebirdHasCode(pStatus, isc_instance_conflict);
}

void AppendText(QByteArray& pDpb, char pTag, const QByteArray& pValue)
{
  pDpb.append(pTag);
  pDpb.append(char(qMin<qsizetype>(pValue.size(), 255)));
  pDpb.append(pValue.left(255));
}

// Who holds the lock, for status: this machine and process, since now, on the
// row 'Dono da trava' with the attachment that holds the lock (the lock is
// held while that attachment lives). Informative only: a failure is ignored.
void RecordHolder(isc_db_handle pDatabase)
{
  try
  {
    TSyncTransaction lTransaction(pDatabase);
    TSyncStatement lStatement(
        lTransaction,
        QStringLiteral(
            "UPDATE OR INSERT INTO SINCRONIZACAO (SIN_EVE_ID, SIN_TIPO, SIN_DATA_HORA, SIN_QUANTIDADE, "
            "SIN_DETALHE) VALUES (0, 'Dono da trava', ?, CURRENT_CONNECTION, ?) "
            "MATCHING (SIN_EVE_ID, SIN_TIPO)"));
    const QString lProgram = QCoreApplication::applicationName();
    lStatement.Execute(
        lTransaction,
        {Now(), QStringLiteral("máquina %1, processo %2%3")
                    .arg(QSysInfo::machineHostName())
                    .arg(QCoreApplication::applicationPid())
                    .arg(lProgram.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(lProgram))});
    lTransaction.Commit();
  }
  catch (const EDatabaseError&)
  {
  }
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
      const bool lConflict = FirebirdLockConflict(lStatus);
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
      if (!FirebirdLockConflict(lStatus))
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
        ReadCommittedNoWaitParameters(),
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
      // Read committed sees a holder's release at once; no wait, as the loop
      // retries until the deadline.
      FHandles->Execute(ReadCommittedNoWaitParameters(), lLock.constData(), true);
      RecordHolder(FHandles->Database);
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

QString SynchronizationLockHolder(TConnectionAdapter& pConnection)
{
  // The holder's attachment is gone when its machine or process is: the lock
  // went with it, whatever the row still says.
  TStatement lStatement(pConnection);
  lStatement.Build(
      QStringLiteral("SELECT SIN_DETALHE, SIN_DATA_HORA FROM SINCRONIZACAO WHERE SIN_EVE_ID = 0 AND "
                     "SIN_TIPO = 'Dono da trava' AND EXISTS (SELECT 1 FROM MON$ATTACHMENTS WHERE "
                     "MON$ATTACHMENT_ID = SIN_QUANTIDADE AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION)"));
  const TIteratorDataSetPtr lHolder = lStatement.AsIterator();
  if (!lHolder->HasNext())
    return QString();
  return QStringLiteral("%1, desde %2")
      .arg(lHolder->FieldByName(QStringLiteral("SIN_DETALHE")).AsString(),
           DateTimeToText(lHolder->FieldByName(QStringLiteral("SIN_DATA_HORA")).AsDateTime()));
}
