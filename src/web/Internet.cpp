#include "web/Internet.h"

#include "common/Exception.h"
#include "web/WebHandles.h"

#include <curl/curl.h>

#include <memory>

namespace
{
// The home page of a large public site, addressed without TLS.
const char* const CDefaultCheckUrl = "http://www.google.com/";

TWebTransferPolicy CheckPolicy()
{
  TWebTransferPolicy lPolicy;
  lPolicy.Protocols = "http";
  lPolicy.ConnectTimeoutMs = 5000;
  lPolicy.ReadTimeoutSeconds = 10;
  lPolicy.TotalTimeoutMs = 10000;
  return lPolicy;
}
} // namespace

bool IsInternetAvailable(const QString& pUrl, QString* pCause)
{
  const QByteArray lUrl = pUrl.isEmpty() ? QByteArray(CDefaultCheckUrl) : pUrl.toUtf8();
  CURLcode lResult = CURLE_OK;
  QString lCause;
  try
  {
    // A handle of its own and a connection of its own: the check proves the link now.
    TWebHandle lWeb(CheckPolicy());
    CURL* lHandle = lWeb.Get();
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> lHeaders(
        curl_slist_append(curl_slist_append(nullptr, "Cache-Control: no-cache"), "Pragma: no-cache"),
        &curl_slist_free_all);
    CheckCurl(curl_easy_setopt(lHandle, CURLOPT_URL, lUrl.constData()));
    CheckCurl(curl_easy_setopt(lHandle, CURLOPT_NOBODY, 1L));
    CheckCurl(curl_easy_setopt(lHandle, CURLOPT_FRESH_CONNECT, 1L));
    CheckCurl(curl_easy_setopt(lHandle, CURLOPT_FORBID_REUSE, 1L));
    CheckCurl(curl_easy_setopt(lHandle, CURLOPT_HTTPHEADER, lHeaders.get()));
    lResult = lWeb.Perform();
    if (lResult != CURLE_OK)
      lCause = lWeb.Cause(lResult);
  }
  catch (...)
  {
    lResult = CURLE_FAILED_INIT;
    lCause = CurrentExceptionMessage();
  }
  if (lResult != CURLE_OK && pCause)
    *pCause = lCause;
  // Any answer, whatever its status, proves the connection could be made.
  return lResult == CURLE_OK;
}
