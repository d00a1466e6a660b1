/*
 * Serves HTTP or HTTPS requests from fixture files on disk. The constructor picks a plain or TLS
 * server, Bind registers one handler for GET, POST, PUT and DELETE on every path and binds the
 * address, and Run then blocks serving until Stop. Each request goes through Handle: it checks the
 * service key, rejects a POST or PUT body that is not JSON, asks Lookup for the fixture answer,
 * and applies that answer's delay, trickle and gzip rules. Handle then passes the request to
 * Record, which appends one JSON line under FLogMutex, the same mutex Exit takes before ending the
 * process.
 */
#include "WebSim.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>
#include <openssl/ssl.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
// Sent as the Content-Type of a bare .json fixture; because it carries a charset parameter,
// IsJsonWithParameters accepts it, so such answers are gzipped here when the client offers gzip.
const char* const CJsonType = "application/json;charset=utf-8";
// A connection serves as many requests as a web system's front server allows.
constexpr size_t CKeepAliveMaxCount = 1000;

// Only plain relative paths reach the fixture folder.
bool IsSafePath(const QString& pPath)
{
  // The path is appended straight to the fixture folder, so it must start with a slash and hold no
  // backslash or NUL; the empty first segment that the split yields passes the loop below.
  if (!pPath.startsWith(QLatin1Char('/')) || pPath.contains(QLatin1Char('\\')) || pPath.contains(QChar(0)))
    return false;
  const QStringList lSegments = pPath.split(QLatin1Char('/'));
  // Only whole segments are compared, so '/a/../b' is refused while '/a/b..c' passes.
  for (const QString& lSegment : lSegments)
    if (lSegment == QLatin1String("..") || lSegment == QLatin1String("."))
      return false;
  return true;
}

// The server library compresses text and the bare JSON type itself; the web
// system's JSON names its charset, which the library sends as it is.
bool IsJsonWithParameters(const std::string& pContentType)
{
  // True only for a type that starts with application/json but is longer, e.g.
  // 'application/json;charset=utf-8'; the bare type gives false and is left to the library.
  return pContentType != "application/json" && pContentType.rfind("application/json", 0) == 0;
}

bool OffersGzip(const httplib::Request& pRequest)
{
  const QList<QByteArray> lCodings =
      QByteArray::fromStdString(pRequest.get_header_value("Accept-Encoding")).split(',');
  // Each comma-separated coding is compared without its ';' parameter, spaces or case, so
  // 'deflate, GZip;q=0.5' counts as offering gzip.
  for (const QByteArray& lCoding : lCodings)
    if (lCoding.split(';').first().trimmed().toLower() == "gzip")
      return true;
  return false;
}

QByteArray Gzip(const QByteArray& pData)
{
  z_stream lStream{};
  // 16 + 15 window bits: a gzip wrapper around deflate.
  deflateInit2(&lStream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
  // Sized with deflateBound, the most deflate can emit for this input, so the single Z_FINISH call
  // has room for the whole stream; total_out then trims the buffer to what was written.
  QByteArray lOut(qsizetype(deflateBound(&lStream, uLong(pData.size()))), '\0');
  lStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pData.constData()));
  lStream.avail_in = uInt(pData.size());
  lStream.next_out = reinterpret_cast<Bytef*>(lOut.data());
  lStream.avail_out = uInt(lOut.size());
  deflate(&lStream, Z_FINISH);
  lOut.resize(qsizetype(lStream.total_out));
  deflateEnd(&lStream);
  return lOut;
}

bool ReadFile(const QString& pName, QByteArray& pContent)
{
  QFile lFile(pName);
  if (!lFile.open(QIODevice::ReadOnly))
    return false;
  pContent = lFile.readAll();
  return true;
}

// "<status>\n<Header: value>...\n\n<body>"
TWebSim::TAnswer ParseResponseFile(const QByteArray& pContent)
{
  // The first line is the status ('503' gives 503, a non-number gives 0). The lines up to the
  // first blank one are 'Name: value' headers, and a line with no colon after its first character
  // is skipped. The body is everything after the blank line, untrimmed; with no blank line it
  // stays empty.
  TWebSim::TAnswer lAnswer;
  qsizetype lPos = 0;
  bool lFirst = true;
  while (lPos < pContent.size())
  {
    qsizetype lEnd = pContent.indexOf('\n', lPos);
    if (lEnd < 0)
      lEnd = pContent.size();
    // Trimming drops a trailing '\r', so files with CRLF endings parse the same and a lone '\r'
    // line counts as the blank separator.
    const QByteArray lLine = pContent.mid(lPos, lEnd - lPos).trimmed();
    lPos = lEnd + 1;
    if (lFirst)
    {
      lAnswer.Status = lLine.toInt();
      lFirst = false;
      continue;
    }
    if (lLine.isEmpty())
    {
      lAnswer.Body = pContent.mid(lPos);
      return lAnswer;
    }
    const qsizetype lColon = lLine.indexOf(':');
    if (lColon > 0)
      lAnswer.Headers.append({lLine.left(lColon).trimmed(), lLine.mid(lColon + 1).trimmed()});
  }
  return lAnswer;
}
} // namespace

TWebSim::TWebSim(const TOptions& pOptions) : FOptions(pOptions)
{
  // Without a certificate the server is plain HTTP; main only lets Cert and Key through both set
  // or both empty.
  if (FOptions.Cert.isEmpty())
  {
    FServer = std::make_unique<httplib::Server>();
    return;
  }
  const QByteArray lCert = QFile::encodeName(FOptions.Cert);
  const QByteArray lKey = QFile::encodeName(FOptions.Key);
  // Any value other than '1.3' means TLS 1.2; setting both the minimum and the maximum to it makes
  // the server speak exactly that one version.
  const int lVersion = FOptions.TlsVersion == QLatin1String("1.3") ? TLS1_3_VERSION : TLS1_2_VERSION;
  // A false return from this context setup leaves the server invalid, which Bind checks first and
  // reports as a certificate or key error.
  FServer = std::make_unique<httplib::SSLServer>([lCert, lKey, lVersion](SSL_CTX& pContext) {
    return SSL_CTX_set_min_proto_version(&pContext, lVersion) == 1 &&
           SSL_CTX_set_max_proto_version(&pContext, lVersion) == 1 &&
           SSL_CTX_use_certificate_chain_file(&pContext, lCert.constData()) == 1 &&
           SSL_CTX_use_PrivateKey_file(&pContext, lKey.constData(), SSL_FILETYPE_PEM) == 1;
  });
}

TWebSim::~TWebSim() = default;

int TWebSim::Bind(QString& pError)
{
  if (!FServer->is_valid())
  {
    pError = QStringLiteral("the certificate or key could not be loaded");
    return -1;
  }
  const auto lHandler = [this](const httplib::Request& pRequest, httplib::Response& pResponse) {
    Handle(pRequest, pResponse);
  };
  FServer->set_keep_alive_max_count(CKeepAliveMaxCount);
  // The pattern '.*' matches every path, so each request reaches Handle and the file layout under
  // the fixture folder decides the answer.
  FServer->Get(".*", lHandler);
  FServer->Post(".*", lHandler);
  FServer->Put(".*", lHandler);
  FServer->Delete(".*", lHandler);
  const std::string lHost = FOptions.Host.toStdString();
  // Port 0 lets the system choose a free port, and that port is returned; a fixed port is returned
  // as given when binding succeeds, else -1.
  const int lPort = FOptions.Port == 0 ? FServer->bind_to_any_port(lHost)
                                       : (FServer->bind_to_port(lHost, FOptions.Port) ? FOptions.Port : -1);
  if (lPort < 0)
    pError = QStringLiteral("could not bind %1:%2").arg(FOptions.Host).arg(FOptions.Port);
  return lPort;
}

void TWebSim::Run()
{
  // Listens on the socket Bind already opened, so Bind must have succeeded first; blocks until
  // Stop.
  FServer->listen_after_bind();
}

void TWebSim::Stop()
{
  FServer->stop();
}

void TWebSim::Exit()
{
  // Taking the log mutex and never releasing it waits for any Record that is writing and keeps
  // later ones from starting, so the log ends on a whole line; _Exit then ends the process without
  // running destructors or atexit handlers.
  FLogMutex.lock();
  std::_Exit(0);
}

TWebSim::TAnswer TWebSim::Lookup(const QString& pFixtures, const QByteArray& pMethod, const QString& pPath)
{
  TAnswer lAnswer;
  // An unsafe path gets 400 with an empty body before any file is touched.
  if (!IsSafePath(pPath))
  {
    lAnswer.Status = 400;
    return lAnswer;
  }
  const QString lBase = pFixtures + pPath;
  QByteArray lContent;
  // A .response fixture wins over a .json one for the same path; both are read on every request,
  // so a test can rewrite them between requests.
  if (ReadFile(lBase + QStringLiteral(".response"), lContent))
    return ParseResponseFile(lContent);
  if (ReadFile(lBase + QStringLiteral(".json"), lContent))
  {
    lAnswer.Headers.append({QByteArrayLiteral("Content-Type"), QByteArray(CJsonType)});
    lAnswer.Body = lContent;
    return lAnswer;
  }
  // Without a fixture: the status probe is up, a send is accepted, a read finds nothing.
  if (pPath.endsWith(QLatin1String("/rest/status")) || pMethod == "POST")
    return lAnswer;
  lAnswer.Status = 404;
  return lAnswer;
}

namespace
{
// Why a sent body is no JSON a web system reads (not UTF-8 text, or not
// JSON); empty when it is one, or when nothing was sent.
QString BodyProblem(const httplib::Request& pRequest)
{
  // Only a non-empty POST or PUT body is parsed; an empty body, or any body on GET or DELETE,
  // passes unchecked.
  if (pRequest.body.empty() || (pRequest.method != "POST" && pRequest.method != "PUT"))
    return QString();
  QJsonParseError lError;
  QJsonDocument::fromJson(QByteArray::fromStdString(pRequest.body), &lError);
  if (lError.error == QJsonParseError::NoError)
    return QString();
  return QStringLiteral("JSON inválido: %1 (posição %2)").arg(lError.errorString()).arg(lError.offset);
}
} // namespace

void TWebSim::Handle(const httplib::Request& pRequest, httplib::Response& pResponse)
{
  TAnswer lAnswer;
  const QByteArray lKey = QByteArray::fromStdString(pRequest.get_header_value("serviceKey"));
  // With a key configured, a missing header or any byte difference gives 401 before the body is
  // looked at; presence is tested on its own because a missing header reads as empty.
  if (!FOptions.ServiceKey.isEmpty() &&
      (!pRequest.has_header("serviceKey") || lKey != FOptions.ServiceKey.toUtf8()))
  {
    lAnswer.Status = 401;
  }
  else if (const QString lProblem = BodyProblem(pRequest); !lProblem.isEmpty())
  {
    // As a web system that parses what it receives before anything else.
    lAnswer.Status = 400;
    lAnswer.Body = lProblem.toUtf8();
  }
  else
  {
    lAnswer = Lookup(FOptions.Fixtures, QByteArray::fromStdString(pRequest.method),
                     QString::fromStdString(pRequest.path));
  }

  pResponse.status = lAnswer.Status;
  std::string lContentType = "text/plain";
  int lDelayMs = 0;
  int lTrickleMs = 0;
  // Content-Type replaces the text/plain default, and the two X-Websim headers become a delay and
  // a trickle interval and are never sent; every other fixture header goes out unchanged.
  for (const auto& [lName, lValue] : lAnswer.Headers)
    if (lName.compare("Content-Type", Qt::CaseInsensitive) == 0)
      lContentType = lValue.toStdString();
    else if (lName.compare("X-Websim-Delay-Ms", Qt::CaseInsensitive) == 0)
      lDelayMs = lValue.toInt();
    else if (lName.compare("X-Websim-Trickle-Ms", Qt::CaseInsensitive) == 0)
      lTrickleMs = lValue.toInt();
    else
      pResponse.set_header(lName.toStdString(), lValue.toStdString());
  // The delay holds this handler thread before any byte of the response is sent.
  if (lDelayMs > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(lDelayMs));
  if (lTrickleMs > 0 && !lAnswer.Body.isEmpty())
  {
    // A slow web system: the body goes out a few bytes at a time.
    const std::string lBody = lAnswer.Body.toStdString();
    pResponse.set_content_provider(
        lBody.size(), lContentType, [lBody, lTrickleMs](size_t pOffset, size_t, httplib::DataSink& pSink) {
          std::this_thread::sleep_for(std::chrono::milliseconds(lTrickleMs));
          pSink.write(lBody.data() + pOffset, std::min<size_t>(8, lBody.size() - pOffset));
          return true;
        });
  }
  else if (!lAnswer.Body.isEmpty() && IsJsonWithParameters(lContentType) && OffersGzip(pRequest))
  {
    pResponse.set_header("Content-Encoding", "gzip");
    pResponse.set_content(Gzip(lAnswer.Body).toStdString(), lContentType);
  }
  else
  {
    pResponse.set_content(lAnswer.Body.toStdString(), lContentType);
  }
  // Recorded after the response is built, so the logged status and Content-Encoding match what is
  // sent.
  Record(pRequest, pResponse);
}

void TWebSim::Record(const httplib::Request& pRequest, const httplib::Response& pResponse)
{
  QJsonObject lHeaders;
  for (const auto& [lName, lValue] : pRequest.headers)
  {
    // Header names are case-insensitive; the log keeps them in lower case.
    const QString lKey = QString::fromStdString(lName).toLower();
    // The server library files the socket's addresses among the headers.
    const bool lSocketInfo =
        lKey.startsWith(QLatin1String("local_")) || lKey.startsWith(QLatin1String("remote_"));
    // For a repeated header only its first value is logged.
    if (!lSocketInfo && !lHeaders.contains(lKey))
      lHeaders.insert(lKey, QString::fromStdString(lValue));
  }
  QJsonObject lEntry;
  lEntry.insert(QStringLiteral("method"), QString::fromStdString(pRequest.method));
  lEntry.insert(QStringLiteral("path"), QString::fromStdString(pRequest.path));
  lEntry.insert(QStringLiteral("headers"), lHeaders);
  lEntry.insert(QStringLiteral("body"),
                QString::fromUtf8(pRequest.body.data(), qsizetype(pRequest.body.size())));
  lEntry.insert(QStringLiteral("status"), pResponse.status);
  lEntry.insert(QStringLiteral("encoding"),
                QString::fromStdString(pResponse.get_header_value("Content-Encoding")));
  // Which connection carried the request: one port per connection of the client.
  lEntry.insert(QStringLiteral("remotePort"), pRequest.remote_port);

  // Serializes the server's handler threads writing the log; Exit takes the same mutex.
  const std::lock_guard<std::mutex> lLock(FLogMutex);
  // Opened per request, so a test may truncate the log between requests.
  QFile lFile(FOptions.Log);
  if (lFile.open(QIODevice::WriteOnly | QIODevice::Append))
    lFile.write(QJsonDocument(lEntry).toJson(QJsonDocument::Compact) + '\n');
}
