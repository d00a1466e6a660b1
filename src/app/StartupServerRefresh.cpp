/*
 * Refreshes this server's record at start-up. The server component is obtained on the GUI thread;
 * then a background task with short time-outs checks the internet and the web system and, holding
 * the synchronisation lock on its own connection, downloads the record, dropping any failure.
 */
#include "app/StartupServerRefresh.h"

#include "app/WorkerConnection.h"
#include "db/SynchronizationLock.h"
#include "sync/ServerServidorBC.h"
#include "views/Preloader.h"
#include "web/Connectivity.h"
#include "web/WebTimeouts.h"

#include <optional>

void RunServerStep()
{
  ServerServidorBC();
  Preloader::RunInBackground(
      [](const TProgress& pProgress) {
        const TWebTimeoutCap lCap = StartupTimeoutCap();
        if (!CheckInternet(&pProgress) || !CheckWebServer(&pProgress))
          return;
        pProgress.Report(QStringLiteral("Atualizando servidor..."), 0, 0);
        try
        {
          WithThreadConnection([] {
            std::optional<TSynchronizationLock> lLock;
            LockSynchronization(lLock);
            ServerServidorBC().Download();
          });
        }
        catch (...)
        {
          // The record stays as the last download left it; the next start tries again.
        }
      },
      CVerificandoInternet);
}
