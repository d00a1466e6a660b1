#include "web/WebCancel.h"

#include "common/Progress.h"

#include <algorithm>

const QString CMsgRecebendoDados = QStringLiteral("Recebendo dados do servidor Web");

namespace
{
// Shorter answers come in before anyone could read their figures.
constexpr curl_off_t CLongAnswer = 256 * 1024;
// Reports come at most every so many bytes, and at the end.
constexpr curl_off_t CReportStep = 64 * 1024;

void ReportReceived(TTransferCancel& pCancel, curl_off_t pTotal, curl_off_t pReceived)
{
  if (std::max(pTotal, pReceived) < CLongAnswer || pReceived == pCancel.Reported)
    return;
  if (pReceived - pCancel.Reported < CReportStep && pReceived != pTotal)
    return;
  pCancel.Reported = pReceived;
  ReportProgress(CurrentProgress(), CMsgRecebendoDados, pReceived, pTotal);
}

bool AnswerStarted(CURL* pHandle)
{
  long lStatus = 0;
  return curl_easy_getinfo(pHandle, CURLINFO_RESPONSE_CODE, &lStatus) == CURLE_OK && lStatus != 0;
}

// libcurl calls this about once a second at least, also while no byte moves:
// it reports a long answer's bytes, passes them to the handle's own listener
// and ends the transfer on a cancel.
int WatchTransfer(void* pCancel, curl_off_t pDownloadTotal, curl_off_t pDownloaded, curl_off_t, curl_off_t)
{
  auto* lCancel = static_cast<TTransferCancel*>(pCancel);
  ReportReceived(*lCancel, pDownloadTotal, pDownloaded);
  if (lCancel->OnProgress && !lCancel->OnProgress(pDownloadTotal, pDownloaded))
    return 1;
  if (!WorkCancelled() || (pDownloadTotal > 0 && pDownloaded >= pDownloadTotal))
    return 0;
  return lCancel->KeepStartedAnswer && AnswerStarted(lCancel->Handle) ? 0 : 1;
}
} // namespace

CURLcode EndTransferOnCancel(TTransferCancel& pCancel)
{
  for (const CURLcode lCode : {curl_easy_setopt(pCancel.Handle, CURLOPT_XFERINFOFUNCTION, &WatchTransfer),
                               curl_easy_setopt(pCancel.Handle, CURLOPT_XFERINFODATA, &pCancel),
                               curl_easy_setopt(pCancel.Handle, CURLOPT_NOPROGRESS, 0L)})
    if (lCode != CURLE_OK)
      return lCode;
  return CURLE_OK;
}
