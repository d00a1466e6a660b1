#include "web/WebHandles.h"

#include "web/WebExceptions.h"

#include <QList>

#include <mutex>

namespace
{
// Idle handles kept for the next request: enough for the GUI thread and the
// synchronisation worker. A third thread at the same moment (the status
// monitor's probe) opens a handle of its own, closed again after its request.
constexpr qsizetype CMaxIdleHandles = 2;

struct TIdleHandles
{
  std::mutex Mutex;
  QByteArray Server;
  QList<CURL*> Handles;
};

// Never destroyed: the handles' connections end with the process, after the
// TLS library's own clean-up, which a destructor at exit could run after.
TIdleHandles& Idle()
{
  static TIdleHandles* const lIdle = new TIdleHandles;
  return *lIdle;
}

CURL* NewHandle()
{
  static const CURLcode lGlobal = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (lGlobal != CURLE_OK)
    throw EWebTransportException(QString::fromUtf8(curl_easy_strerror(lGlobal)));
  CURL* lHandle = curl_easy_init();
  if (!lHandle)
    throw EWebTransportException(QStringLiteral("libcurl could not create a connection handle"));
  return lHandle;
}
} // namespace

TWebHandle::TWebHandle(const QByteArray& pServer) : FServer(pServer), FHandle(nullptr)
{
  QList<CURL*> lStale;
  {
    TIdleHandles& lIdle = Idle();
    const std::lock_guard<std::mutex> lLock(lIdle.Mutex);
    if (lIdle.Server != pServer)
    {
      lStale.swap(lIdle.Handles);
      lIdle.Server = pServer;
    }
    else if (!lIdle.Handles.isEmpty())
    {
      FHandle = lIdle.Handles.takeLast();
    }
  }
  for (CURL* lHandle : lStale)
    curl_easy_cleanup(lHandle);
  if (!FHandle)
    FHandle = NewHandle();
}

TWebHandle::~TWebHandle()
{
  // The client's options point into the client, which is going away.
  curl_easy_reset(FHandle);
  {
    TIdleHandles& lIdle = Idle();
    const std::lock_guard<std::mutex> lLock(lIdle.Mutex);
    if (lIdle.Server == FServer && lIdle.Handles.size() < CMaxIdleHandles)
    {
      lIdle.Handles.append(FHandle);
      return;
    }
  }
  curl_easy_cleanup(FHandle);
}
