/*
 * Downloads one file with libcurl on the calling thread. StartDownload runs Transfer into a
 * ".part" file beside the target; its write callback writes and hashes each chunk. The target is
 * then replaced with that file and made executable. The progress callback reports, processes
 * window events and aborts when a stop was asked. Any failure is caught in StartDownload, kept in
 * LastError, and the part file is deleted.
 */
#include "update/FileDownload.h"

#include "common/Exception.h"
#include "web/WebHandles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

#include <curl/curl.h>

namespace
{
VADU_DECLARE_EXCEPTION(EFileDownloadError, Exception)

const QString CMsgStopped = QStringLiteral("O download foi interrompido.");
const QString CMsgSha256 = QStringLiteral("O arquivo baixado não confere com o sha256 publicado: ");
const QString CPartSuffix = QStringLiteral(".part");
// The download's request policy: without a single byte for a minute the
// transfer is given up; only https, also for redirects.
TWebTransferPolicy DownloadPolicy(const QString& pCAFile)
{
  TWebTransferPolicy lPolicy;
  lPolicy.Protocols = "https";
  lPolicy.ConnectTimeoutMs = 30000;
  lPolicy.ReadTimeoutSeconds = 60;
  lPolicy.CAFile = pCAFile;
  return lPolicy;
}

// What the libcurl callbacks of one transfer work on.
struct TTransfer
{
  QFile File;
  QCryptographicHash Hash{QCryptographicHash::Sha256};
};

size_t WriteToFile(char* pData, size_t pSize, size_t pCount, void* pTransfer)
{
  auto* lTransfer = static_cast<TTransfer*>(pTransfer);
  const qint64 lSize = static_cast<qint64>(pSize * pCount);
  // The digest is fed only after a full write, so it covers exactly the bytes in the part file.
  if (lTransfer->File.write(pData, lSize) != lSize)
    return 0; // libcurl ends the transfer with a write error
  lTransfer->Hash.addData(QByteArrayView(pData, lSize));
  return static_cast<size_t>(lSize);
}

curl_off_t Info(CURL* pCurl, CURLINFO pInfo)
{
  curl_off_t lValue = 0;
  return curl_easy_getinfo(pCurl, pInfo, &lValue) == CURLE_OK ? lValue : 0;
}

void RemoveFile(const QString& pPath)
{
  QFile lFile(pPath);
  // A missing target is no error; one that cannot be removed raises before the rename, so the old
  // file stays in place.
  if (lFile.exists() && !lFile.remove())
    throw EFileDownloadError(lFile.errorString());
}
} // namespace

void TFileDownload::StartDownload()
{
  // A second call while a transfer runs, for example from a window event processed during
  // progress, returns at once.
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
    // The result is ignored so that the original failure stays in LastError.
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
  TWebHandle lWeb(DownloadPolicy(FCAFile));
  CURL* lCurl = lWeb.Get();
  const QByteArray lUrl = FUrl.toUtf8();

  // Starts at -1 so the first callback is reported even at 0 bytes; later callbacks with no new
  // bytes skip the report but still process events.
  qint64 lReported = -1;
  lWeb.Watch().OnProgress = [&](qint64 pTotal, qint64 pNow) {
    if (pNow != lReported)
    {
      lReported = pNow;
      const curl_off_t lSpeed = Info(lCurl, CURLINFO_SPEED_DOWNLOAD_T);
      // The estimate is rounded up: 1000 bytes left at 300 bytes/s gives (1000+299)/300 = 4
      // seconds. An unknown total or zero speed gives 0.
      const qint64 lSecondsLeft = pTotal > pNow && lSpeed > 0 ? (pTotal - pNow + lSpeed - 1) / lSpeed : 0;
      Report(TSocketReason::srReadCount, pTotal, pNow);
      if (OnHookMonitor)
        OnHookMonitor(pTotal, pNow, static_cast<double>(lSpeed) / 1024.0, lSecondsLeft);
    }
    QCoreApplication::processEvents();
    return !FStopRequested;
  };

  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_URL, lUrl.constData()));
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_FOLLOWLOCATION, 1L));
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_MAXREDIRS, 10L));
  // HTTP error statuses fail the transfer instead of writing an error page into the file.
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_FAILONERROR, 1L));
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_WRITEFUNCTION, &WriteToFile));
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_WRITEDATA, &lTransfer));

  const CURLcode lCode = lWeb.Perform();
  // StopDownload (the window closed), or a cancel of the work in hand (a stop signal).
  if (lCode == CURLE_ABORTED_BY_CALLBACK)
    throw EFileDownloadError(CMsgStopped);
  if (lCode != CURLE_OK)
    throw EFileDownloadError(lWeb.Cause(lCode));
  // Buffered bytes are flushed so that a write error on them fails the download before the rename.
  if (!lTransfer.File.flush())
    throw EFileDownloadError(lTransfer.File.errorString());
  lTransfer.File.close();

  const QByteArray lSha256 = lTransfer.Hash.result().toHex();
  // SetExpectedSha256 lowered the expected text and toHex yields lowercase, so the comparison
  // ignores letter case.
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
