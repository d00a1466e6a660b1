#include "web/RESTfulClient.h"

#include "web/WebExceptions.h"
#include "web/WebTls.h"

#include <QFile>
#include <QStringDecoder>

#include <curl/curl.h>

namespace
{
size_t AppendBody(char* pData, size_t pSize, size_t pCount, void* pTarget)
{
  static_cast<QByteArray*>(pTarget)->append(pData, static_cast<qsizetype>(pSize * pCount));
  return pSize * pCount;
}

void Check(CURLcode pCode)
{
  if (pCode != CURLE_OK)
  {
    throw EWebTransportException(QString::fromUtf8(curl_easy_strerror(pCode)));
  }
}

// The charset parameter of a Content-Type value, or empty.
QByteArray CharsetOf(const QByteArray& pContentType)
{
  const QList<QByteArray> lParts = pContentType.split(';');
  for (qsizetype i = 1; i < lParts.size(); ++i)
  {
    const QByteArray lPart = lParts.at(i).trimmed();
    const qsizetype lEquals = lPart.indexOf('=');
    if (lEquals > 0 && lPart.left(lEquals).trimmed().toLower() == "charset")
    {
      QByteArray lName = lPart.mid(lEquals + 1).trimmed();
      if (lName.size() >= 2 && lName.startsWith('"') && lName.endsWith('"'))
      {
        lName = lName.mid(1, lName.size() - 2);
      }
      return lName;
    }
  }
  return QByteArray();
}

bool IsUtf8Name(const QByteArray& pName)
{
  const QByteArray lName = pName.toLower();
  return lName.isEmpty() || lName == "utf-8" || lName == "utf8";
}
} // namespace

struct TRESTfulClient::TCurl
{
  CURL* Handle = nullptr;
  curl_slist* Headers = nullptr;
  QByteArray CAFile;
  char ErrorBuffer[CURL_ERROR_SIZE] = {};

  ~TCurl()
  {
    curl_slist_free_all(Headers);
    if (Handle)
    {
      curl_easy_cleanup(Handle);
    }
  }
};

TRESTfulClient::TRESTfulClient(const TSettings& pSettings)
    : FScheme(QStringLiteral("http")), FServer(pSettings.Host), FPort(pSettings.Port), FCurl(new TCurl)
{
  const qsizetype lSeparator = pSettings.Host.indexOf(QLatin1String("://"));
  if (lSeparator >= 0)
  {
    FScheme = pSettings.Host.left(lSeparator);
    FServer = pSettings.Host.mid(lSeparator + 3);
  }

  static const CURLcode lGlobal = curl_global_init(CURL_GLOBAL_DEFAULT);
  Check(lGlobal);
  FCurl->Handle = curl_easy_init();
  if (!FCurl->Handle)
  {
    throw EWebTransportException(QStringLiteral("libcurl could not create a connection handle"));
  }
  CURL* lCurl = FCurl->Handle;

  for (const auto& [lName, lValue] : pSettings.Headers)
  {
    FCurl->Headers = curl_slist_append(FCurl->Headers, (lName + ": " + lValue).constData());
  }
  // Without this libcurl would hold back larger bodies waiting for "100 Continue".
  FCurl->Headers = curl_slist_append(FCurl->Headers, "Expect:");

  Check(curl_easy_setopt(lCurl, CURLOPT_HTTPHEADER, FCurl->Headers));
  Check(curl_easy_setopt(lCurl, CURLOPT_ERRORBUFFER, FCurl->ErrorBuffer));
  Check(curl_easy_setopt(lCurl, CURLOPT_NOSIGNAL, 1L));
  Check(curl_easy_setopt(lCurl, CURLOPT_PROTOCOLS_STR, "http,https"));
  Check(curl_easy_setopt(lCurl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
  Check(curl_easy_setopt(lCurl, CURLOPT_FOLLOWLOCATION, 1L));
  // The path goes out exactly as composed.
  Check(curl_easy_setopt(lCurl, CURLOPT_PATH_AS_IS, 1L));
  Check(curl_easy_setopt(lCurl, CURLOPT_CONNECTTIMEOUT_MS, pSettings.ConnectTimeoutMs));
  // The read time-out limits each wait for data, not the whole transfer: less
  // than one byte per second for that long aborts.
  Check(curl_easy_setopt(lCurl, CURLOPT_LOW_SPEED_LIMIT, 1L));
  Check(curl_easy_setopt(lCurl, CURLOPT_LOW_SPEED_TIME, pSettings.ReadTimeoutSeconds));
  Check(curl_easy_setopt(lCurl, CURLOPT_WRITEFUNCTION, &AppendBody));

  FCurl->CAFile = QFile::encodeName(pSettings.CAFile);
  Check(ApplyWebTls(lCurl, FCurl->CAFile));
}

TRESTfulClient::~TRESTfulClient() = default;

QString TRESTfulClient::Url() const
{
  return FScheme + QStringLiteral("://") + FServer + QLatin1Char(':') + QString::number(FPort) + FResource;
}

TRESTfulResponse TRESTfulClient::Get()
{
  return Perform(nullptr);
}

TRESTfulResponse TRESTfulClient::Post(const QByteArray& pBody)
{
  return Perform(&pBody);
}

TRESTfulResponse TRESTfulClient::Perform(const QByteArray* pBody)
{
  CURL* lCurl = FCurl->Handle;
  TRESTfulResponse lResponse;
  const QByteArray lUrl = Url().toUtf8();
  Check(curl_easy_setopt(lCurl, CURLOPT_URL, lUrl.constData()));
  Check(curl_easy_setopt(lCurl, CURLOPT_WRITEDATA, &lResponse.Body));
  if (pBody)
  {
    Check(curl_easy_setopt(lCurl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(pBody->size())));
    Check(curl_easy_setopt(lCurl, CURLOPT_POSTFIELDS, pBody->constData()));
  }
  else
  {
    Check(curl_easy_setopt(lCurl, CURLOPT_HTTPGET, 1L));
  }

  FCurl->ErrorBuffer[0] = '\0';
  const CURLcode lCode = curl_easy_perform(lCurl);
  Check(curl_easy_setopt(lCurl, CURLOPT_WRITEDATA, nullptr));
  // libcurl only says its TLS set-up failed; name the file that could not be read.
  if (lCode == CURLE_SSL_CACERT_BADFILE && !FCurl->CAFile.isEmpty())
  {
    throw EWebTransportException(QString::fromUtf8(curl_easy_strerror(CURLE_SSL_CACERT_BADFILE)) +
                                 QStringLiteral(": ") + QFile::decodeName(FCurl->CAFile));
  }
  if (lCode != CURLE_OK)
  {
    const QString lDetail = QString::fromUtf8(FCurl->ErrorBuffer);
    throw EWebTransportException(lDetail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(lCode)) : lDetail);
  }

  long lStatus = 0;
  Check(curl_easy_getinfo(lCurl, CURLINFO_RESPONSE_CODE, &lStatus));
  lResponse.StatusCode = static_cast<int>(lStatus);
  const char* lContentType = nullptr;
  Check(curl_easy_getinfo(lCurl, CURLINFO_CONTENT_TYPE, &lContentType));
  lResponse.ContentType = QByteArray(lContentType);
  return lResponse;
}

QString TRESTfulResponse::BodyAsText() const
{
  const QByteArray lCharset = CharsetOf(ContentType);
  if (!IsUtf8Name(lCharset))
  {
    QStringDecoder lDecoder(lCharset.constData());
    if (lDecoder.isValid())
    {
      return lDecoder.decode(Body);
    }
  }
  return QString::fromUtf8(Body);
}

QByteArray TRESTfulResponse::BodyAsUtf8() const
{
  return IsUtf8Name(CharsetOf(ContentType)) ? Body : BodyAsText().toUtf8();
}
