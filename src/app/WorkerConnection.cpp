/*
 * Runs pWork, then frees the server component and the thread's connection, in that order, even
 * when pWork throws.
 */
#include "app/WorkerConnection.h"

#include "db/ServerDatabase.h"
#include "sync/ServerServidorBC.h"

#include <QScopeGuard>

void WithThreadConnection(const std::function<void()>& pWork)
{
  const auto lFree = qScopeGuard([] {
    FreeServerServidorBC();
    FreeServerConnection();
  });
  pWork();
}
