#include "update/FileDownload.h"

#include "common/Exception.h"
#include "web/WebTls.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

#include <curl/curl.h>

#include <memory>

namespace
{
VADU_DECLARE_EXCEPTION(EFileDownloadError, Exception)

const QString CMsgStopped = QStringLiteral("O download foi interrompido.");
const QString CMsgSha256 = QStringLiteral("O arquivo baixado não confere com o sha256 publicado: ");
const QString CPartSuffix = QStringLiteral(".part");
// Without a single byte for this long the transfer is given up.
constexpr long CStallSeconds = 60;
constexpr long CConnectTimeoutMs = 30000;

// What the libcurl callbacks of one transfer work on.
struct TTransfer
{
  QFile File;
  QCryptographicHash Hash{QCryptographicHash::Sha256};
  // False ends the transfer.
  std::function<bool(qint64 pTotal, qint64 pNow)> Progress;
};

size_t WriteToFile(char* pData, size_t pSize, size_t pCount, void* pTransfer)
{
  auto* lTransfer = static_cast<TTransfer*>(pTransfer);
  const qint64 lSize = static_cast<qint64>(pSize * pCount);
  if (lTransfer->File.write(pData, lSize) != lSize)
    return 0; // libcurl ends the transfer with a write error
  lTransfer->Hash.addData(QByteArrayView(pData, lSize));
  return static_cast<size_t>(lSize);
}

int ReportProgress(void* pTransfer, curl_off_t pTotal, curl_off_t pNow, curl_off_t, curl_off_t)
{
  return static_cast<TTransfer*>(pTransfer)->Progress(pTotal, pNow) ? 0 : 1;
}

template <typename T> void SetOption(CURL* pCurl, CURLoption pOption, T pValue)
{
  const CURLcode lCode = curl_easy_setopt(pCurl, pOption, pValue);
  if (lCode != CURLE_OK)
    throw EFileDownloadError(QString::fromUtf8(curl_easy_strerror(lCode)));
}

curl_off_t Info(CURL* pCurl, CURLINFO pInfo)
{
  curl_off_t lValue = 0;
  return curl_easy_getinfo(pCurl, pInfo, &lValue) == CURLE_OK ? lValue : 0;
}

void RemoveFile(const QString& pPath)
{
  QFile lFile(pPath);
  if (lFile.exists() && !lFile.remove())
    throw EFileDownloadError(lFile.errorString());
}
} // namespace

void TFileDownload::StartDownload()
{
  if (FState == TDownloadState::dsDownloading)
    return;
  FState = TDownloadState::dsDownloading;
  FStopRequested = false;
  FLastError.clear();
  const QString lPartPath = FilePath() + CPartSuffix;
  qint64 lBytes = 0;
  try
  {
    Report(TSocketReason::srConnect, 0, 0);
    lBytes = Transfer(lPartPath);
    RemoveFile(FilePath());
    QFile lPart(lPartPath);
    if (!lPart.rename(FilePath()))
      throw EFileDownloadError(lPart.errorString());
    QFile::setPermissions(FilePath(), QFile::permissions(FilePath()) | QFileDevice::ExeOwner);
  }
  catch (...)
  {
    FLastError = CurrentExceptionMessage();
    QFile::remove(lPartPath);
    FState = TDownloadState::dsStopped;
    Report(TSocketReason::srSocketClose, 0, 0);
    Finish();
    return;
  }
  // The closing reports of a complete file show it whole.
  Report(TSocketReason::srReadCount, lBytes, lBytes);
  Report(TSocketReason::srSocketClose, lBytes, lBytes);
  Finish();
}

qint64 TFileDownload::Transfer(const QString& pPartPath)
{
  TTransfer lTransfer;
  lTransfer.File.setFileName(pPartPath);
  if (!lTransfer.File.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFileDownloadError(lTransfer.File.errorString());
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> lHandle(curl_easy_init(), &curl_easy_cleanup);
  if (!lHandle)
    throw EFileDownloadError(QStringLiteral("libcurl could not create a connection handle"));
  CURL* lCurl = lHandle.get();
  const QByteArray lUrl = FUrl.toUtf8();
  const QByteArray lCAFile = QFile::encodeName(FCAFile);
  char lErrorBuffer[CURL_ERROR_SIZE] = {};

  qint64 lReported = -1;
  lTransfer.Progress = [&](qint64 pTotal, qint64 pNow) {
    if (pNow != lReported)
    {
      lReported = pNow;
      const curl_off_t lSpeed = Info(lCurl, CURLINFO_SPEED_DOWNLOAD_T);
      const qint64 lSecondsLeft = pTotal > pNow && lSpeed > 0 ? (pTotal - pNow + lSpeed - 1) / lSpeed : 0;
      Report(TSocketReason::srReadCount, pTotal, pNow);
      if (OnHookMonitor)
        OnHookMonitor(pTotal, pNow, static_cast<double>(lSpeed) / 1024.0, lSecondsLeft);
    }
    QCoreApplication::processEvents();
    return !FStopRequested;
  };

  SetOption(lCurl, CURLOPT_URL, lUrl.constData());
  SetOption(lCurl, CURLOPT_PROTOCOLS_STR, "https");
  SetOption(lCurl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  SetOption(lCurl, CURLOPT_FOLLOWLOCATION, 1L);
  SetOption(lCurl, CURLOPT_MAXREDIRS, 10L);
  SetOption(lCurl, CURLOPT_FAILONERROR, 1L);
  SetOption(lCurl, CURLOPT_NOSIGNAL, 1L);
  SetOption(lCurl, CURLOPT_CONNECTTIMEOUT_MS, CConnectTimeoutMs);
  SetOption(lCurl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  SetOption(lCurl, CURLOPT_LOW_SPEED_TIME, CStallSeconds);
  SetOption(lCurl, CURLOPT_ERRORBUFFER, lErrorBuffer);
  SetOption(lCurl, CURLOPT_WRITEFUNCTION, &WriteToFile);
  SetOption(lCurl, CURLOPT_WRITEDATA, &lTransfer);
  SetOption(lCurl, CURLOPT_NOPROGRESS, 0L);
  SetOption(lCurl, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
  SetOption(lCurl, CURLOPT_XFERINFODATA, &lTransfer);
  const CURLcode lTls = ApplyWebTls(lCurl, lCAFile);
  if (lTls != CURLE_OK)
    throw EFileDownloadError(QString::fromUtf8(curl_easy_strerror(lTls)));

  const CURLcode lCode = curl_easy_perform(lCurl);
  if (lCode == CURLE_ABORTED_BY_CALLBACK && FStopRequested)
    throw EFileDownloadError(CMsgStopped);
  if (lCode != CURLE_OK)
  {
    const QString lDetail = QString::fromUtf8(lErrorBuffer);
    throw EFileDownloadError(lDetail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(lCode)) : lDetail);
  }
  if (!lTransfer.File.flush())
    throw EFileDownloadError(lTransfer.File.errorString());
  lTransfer.File.close();

  const QByteArray lSha256 = lTransfer.Hash.result().toHex();
  if (!FExpectedSha256.isEmpty() && QString::fromLatin1(lSha256) != FExpectedSha256)
    throw EFileDownloadError(CMsgSha256 + QString::fromLatin1(lSha256));
  return static_cast<qint64>(Info(lCurl, CURLINFO_SIZE_DOWNLOAD_T));
}

void TFileDownload::Report(TSocketReason pReason, qint64 pBytesToDownload, qint64 pBytesDownloaded)
{
  if (OnHookStatus)
    OnHookStatus(pReason, pBytesToDownload, pBytesDownloaded);
}

void TFileDownload::Finish()
{
  if (OnAfterDownload)
    OnAfterDownload();
  FState = TDownloadState::dsStopped;
}
