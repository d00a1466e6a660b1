/*
 * Holds the shared message texts and the non-template half of TWebResource. The constructor builds
 * one REST client from the web settings, and the path helpers join the application path with a
 * resource path. The check and rule methods turn a bad argument or a response status into the web
 * exceptions. The rules call CheckNotHtml on accepted statuses and RaiseStatus on the rest, so
 * every status a rule does not accept raises.
 */
#include "web/WebResource.h"

#include "config/WebConfig.h"

#include <QUrl>

const QString CMsgUnauthorized = QStringLiteral("Você não possui permissão para acessar o sistema web!");
const QString CMsgContentNotFound = QStringLiteral("Nenhuma informação foi localizada!");
const QString CMsgResourceNotFound = QStringLiteral("Recurso não foi localizado!");
const QString CMsgInternalError = QStringLiteral("Erro interno do servidor web! Erro: ");
const QString CMsgConverter = QStringLiteral("Erro de conversão de dados: ");
const QString CMsgPontoVendaKey = QStringLiteral("A ApiKey do ponto de venda não foi localizada!");
const QString CMsgServidorKey = QStringLiteral("A ApiKey do servidor não foi localizada!");
const QString CMsgEquipamentoKey = QStringLiteral("A ApiKey do equipamento não foi localizada!");
const QString CMsgReimpressoesEmpty = QStringLiteral("A lista de reimpressões esta vazia!");

namespace
{
// A page for a person (a captive portal, a proxy's notice), not an answer of
// the web system's API.
bool IsHtml(const QByteArray& pContentType)
{
  // Only the media type counts: "Text/HTML; charset=utf-8" is split at ';', trimmed and lowered to
  // "text/html".
  const QByteArray lType = pContentType.split(';').first().trimmed().toLower();
  return lType == "text/html" || lType == "application/xhtml+xml";
}

bool IsHtml(const TRESTfulResponse& pResponse)
{
  return IsHtml(pResponse.ContentType);
}

// Adds ";charset=<name>" unless the type already names a charset.
QByteArray WithCharset(const QByteArray& pType, const QByteArray& pCharset)
{
  // A plain substring test: "application/json" with "utf-8" becomes
  // "application/json;charset=utf-8".
  return pType.contains("charset") ? pType : pType + ";charset=" + pCharset;
}
} // namespace

TWebResource::TWebResource(TRetry pRetry)
{
  const TWebConfig& lConfig = TWebConfig::Instance();
  TRESTfulClient::TSettings lSettings;
  lSettings.Host = lConfig.Host();
  lSettings.Port = static_cast<quint16>(lConfig.Port());
  const QByteArray lJson = WithCharset(QByteArrayLiteral("application/json"), QByteArrayLiteral("utf-8"));
  lSettings.Headers.append({QByteArrayLiteral("Accept"), lJson});
  lSettings.Headers.append({QByteArrayLiteral("Content-Type"), lJson});
  // Without a key the web system answers 401, which the user then sees.
  if (!lConfig.ServiceKey().isEmpty())
    lSettings.Headers.append({QByteArrayLiteral("serviceKey"), lConfig.ServiceKey().toUtf8()});
  // The connect limit is fixed at 3000 ms here, while the read time-out and CA file come from the
  // settings.
  lSettings.Transfer.ConnectTimeoutMs = 3000;
  lSettings.Transfer.ReadTimeoutSeconds = lConfig.ReadTimeout();
  lSettings.Transfer.CAFile = lConfig.CAFile();
  // Only reHiccups turns retries on; TStatusResource passes reNever so that its probe answers at
  // once.
  lSettings.Transfer.RetryHiccups = pRetry == TRetry::reHiccups;
  FRESTClient = std::make_unique<TRESTfulClient>(lSettings);
}

TWebResource::~TWebResource() = default;

QString TWebResource::ResourcePath(const QString& pPath)
{
  // The settings are read at each call, so a changed application path applies to the next request
  // without a new resource.
  return TWebConfig::Instance().AppPath() + pPath;
}

QString TWebResource::KeySegment(const QString& pApiKey)
{
  // A key such as "a/b" becomes "a%2Fb", so it can never add a path segment.
  return QString::fromLatin1(QUrl::toPercentEncoding(pApiKey));
}

void TWebResource::CheckApiKey(const QString& pApiKey, const QString& pMessage)
{
  if (pApiKey.isEmpty())
    throw EVaduWebException(pMessage);
}

void TWebResource::CheckId(qint64 pId, const QString& pMessage)
{
  // Only 0 counts as missing; a negative id passes.
  if (pId == 0)
    throw EVaduWebException(pMessage);
}

TRESTfulResponse TWebResource::GetFrom(const QString& pPath)
{
  RESTClient().SetResource(pPath);
  return RESTClient().Get();
}

bool TWebResource::IsListAnswer(int pStatus, const QByteArray& pContentType)
{
  // Only such answers are streamed. Any other comes back whole, for ApplyListReadRule to judge.
  return pStatus == 200 && !IsHtml(pContentType) && IsUtf8ContentType(pContentType);
}

void TWebResource::CheckNotHtml(const TRESTfulResponse& pResponse)
{
  if (IsHtml(pResponse))
  {
    throw EVaduWebException(
        QStringLiteral("O servidor Web não respondeu como esperado: chegou uma página HTML "
                       "(HTTP %1). A rede pode exigir login em um portal ou passar por um "
                       "proxy.")
            .arg(pResponse.StatusCode));
  }
}

void TWebResource::ApplyListReadRule(const TRESTfulResponse& pResponse)
{
  // A 200 HTML page raises EVaduWebException. Any other status goes to RaiseStatus, so a 404 here
  // always reports CMsgContentNotFound.
  if (pResponse.StatusCode == 200)
    CheckNotHtml(pResponse);
  if (pResponse.StatusCode != 200)
    RaiseStatus(pResponse, CMsgContentNotFound);
}

// Unlike the list read rule, the 404 message is the caller's.
void TWebResource::ApplySendRule(const TRESTfulResponse& pResponse, const QString& pNotFoundMessage)
{
  // 409: the web system already has these rows, which is what the send wanted.
  if (pResponse.StatusCode == 200 || pResponse.StatusCode == 409)
    CheckNotHtml(pResponse);
  else
    RaiseStatus(pResponse, pNotFoundMessage);
}

void TWebResource::RaiseStatus(const TRESTfulResponse& pResponse, const QString& pNotFoundMessage)
{
  // A 401 ignores pNotFoundMessage. Any status other than 401 and 404 (a 500, but also a 201 or
  // 302 under the send rule) becomes EVaduWebInternalError carrying the body text.
  switch (pResponse.StatusCode)
  {
  case 401:
    throw EVaduWebUnauthorized(CMsgUnauthorized);
  case 404:
    throw EVaduWebContentNotFound(pNotFoundMessage);
  default:
    throw EVaduWebInternalError(CMsgInternalError + pResponse.BodyAsText());
  }
}

void TWebResource::RaiseConverter(const QString& pMessage)
{
  // Convert calls this only for an EJSONMapperException; other exceptions pass unchanged.
  throw EVaduWebConverter(CMsgConverter + pMessage);
}
