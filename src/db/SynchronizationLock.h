#pragma once

#include "db/ConnectionAdapter.h"
#include "db/DatabaseException.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// Another synchronisation of the same database holds the lock.
VADU_DECLARE_EXCEPTION(ESincronizacaoEmAndamento, EVaduBaseDatabaseException)

// "Já existe uma sincronização em andamento para este banco de dados."
QString SincronizacaoEmAndamentoText();

// Keeps two synchronisations of one database from running at once, whoever
// starts them: the desktop program (its buttons and its timer) or
// vaduserver-cli, on this machine or another one reaching the same Firebird
// server. The lock is a row of SINCRONIZACAO updated by a transaction that
// stays open, on an attachment of its own, for the lock's whole life; the
// engine releases it when the holder rolls back, detaches or dies.
//
// The constructor waits up to pWait for a holder to finish and then raises
// ESincronizacaoEmAndamento; other failures raise EDatabaseError. The
// database named by "Server.Database" must hold SINCRONIZACAO (schema
// upgrade). Usable on any thread; not copyable.
class TSynchronizationLock
{
public:
  // pDatabase: the database as the thread's connection reached it ("host:path"
  // or a file); empty: "Server.Database" as configured.
  explicit TSynchronizationLock(std::chrono::milliseconds pWait = std::chrono::seconds(5),
                                const QString& pDatabase = QString());
  ~TSynchronizationLock();

  TSynchronizationLock(const TSynchronizationLock&) = delete;
  TSynchronizationLock& operator=(const TSynchronizationLock&) = delete;

private:
  struct THandles;
  std::unique_ptr<THandles> FHandles;
};

// Takes the lock into pLock on the database the calling thread's connection
// reached (ServerConnection, which also brings the schema up to date). When
// that connection cannot open, another process's embedded engine may hold the
// file: the lock then waits for it like for a holder, and opens the
// connection once it got the lock.
void LockSynchronization(std::optional<TSynchronizationLock>& pLock,
                         std::chrono::milliseconds pWait = std::chrono::seconds(5));

// Who holds the synchronisation lock of the database of pConnection ("máquina
// venue-pc, processo 4242 (vaduserver-cli), desde 13/12/2026 21:40:05"), empty
// when nobody does. A holder whose machine vanished holds it until the
// Firebird server notices the dead connection (DummyPacketInterval, or TCP
// keepalive). Raises EDatabaseError.
QString SynchronizationLockHolder(TConnectionAdapter& pConnection);
