#include "web/WebCancel.h"

#include "common/Progress.h"

namespace
{
bool AnswerStarted(CURL* pHandle)
{
  long lStatus = 0;
  return curl_easy_getinfo(pHandle, CURLINFO_RESPONSE_CODE, &lStatus) == CURLE_OK && lStatus != 0;
}

// libcurl calls this about once a second at least, also while no byte moves.
int AbortWhenCancelled(void* pCancel, curl_off_t pDownloadTotal, curl_off_t pDownloaded, curl_off_t,
                       curl_off_t)
{
  if (!WorkCancelled() || (pDownloadTotal > 0 && pDownloaded >= pDownloadTotal))
    return 0;
  const auto* lCancel = static_cast<const TTransferCancel*>(pCancel);
  return lCancel->KeepStartedAnswer && AnswerStarted(lCancel->Handle) ? 0 : 1;
}
} // namespace

CURLcode EndTransferOnCancel(TTransferCancel& pCancel)
{
  for (const CURLcode lCode :
       {curl_easy_setopt(pCancel.Handle, CURLOPT_XFERINFOFUNCTION, &AbortWhenCancelled),
        curl_easy_setopt(pCancel.Handle, CURLOPT_XFERINFODATA, &pCancel),
        curl_easy_setopt(pCancel.Handle, CURLOPT_NOPROGRESS, 0L)})
    if (lCode != CURLE_OK)
      return lCode;
  return CURLE_OK;
}
