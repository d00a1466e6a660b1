#pragma once

#include <chrono>

// Caps the connect and read time-outs of the transfers (TWebHandle: web
// resources, the internet check, a download) the calling thread sets up while
// the object lives. Work that must not hold the program (the
// update check and the server step when the main window is first shown) gives
// up after a few seconds instead of waiting as long as a sales download may,
// and does not try a request again after a hiccup.
class TWebTimeoutCap
{
public:
  TWebTimeoutCap(std::chrono::milliseconds pConnect, std::chrono::seconds pRead);
  ~TWebTimeoutCap();

  TWebTimeoutCap(const TWebTimeoutCap&) = delete;
  TWebTimeoutCap& operator=(const TWebTimeoutCap&) = delete;

  // The calling thread's cap applied to a transfer's time-outs and retries.
  static void Apply(long& pConnectTimeoutMs, long& pReadTimeoutSeconds, bool& pRetryHiccups);

private:
  const TWebTimeoutCap* FPrevious;
  std::chrono::milliseconds FConnect;
  std::chrono::seconds FRead;
};

// The cap of the work that runs when the main window is first shown.
inline TWebTimeoutCap StartupTimeoutCap()
{
  return TWebTimeoutCap(std::chrono::seconds(3), std::chrono::seconds(5));
}
