/*
 * Sends HTTP requests for one web resource over one kept libcurl handle. The constructor splits
 * the scheme off the host setting, builds two header lists (every configured header for the
 * configured server, Accept alone for other hosts) and sets the handle's fixed options. Each Get
 * or Post goes through three layers: Perform retries hiccups as the retry plan says,
 * PerformFollowing follows GET redirects itself, and PerformOnce runs one transfer and sorts its
 * outcome. During a transfer ReceiveBody sends each piece of body into the response or into a
 * TBodyStream, deciding once, at the first piece.
 */
#include "web/RESTfulClient.h"

#include "common/Progress.h"
#include "logging/Logger.h"
#include "web/WebExceptions.h"
#include "web/WebHandles.h"
#include "web/WebRetry.h"

#include <QFile>
#include <QStringDecoder>

#include <curl/curl.h>

#include <exception>

namespace
{
// Where the bytes of one answer's body go: into the response, or to the
// stream that accepted them.
struct TBodyTarget
{
  // Read at the first piece of body for the status and Content-Type that Accept needs.
  CURL* Handle = nullptr;
  TRESTfulResponse* Response = nullptr;
  const TBodyStream* Stream = nullptr;
  // Set at the first call so Accept is asked at most once per transfer.
  bool Decided = false;
  // What Write raised, kept until PerformOnce rethrows it after the transfer.
  std::exception_ptr Failure;
};

// libcurl's write callback: it gets pCount items of pSize bytes, and any return other than their
// product makes libcurl end the transfer with an error.
size_t ReceiveBody(char* pData, size_t pSize, size_t pCount, void* pTarget)
{
  auto* lTarget = static_cast<TBodyTarget*>(pTarget);
  const size_t lSize = pSize * pCount;
  // With no stream, Streamed stays false and every piece is appended to Body.
  if (!lTarget->Decided)
  {
    lTarget->Decided = true;
    if (lTarget->Stream)
    {
      long lStatus = 0;
      curl_easy_getinfo(lTarget->Handle, CURLINFO_RESPONSE_CODE, &lStatus);
      const char* lContentType = nullptr;
      curl_easy_getinfo(lTarget->Handle, CURLINFO_CONTENT_TYPE, &lContentType);
      // Accept sees the final status, so a stream may refuse an error answer, whose body then
      // lands in Body.
      lTarget->Response->Streamed = lTarget->Stream->Accept(int(lStatus), QByteArray(lContentType));
    }
  }
  if (!lTarget->Response->Streamed)
  {
    lTarget->Response->Body.append(pData, static_cast<qsizetype>(lSize));
    return lSize;
  }
  // No exception may cross libcurl: it is kept and raised once the transfer ended.
  try
  {
    lTarget->Stream->Write(pData, lSize);
    return lSize;
  }
  catch (...)
  {
    lTarget->Failure = std::current_exception();
    // libcurl aborts with a write error; PerformOnce rethrows the kept exception before looking at
    // that code.
    return CURL_WRITEFUNC_ERROR;
  }
}

// The charset parameter of a Content-Type value, or empty.
QByteArray CharsetOf(const QByteArray& pContentType)
{
  // Example: 'text/html; Charset="ISO-8859-1"' splits into 'text/html' and 'Charset="ISO-8859-1"';
  // the name matches case-insensitively and the quotes are stripped, giving ISO-8859-1. Part 0 is
  // the media type, so the scan starts at 1.
  const QList<QByteArray> lParts = pContentType.split(';');
  for (qsizetype i = 1; i < lParts.size(); ++i)
  {
    const QByteArray lPart = lParts.at(i).trimmed();
    const qsizetype lEquals = lPart.indexOf('=');
    // lEquals > 0 skips a part with nothing before '='.
    if (lEquals > 0 && lPart.left(lEquals).trimmed().toLower() == "charset")
    {
      QByteArray lName = lPart.mid(lEquals + 1).trimmed();
      // Only a pair of quotes is stripped; a lone '"' stays.
      if (lName.size() >= 2 && lName.startsWith('"') && lName.endsWith('"'))
        lName = lName.mid(1, lName.size() - 2);
      return lName;
    }
  }
  return QByteArray();
}

// With lHop starting at 0, five redirects are followed and the sixth redirect answer raises.
constexpr int CMaxRedirects = 5;

bool IsRedirect(long pStatus)
{
  // Only these statuses are followed; any other 3xx is returned as a normal answer.
  return pStatus == 301 || pStatus == 302 || pStatus == 303 || pStatus == 307 || pStatus == 308;
}

// A value that could end its header line and start another one.
bool HasControlCharacter(const QByteArray& pValue)
{
  // Below 32 covers CR and LF; 127 is DEL. Bytes of 128 and up pass.
  for (const char lChar : pValue)
    if (static_cast<unsigned char>(lChar) < 32 || lChar == 127)
      return true;
  return false;
}

bool IsUtf8Name(const QByteArray& pName)
{
  // An empty name counts as UTF-8, so a body with no charset named is taken as UTF-8.
  const QByteArray lName = pName.toLower();
  return lName.isEmpty() || lName == "utf-8" || lName == "utf8";
}

// A failure of the link before any answer came: worth another attempt.
struct THiccup
{
  QString Cause;
};

// A refused connection is always a hiccup, a time-out only before a connection was made, a send or
// receive failure only while no status code has come.
bool IsHiccup(CURLcode pCode, bool pConnected, bool pAnswered)
{
  switch (pCode)
  {
  case CURLE_COULDNT_CONNECT:
    return true;
  case CURLE_OPERATION_TIMEDOUT:
    return !pConnected;
  case CURLE_SEND_ERROR:
  case CURLE_RECV_ERROR:
  case CURLE_GOT_NOTHING:
    return !pAnswered;
  default:
    return false;
  }
}
} // namespace

struct TRESTfulClient::TCurl
{
  TCurl(const TWebTransferPolicy& pPolicy, const QByteArray& pServer) : Web(pPolicy, pServer) {}

  // Kept for the next client of the same server, connections and all.
  TWebHandle Web;
  // Both lists are built once in the constructor and freed in the destructor.
  curl_slist* Headers = nullptr;
  curl_slist* ForeignHeaders = nullptr; // for a host the request was redirected to

  ~TCurl()
  {
    // The handle is reset before it serves again; it sends none of these meanwhile.
    curl_slist_free_all(Headers);
    curl_slist_free_all(ForeignHeaders);
  }
};

TRESTfulClient::TRESTfulClient(const TSettings& pSettings)
    : FScheme(QStringLiteral("http")), FServer(pSettings.Host), FPort(pSettings.Port)
{
  const qsizetype lSeparator = pSettings.Host.indexOf(QLatin1String("://"));
  if (lSeparator >= 0)
  {
    FScheme = pSettings.Host.left(lSeparator);
    FServer = pSettings.Host.mid(lSeparator + 3);
  }

  // Connections and TLS sessions are only reused for the same server under the same trust.
  FCurl = std::make_unique<TCurl>(pSettings.Transfer,
                                  Url().toUtf8() + '\n' + QFile::encodeName(pSettings.Transfer.CAFile));
  CURL* lCurl = FCurl->Web.Get();

  for (const auto& [lName, lValue] : pSettings.Headers)
  {
    // If this throws, FCurl is already a built member, so its destructor frees the lists appended
    // so far.
    if (HasControlCharacter(lName) || HasControlCharacter(lValue))
    {
      throw EVaduWebException(
          QStringLiteral("O cabeçalho %1 contém uma quebra de linha ou outro caractere de "
                         "controle! Corrija a configuração em VaduWeb.properties.")
              .arg(QString::fromLatin1(lName)));
    }
    // curl_slist_append copies the text, so lLine may go out of scope.
    const QByteArray lLine = lName + ": " + lValue;
    FCurl->Headers = curl_slist_append(FCurl->Headers, lLine.constData());
    // Accept is matched case-insensitively; every other configured header stays with the
    // configured server.
    if (lName.compare("Accept", Qt::CaseInsensitive) == 0)
      FCurl->ForeignHeaders = curl_slist_append(FCurl->ForeignHeaders, lLine.constData());
  }
  // Without this libcurl would hold back larger bodies waiting for "100 Continue".
  FCurl->Headers = curl_slist_append(FCurl->Headers, "Expect:");
  FCurl->ForeignHeaders = curl_slist_append(FCurl->ForeignHeaders, "Expect:");

  // Redirects are followed by Perform, which decides what may go where.
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_FOLLOWLOCATION, 0L));
  // The path goes out exactly as composed.
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_PATH_AS_IS, 1L));
  // The target of each body is set per request in PerformOnce (WRITEDATA).
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_WRITEFUNCTION, &ReceiveBody));
  // Every encoding this libcurl decodes is offered; the web system chooses.
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_ACCEPT_ENCODING, ""));
}

TRESTfulClient::~TRESTfulClient() = default;

QString TRESTfulClient::Url() const
{
  return FScheme + QStringLiteral("://") + FServer + QLatin1Char(':') + QString::number(FPort) + FResource;
}

TRESTfulResponse TRESTfulClient::Get()
{
  return Perform(nullptr, nullptr);
}

TRESTfulResponse TRESTfulClient::Get(const TBodyStream& pStream)
{
  return Perform(nullptr, &pStream);
}

TRESTfulResponse TRESTfulClient::Post(const QByteArray& pBody)
{
  return Perform(&pBody, nullptr);
}

bool TRESTfulClient::IsConfiguredServer(const QUrl& pUrl) const
{
  const int lDefaultPort = pUrl.scheme() == QLatin1String("https") ? 443 : 80;
  return pUrl.host().compare(FServer, Qt::CaseInsensitive) == 0 && pUrl.port(lDefaultPort) == FPort;
}

TRESTfulResponse TRESTfulClient::Perform(const QByteArray* pBody, const TBodyStream* pStream)
{
  const TWebRetryPlan& lPlan = WebRetryPlan();
  // At most lRetries + 1 attempts; zero retries when the policy turns them off.
  const int lRetries = FCurl->Web.Policy().RetryHiccups ? int(lPlan.Pauses.size()) : 0;
  for (int lRetry = 1;; ++lRetry)
  {
    QString lCause;
    try
    {
      TRESTfulResponse lResponse = PerformFollowing(pBody, pStream);
      // Once attempts run out a hiccup status is returned, so the caller sees the last answer.
      if (!IsHiccupStatus(lResponse.StatusCode) || lRetry > lRetries)
        return lResponse;
      lCause = QStringLiteral("HTTP %1").arg(lResponse.StatusCode);
    }
    catch (const THiccup& lHiccup)
    {
      // Other exceptions from PerformFollowing are not caught and end the loop at once.
      if (lRetry > lRetries)
        throw EWebTransportException(lHiccup.Cause);
      lCause = lHiccup.Cause;
    }
    // lRetry indexes the pause before the next attempt: with three pauses the first failure logs 1
    // of 3 and waits Pauses[0], shown in seconds.
    Logger().Error(QStringLiteral("TRESTfulClient: o servidor Web não atendeu %1 %2 (%3). Nova tentativa "
                                  "(%4 de %5) em %6 s.")
                       .arg(pBody ? QStringLiteral("POST") : QStringLiteral("GET"), FResource, lCause)
                       .arg(lRetry)
                       .arg(lRetries)
                       .arg(double(lPlan.Pauses.at(lRetry - 1).count()) / 1000.0));
    PauseBeforeRetry(lPlan, lRetry);
  }
}

TRESTfulResponse TRESTfulClient::PerformFollowing(const QByteArray* pBody, const TBodyStream* pStream)
{
  QByteArray lUrl = Url().toUtf8();
  // Once a hop leaves the configured server, later hops get only the foreign headers, even if they
  // come back.
  bool lConfiguredServer = true;
  for (int lHop = 0;; ++lHop)
  {
    QByteArray lRedirect;
    TRESTfulResponse lResponse = PerformOnce(lUrl, pBody, pStream, lConfiguredServer, lRedirect);
    // A redirect status without a target URL is returned as an ordinary answer.
    if (!IsRedirect(lResponse.StatusCode) || lRedirect.isEmpty())
      return lResponse;
    if (pBody)
    {
      throw EVaduWebException(
          QStringLiteral("O servidor Web respondeu ao envio com um redirecionamento (HTTP %1)! "
                         "Os dados não foram entregues.")
              .arg(lResponse.StatusCode));
    }
    if (lHop >= CMaxRedirects)
    {
      throw EVaduWebException(
          QStringLiteral("O servidor Web redirecionou a requisição mais de %1 vezes!").arg(CMaxRedirects));
    }
    const QUrl lNext(QString::fromUtf8(lRedirect));
    const QString lScheme = lNext.scheme().toLower();
    // Refused: https to anything else, and any scheme but http and https; http to https is
    // allowed.
    if ((FScheme == QLatin1String("https") && lScheme != QLatin1String("https")) ||
        (lScheme != QLatin1String("https") && lScheme != QLatin1String("http")))
    {
      throw EVaduWebException(QStringLiteral("O servidor Web redirecionou a conexão segura para um endereço "
                                             "sem segurança (%1)! A requisição não foi repetida.")
                                  .arg(lNext.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemovePath |
                                                             QUrl::RemoveQuery | QUrl::RemoveFragment)));
    }
    lConfiguredServer = lConfiguredServer && IsConfiguredServer(lNext);
    lUrl = lRedirect;
  }
}

TRESTfulResponse TRESTfulClient::PerformOnce(const QByteArray& pUrl, const QByteArray* pBody,
                                             const TBodyStream* pStream, bool pConfiguredServer,
                                             QByteArray& pRedirect)
{
  TWebHandle& lWeb = FCurl->Web;
  CURL* lCurl = lWeb.Get();
  TRESTfulResponse lResponse;
  // lTarget lives on this frame; WRITEDATA is cleared right after Perform so the kept handle
  // points at nothing stale.
  TBodyTarget lTarget{lCurl, &lResponse, pStream, false, nullptr};
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_URL, pUrl.constData()));
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_HTTPHEADER,
                             pConfiguredServer ? FCurl->Headers : FCurl->ForeignHeaders));
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_WRITEDATA, &lTarget));
  // Once the web system began to answer a send, it decided: its answer is read.
  lWeb.Watch().KeepStartedAnswer = pBody != nullptr;
  if (pBody)
  {
    // The size is given so libcurl neither measures the body with strlen nor stops at a zero byte.
    CheckCurl(curl_easy_setopt(lCurl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(pBody->size())));
    CheckCurl(curl_easy_setopt(lCurl, CURLOPT_POSTFIELDS, pBody->constData()));
  }
  else
  {
    // Sets GET back on the kept handle, which may have posted before.
    CheckCurl(curl_easy_setopt(lCurl, CURLOPT_HTTPGET, 1L));
  }

  const CURLcode lCode = lWeb.Perform();
  CheckCurl(curl_easy_setopt(lCurl, CURLOPT_WRITEDATA, nullptr));
  // Checked first: a Write failure also leaves a libcurl error code, and the stream's own
  // exception is the one passed on.
  if (lTarget.Failure)
    std::rethrow_exception(lTarget.Failure);
  // libcurl only says its TLS set-up failed; name the file that could not be read.
  if (lCode == CURLE_SSL_CACERT_BADFILE && !lWeb.CAFile().isEmpty())
  {
    throw EWebTransportException(QString::fromUtf8(curl_easy_strerror(CURLE_SSL_CACERT_BADFILE)) +
                                 QStringLiteral(": ") + QFile::decodeName(lWeb.CAFile()));
  }
  if (lCode == CURLE_ABORTED_BY_CALLBACK)
    throw EOperacaoCancelada(OperacaoCanceladaText());
  const QString lCause = lWeb.Cause(lCode);
  curl_off_t lConnected = 0;
  // A connect time above zero means a connection was made; a response code other than 0 means a
  // status line came.
  curl_easy_getinfo(lCurl, CURLINFO_CONNECT_TIME_T, &lConnected);
  long lAnswered = 0;
  curl_easy_getinfo(lCurl, CURLINFO_RESPONSE_CODE, &lAnswered);
  if (IsHiccup(lCode, lConnected > 0, lAnswered != 0))
    throw THiccup{lCause};
  if (lCode == CURLE_OPERATION_TIMEDOUT)
  {
    // Connected, then silent: the read time-out, not the connection time-out.
    if (lConnected > 0)
    {
      throw EVaduWebException(
          QStringLiteral("O servidor Web não enviou dados por %1 segundos (tempo limite de "
                         "leitura, Web.ReadTimeout)! Causa: %2")
              .arg(lWeb.Policy().ReadTimeoutSeconds)
              .arg(lCause));
    }
  }
  if (lCode != CURLE_OK)
    throw EWebTransportException(lCause);

  // Reached only on CURLE_OK; every status, 4xx and 5xx included, is an answer.
  long lStatus = 0;
  CheckCurl(curl_easy_getinfo(lCurl, CURLINFO_RESPONSE_CODE, &lStatus));
  lResponse.StatusCode = static_cast<int>(lStatus);
  const char* lContentType = nullptr;
  CheckCurl(curl_easy_getinfo(lCurl, CURLINFO_CONTENT_TYPE, &lContentType));
  lResponse.ContentType = QByteArray(lContentType);
  const char* lRedirect = nullptr;
  // Empty unless the answer is a redirect naming a target.
  CheckCurl(curl_easy_getinfo(lCurl, CURLINFO_REDIRECT_URL, &lRedirect));
  pRedirect = QByteArray(lRedirect);
  return lResponse;
}

bool IsUtf8ContentType(const QByteArray& pContentType)
{
  return IsUtf8Name(CharsetOf(pContentType));
}

QString TRESTfulResponse::BodyAsText() const
{
  // A named charset other than UTF-8 is decoded with QStringDecoder; a name Qt does not know falls
  // back to UTF-8.
  const QByteArray lCharset = CharsetOf(ContentType);
  if (!IsUtf8Name(lCharset))
  {
    QStringDecoder lDecoder(lCharset.constData());
    if (lDecoder.isValid())
      return lDecoder.decode(Body);
  }
  return QString::fromUtf8(Body);
}

QByteArray TRESTfulResponse::BodyAsUtf8() const
{
  // UTF-8 bodies are returned as they stand; others are decoded and encoded again.
  return IsUtf8Name(CharsetOf(ContentType)) ? Body : BodyAsText().toUtf8();
}
