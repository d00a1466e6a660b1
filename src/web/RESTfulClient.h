#pragma once

#include "web/WebTransferPolicy.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// The answer of the web system to one request: any status, with its body.
struct TRESTfulResponse
{
  int StatusCode = 0;
  QByteArray Body;
  // The Content-Type header as sent, empty when there was none.
  QByteArray ContentType;
  // The body went to a TBodyStream as it arrived; Body is empty.
  bool Streamed = false;

  // The body decoded with the charset named in Content-Type (UTF-8 when none
  // is named or the name is unknown).
  QString BodyAsText() const;
  // The same text as UTF-8 bytes, ready for the JSON reader.
  QByteArray BodyAsUtf8() const;
};

// Whether a Content-Type names UTF-8 or no charset: a body the JSON reader
// takes as it stands.
bool IsUtf8ContentType(const QByteArray& pContentType);

// Where the body of an answer goes while it arrives. When its first bytes
// come, Accept decides from the status and the Content-Type whether the body
// goes to Write, piece by piece as it arrives, instead of into the response.
// Write may raise: the transfer ends and the exception passes to the caller.
struct TBodyStream
{
  std::function<bool(int pStatus, const QByteArray& pContentType)> Accept;
  std::function<void(const char* pData, size_t pSize)> Write;
};

// One HTTP(S) client over one libcurl easy handle, configured once and used for
// the requests of one web resource. The URL of a request is
//   scheme "://" server ":" port resource-path
// where the scheme is the text before "://" in the host setting ("http" when
// there is none) and the port is always written.
//
// TLS 1.2 at least (1.3 when the server offers it); the server's certificate and
// host name are always verified against the system's trusted certificates and,
// when set, the PEM file of extra trusted certificates. Connection time-out and
// the longest wait for data are fixed by the caller (TSettings::Transfer);
// every encoding libcurl decodes is offered. A header value with a line break or another control character is
// refused at construction (EVaduWebException), so no setting can add headers.
//
// Redirects of a GET are followed up to five times, never from https to
// anything else; the headers go only to the configured server and port, any
// other host gets the Accept header alone. A POST is never repeated
// elsewhere: a redirect answer to it raises EVaduWebException naming the
// status, so a body the web system never saw cannot pass for accepted.
//
// A failure to reach the server raises EWebTransportException with libcurl's
// cause; no byte for the read time-out raises EVaduWebException naming it; any
// other HTTP status is a normal answer. A cancel of the calling thread's work
// (WorkCancelled) ends a request within about a second and raises
// EOperacaoCancelada, except a send whose answer began to arrive, which is
// read to its end.
//
// The client's libcurl handle comes from the handles kept for its server and
// is set up by the request policy (WebHandles): the requests of a run share
// one connection, and the calling thread's TWebTimeoutCap caps its time-outs.
// A request that met a hiccup (refused, reset, no connection in time, 502,
// 503, 504) is tried again as WebRetryPlan() says, each new attempt logged;
// the answer of the last attempt, or its transport failure, is the request's.
// One client is used by one thread at a time.
class TRESTfulClient
{
public:
  struct TSettings
  {
    QString Host; // server name, optionally preceded by "scheme://"
    quint16 Port = 0;
    QList<QPair<QByteArray, QByteArray>> Headers;
    // Time-outs, retries and trust; the protocols are always http and https.
    TWebTransferPolicy Transfer;
  };

  explicit TRESTfulClient(const TSettings& pSettings);
  ~TRESTfulClient();

  TRESTfulClient(const TRESTfulClient&) = delete;
  TRESTfulClient& operator=(const TRESTfulClient&) = delete;

  const QString& Scheme() const { return FScheme; }
  const QString& Server() const { return FServer; }
  quint16 Port() const { return FPort; }

  // The path (beginning with '/') of the next request, already encoded.
  void SetResource(const QString& pPath) { FResource = pPath; }
  QString Url() const;

  TRESTfulResponse Get();
  // A GET whose body pStream may take as it arrives (TBodyStream).
  TRESTfulResponse Get(const TBodyStream& pStream);
  TRESTfulResponse Post(const QByteArray& pBody);

private:
  struct TCurl;
  TRESTfulResponse Perform(const QByteArray* pBody, const TBodyStream* pStream);
  TRESTfulResponse PerformFollowing(const QByteArray* pBody, const TBodyStream* pStream);
  TRESTfulResponse PerformOnce(const QByteArray& pUrl, const QByteArray* pBody, const TBodyStream* pStream,
                               bool pConfiguredServer, QByteArray& pRedirect);
  bool IsConfiguredServer(const QUrl& pUrl) const;

  QString FScheme;
  QString FServer;
  quint16 FPort;
  QString FResource;
  std::unique_ptr<TCurl> FCurl;
};
