#include "db/FirebirdShutdown.h"

#include "db/firebird/FirebirdStatus.h"
#include "logging/Logger.h"

namespace
{
// Asked before the library shuts down: non-zero refuses.
int RefuseSignalShutdown(const int pReason, const int, void*)
{
  return pReason == fb_shutrsn_signal ? 1 : 0;
}

// An attachment that cannot succeed (an empty path, nothing is opened) makes
// the library install its signal handlers now rather than at the first real one.
void InstallLibraryHandlers()
{
  ISC_STATUS_ARRAY lStatus;
  isc_db_handle lDatabase = 0;
  isc_attach_database(lStatus, 0, "", &lDatabase, 0, nullptr);
  if (!FirebirdFailed(lStatus))
    isc_detach_database(lStatus, &lDatabase);
}
} // namespace

void KeepConnectionsOnSignals()
{
  static bool lDone = false;
  if (lDone)
    return;
  lDone = true;
  ISC_STATUS_ARRAY lStatus;
  fb_shutdown_callback(lStatus, &RefuseSignalShutdown, fb_shut_confirmation, nullptr);
  if (FirebirdFailed(lStatus))
    Logger().Error(QStringLiteral("KeepConnectionsOnSignals: ") + FirebirdStatusMessage(lStatus));
  InstallLibraryHandlers();
}
