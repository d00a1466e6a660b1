#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// The answer of the web system to one request: any status, with its body.
struct TRESTfulResponse
{
  int StatusCode = 0;
  QByteArray Body;
  // The Content-Type header as sent, empty when there was none.
  QByteArray ContentType;

  // The body decoded with the charset named in Content-Type (UTF-8 when none
  // is named or the name is unknown).
  QString BodyAsText() const;
  // The same text as UTF-8 bytes, ready for the JSON reader.
  QByteArray BodyAsUtf8() const;
};

// One HTTP(S) client over one libcurl easy handle, configured once and used for
// the requests of one web resource. The URL of a request is
//   scheme "://" server ":" port resource-path
// where the scheme is the text before "://" in the host setting ("http" when
// there is none) and the port is always written.
//
// TLS is version 1.2 only; the server's certificate and host name are always
// verified against the system's trusted certificates and, when set, the PEM
// file of extra trusted certificates. Connection time-out and the longest wait
// for data are fixed by the caller; redirects are followed; no compression is
// asked for. A failure to reach the server raises EWebTransportException with
// libcurl's message; any HTTP status is a normal answer. Single-threaded.
class TRESTfulClient
{
public:
  struct TSettings
  {
    QString Host; // server name, optionally preceded by "scheme://"
    quint16 Port = 0;
    QList<QPair<QByteArray, QByteArray>> Headers;
    long ConnectTimeoutMs = 3000;
    long ReadTimeoutSeconds = 12 * 60 * 60;
    QString CAFile; // extra trusted certificates (PEM); empty for none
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
  TRESTfulResponse Post(const QByteArray& pBody);

private:
  struct TCurl;
  TRESTfulResponse Perform(const QByteArray* pBody);

  QString FScheme;
  QString FServer;
  quint16 FPort;
  QString FResource;
  std::unique_ptr<TCurl> FCurl;
};
