#include "web/WebHandles.h"

#include "web/WebExceptions.h"
#include "web/WebTimeouts.h"
#include "web/WebTls.h"

#include <QFile>
#include <QList>

#include <mutex>

namespace
{
// Idle handles kept for the next request: enough for the GUI thread and the
// synchronisation worker. Another thread at the same moment (the status
// monitor's probe, the automatic synchronisation) opens a handle of its own,
// closed again after its request.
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

// A kept handle of pServer, or nullptr; the handles of another server are closed.
CURL* TakeIdleHandle(const QByteArray& pServer)
{
  CURL* lHandle = nullptr;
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
      lHandle = lIdle.Handles.takeLast();
    }
  }
  for (CURL* lOld : lStale)
    curl_easy_cleanup(lOld);
  return lHandle;
}
} // namespace

void CheckCurl(CURLcode pCode)
{
  if (pCode != CURLE_OK)
    throw EWebTransportException(QString::fromUtf8(curl_easy_strerror(pCode)));
}

TWebHandle::TWebHandle(const TWebTransferPolicy& pPolicy, const QByteArray& pServer)
    : FServer(pServer), FHandle(nullptr), FPolicy(pPolicy), FCAFile(QFile::encodeName(pPolicy.CAFile))
{
  TWebTimeoutCap::Apply(FPolicy.ConnectTimeoutMs, FPolicy.ReadTimeoutSeconds, FPolicy.RetryHiccups);
  if (!FServer.isEmpty())
    FHandle = TakeIdleHandle(FServer);
  if (!FHandle)
    FHandle = NewHandle();
  try
  {
    SetUp();
  }
  catch (...)
  {
    curl_easy_cleanup(FHandle);
    throw;
  }
}

TWebHandle::~TWebHandle()
{
  if (!FServer.isEmpty())
  {
    // The options point into this object and its client, which are going away.
    curl_easy_reset(FHandle);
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

void TWebHandle::SetUp()
{
  CheckCurl(curl_easy_setopt(FHandle, CURLOPT_ERRORBUFFER, FErrorBuffer));
  CheckCurl(curl_easy_setopt(FHandle, CURLOPT_NOSIGNAL, 1L));
  CheckCurl(curl_easy_setopt(FHandle, CURLOPT_PROTOCOLS_STR, FPolicy.Protocols.constData()));
  CheckCurl(curl_easy_setopt(FHandle, CURLOPT_REDIR_PROTOCOLS_STR, FPolicy.Protocols.constData()));
  CheckCurl(curl_easy_setopt(FHandle, CURLOPT_CONNECTTIMEOUT_MS, FPolicy.ConnectTimeoutMs));
  CheckCurl(curl_easy_setopt(FHandle, CURLOPT_LOW_SPEED_LIMIT, 1L));
  CheckCurl(curl_easy_setopt(FHandle, CURLOPT_LOW_SPEED_TIME, FPolicy.ReadTimeoutSeconds));
  CheckCurl(curl_easy_setopt(FHandle, CURLOPT_TIMEOUT_MS, FPolicy.TotalTimeoutMs));
  FWatch.Handle = FHandle;
  CheckCurl(EndTransferOnCancel(FWatch));
  CheckCurl(ApplyWebTls(FHandle, FCAFile));
}

CURLcode TWebHandle::Perform()
{
  FErrorBuffer[0] = '\0';
  FWatch.Reported = 0;
  return curl_easy_perform(FHandle);
}

QString TWebHandle::Cause(CURLcode pCode) const
{
  const QString lDetail = QString::fromUtf8(FErrorBuffer);
  return lDetail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(pCode)) : lDetail;
}
