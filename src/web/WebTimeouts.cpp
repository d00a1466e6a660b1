/*
 * Keeps a per-thread chain of time-out caps. Each new cap hides the previous one until it is
 * destroyed, so caps nest and must end in reverse order.
 */
#include "web/WebTimeouts.h"

#include <algorithm>

namespace
{
thread_local const TWebTimeoutCap* GCap = nullptr;
} // namespace

TWebTimeoutCap::TWebTimeoutCap(std::chrono::milliseconds pConnect, std::chrono::seconds pRead)
    : FPrevious(GCap), FConnect(pConnect), FRead(pRead)
{
  GCap = this;
}

TWebTimeoutCap::~TWebTimeoutCap()
{
  GCap = FPrevious;
}

void TWebTimeoutCap::Apply(long& pConnectTimeoutMs, long& pReadTimeoutSeconds, bool& pRetryHiccups)
{
  if (!GCap)
    return;
  pRetryHiccups = false;
  // Only the latest cap counts, even if an outer cap is lower, and values only ever drop.
  pConnectTimeoutMs = std::min(pConnectTimeoutMs, long(GCap->FConnect.count()));
  pReadTimeoutSeconds = std::min(pReadTimeoutSeconds, long(GCap->FRead.count()));
}
