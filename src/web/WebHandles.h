#pragma once

#include "web/WebCancel.h"
#include "web/WebTransferPolicy.h"

#include <QByteArray>

#include <curl/curl.h>

// The one place where libcurl handles are made and set up. A handle carries
// the policy as the calling thread's TWebTimeoutCap lets it (time-outs, stall
// watch, retries), the web client's TLS rules (WebTls), no use of signals, and
// the transfer watch of WebCancel: a cancel of the calling thread's work ends
// its transfer, a long answer reports its bytes to that work's progress.
//
// Handles of the web client are kept between clients, so that a run of the
// synchronisation (and the next run of the desktop program) goes through the
// connection the first request opened and pays one TLS handshake and one
// name look-up: a handle keeps its open connections, TLS sessions and DNS
// answers. A handle serves one client at a time, on whichever thread the
// client runs; two clients at once get two handles.
//
// A kept handle only ever serves clients of the server it was first taken
// for: pServer names the scheme, server, port and trusted certificates. A
// connection verified against other certificates is never reused, nor is a
// TLS session resumed under them; the handles of a server no longer asked for
// are closed when another server is. An empty pServer makes a handle of its
// own, closed when the object goes (the internet check, a download from
// another server).
//
// A failure to set the handle up raises EWebTransportException.
class TWebHandle
{
public:
  explicit TWebHandle(const TWebTransferPolicy& pPolicy, const QByteArray& pServer = QByteArray());
  ~TWebHandle();

  TWebHandle(const TWebHandle&) = delete;
  TWebHandle& operator=(const TWebHandle&) = delete;

  CURL* Get() const { return FHandle; }
  // The policy as applied, after the calling thread's cap.
  const TWebTransferPolicy& Policy() const { return FPolicy; }
  // What a cancel does to the handle's transfers, and what they report.
  TTransferCancel& Watch() { return FWatch; }
  const QByteArray& CAFile() const { return FCAFile; }

  // Runs the transfer the handle is set up for.
  CURLcode Perform();
  // libcurl's cause of pCode: the text it wrote during the last transfer,
  // otherwise the code's own.
  QString Cause(CURLcode pCode) const;

private:
  void SetUp();

  QByteArray FServer;
  CURL* FHandle;
  TWebTransferPolicy FPolicy;
  // Read by libcurl at each handshake: lives as long as the handle's options.
  QByteArray FCAFile;
  TTransferCancel FWatch;
  char FErrorBuffer[CURL_ERROR_SIZE] = {};
};

// Raises EWebTransportException with libcurl's text of pCode unless it is CURLE_OK.
void CheckCurl(CURLcode pCode);
