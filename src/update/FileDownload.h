#pragma once

#include <QString>

#include <functional>

// Why the download reports a change of its connection.
enum class TSocketReason
{
  srConnect,    // the transfer is about to open its connection
  srReadCount,  // bytes arrived
  srSocketClose // the transfer ended, completely or not
};

enum class TDownloadState
{
  dsStopped,
  dsDownloading
};

// Downloads one file over https into a folder, on the calling (GUI) thread.
//
// StartDownload returns when the transfer has ended. Meanwhile the handlers are
// called on the same thread and pending window events are processed after each
// progress report, so windows repaint and buttons react; StopDownload (from
// such an event) ends the transfer at the next report, and so does a cancel of
// the calling thread's work (a stop signal). The transfer follows the web
// client's request policy (WebHandles): without a byte for a minute it is
// given up.
//
// The file arrives under a temporary name beside the target and takes the
// target name only when it is complete, the server answered with success and,
// when an expected SHA-256 was given, its digest matches; otherwise it is
// deleted, so an incomplete or altered file never sits under the target name.
// A complete file is made executable for its owner.
//
// Only https is accepted, also for redirects, under the web client's TLS rules
// with CAFile trusted besides the system's certificates.
//
// The state is dsDownloading during the transfer and stays so for the final
// srSocketClose and OnAfterDownload of a complete download; a failed one is
// dsStopped when they are called, with LastError() telling why. Nothing raises.
class TFileDownload final
{
public:
  using TStatusHandler =
      std::function<void(TSocketReason pReason, qint64 pBytesToDownload, qint64 pBytesDownloaded)>;
  // Average speed in KB per second since the transfer began; seconds left at
  // that speed (0 while unknown).
  using TMonitorHandler = std::function<void(qint64 pBytesToDownload, qint64 pBytesDownloaded,
                                             double pAverageSpeed, qint64 pSecondsLeft)>;
  using TAfterDownloadHandler = std::function<void()>;

  TFileDownload() = default;
  TFileDownload(const TFileDownload&) = delete;
  TFileDownload& operator=(const TFileDownload&) = delete;

  // The folder, ending with a separator.
  void SetDestination(const QString& pFolder) { FDestination = pFolder; }
  const QString& Destination() const { return FDestination; }
  void SetFileName(const QString& pFileName) { FFileName = pFileName; }
  const QString& FileName() const { return FFileName; }
  void SetUrl(const QString& pUrl) { FUrl = pUrl; }
  const QString& Url() const { return FUrl; }
  // Hex text, letter case ignored; empty for no check.
  void SetExpectedSha256(const QString& pSha256) { FExpectedSha256 = pSha256.trimmed().toLower(); }
  // Extra trusted certificates (PEM); empty for none.
  void SetCAFile(const QString& pCAFile) { FCAFile = pCAFile; }

  // Destination followed by the file name.
  QString FilePath() const { return FDestination + FFileName; }
  TDownloadState State() const { return FState; }
  const QString& LastError() const { return FLastError; }

  void StartDownload();
  void StopDownload() { FStopRequested = true; }

  TStatusHandler OnHookStatus;
  TMonitorHandler OnHookMonitor;
  TAfterDownloadHandler OnAfterDownload;

private:
  // Runs the transfer into pPartPath and checks the file; the bytes received.
  // Raises with the reason when the file is not the one published.
  qint64 Transfer(const QString& pPartPath);
  void Report(TSocketReason pReason, qint64 pBytesToDownload, qint64 pBytesDownloaded);
  void Finish();

  QString FDestination;
  QString FFileName;
  QString FUrl;
  QString FExpectedSha256;
  QString FCAFile;
  TDownloadState FState = TDownloadState::dsStopped;
  bool FStopRequested = false;
  QString FLastError;
};
