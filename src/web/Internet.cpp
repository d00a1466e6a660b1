#include "web/Internet.h"

#include "web/WebCancel.h"

#include <curl/curl.h>

#include <memory>

namespace
{
// The home page of a large public site, addressed without TLS.
const char* const CDefaultCheckUrl = "http://www.google.com/";
} // namespace

bool IsInternetAvailable(const QString& pUrl, QString* pCause)
{
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> lCurl(curl_easy_init(), &curl_easy_cleanup);
  if (!lCurl)
    return false;
  const QByteArray lUrl = pUrl.isEmpty() ? QByteArray(CDefaultCheckUrl) : pUrl.toUtf8();
  CURL* lHandle = lCurl.get();
  curl_easy_setopt(lHandle, CURLOPT_URL, lUrl.constData());
  curl_easy_setopt(lHandle, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(lHandle, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(lHandle, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(lHandle, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(lHandle, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
  curl_easy_setopt(lHandle, CURLOPT_TIMEOUT_MS, 10000L);
  curl_easy_setopt(lHandle, CURLOPT_NOSIGNAL, 1L);
  TTransferCancel lCancel{lHandle};
  EndTransferOnCancel(lCancel);
  char lError[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(lHandle, CURLOPT_ERRORBUFFER, lError);
  curl_slist* lHeaders = curl_slist_append(nullptr, "Cache-Control: no-cache");
  lHeaders = curl_slist_append(lHeaders, "Pragma: no-cache");
  curl_easy_setopt(lHandle, CURLOPT_HTTPHEADER, lHeaders);
  const CURLcode lResult = curl_easy_perform(lHandle);
  curl_slist_free_all(lHeaders);
  if (lResult != CURLE_OK && pCause)
    *pCause = QString::fromUtf8(lError[0] ? lError : curl_easy_strerror(lResult));
  // Any answer, whatever its status, proves the connection could be made.
  return lResult == CURLE_OK;
}
