#pragma once

#include "web/DTOJson.h"
#include "web/DTOListStream.h"
#include "web/RESTfulClient.h"
#include "web/WebExceptions.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// What every web resource shares: one HTTP client configured from the web
// settings (host, port, service key, trusted CA file read once, at
// construction), the composition of request paths (the application path is read
// again for every request), the argument checks and the three response rules.
//
// A resource is made by its factory, used for one call and dropped; it keeps
// nothing between calls. Argument failures raise EVaduWebException before any
// request; statuses raise the web errors; a 200 body that cannot be read raises
// EVaduWebConverter; transport failures pass as EWebTransportException. An
// HTML page where an answer was accepted (a captive portal's 200) raises
// EVaduWebException: nothing passes for accepted that the web system never saw.
class TWebResource
{
public:
  // Whether the resource's requests are tried again after a hiccup of the link.
  enum class TRetry
  {
    reHiccups,
    reNever
  };

  explicit TWebResource(TRetry pRetry = TRetry::reHiccups);
  virtual ~TWebResource();

  TWebResource(const TWebResource&) = delete;
  TWebResource& operator=(const TWebResource&) = delete;

protected:
  TRESTfulClient& RESTClient() { return *FRESTClient; }

  // The application path followed by pPath.
  static QString ResourcePath(const QString& pPath);
  // An API key as one path segment: percent-encoded, alphanumeric keys unchanged.
  static QString KeySegment(const QString& pApiKey);
  static QString IdSegment(qint64 pId) { return QString::number(pId); }

  static void CheckApiKey(const QString& pApiKey, const QString& pMessage);
  static void CheckId(qint64 pId, const QString& pMessage);
  template <typename T> static void CheckList(const QList<T>& pList, const QString& pMessage)
  {
    if (pList.isEmpty())
      throw EVaduWebException(pMessage);
  }

  // An HTML page is never an answer of the web system, whatever its status.
  static void CheckNotHtml(const TRESTfulResponse& pResponse);

  // List read rule: 200 converts, 401 and 404 raise their errors, anything else
  // is an internal error.
  template <typename T> QList<T> ReadList(const QString& pPath)
  {
    const TRESTfulResponse lResponse = GetFrom(pPath);
    ApplyListReadRule(lResponse);
    return Convert([&] { return ReadDTOList<T>(lResponse.BodyAsUtf8()); });
  }

  // The list read rule over an answer read as it arrives: each DTO goes to
  // pEach, on the calling thread, as soon as its object is whole, while the
  // rest is still on its way; the answer is never held whole. A body that
  // turns out not to convert raises EVaduWebConverter after the DTOs before
  // the fault were handed on. A failure of pEach ends the transfer and passes
  // on unchanged.
  template <typename T> void ReadListEach(const QString& pPath, const std::function<void(T&&)>& pEach)
  {
    TDTOListStream<T> lList(pEach);
    const TBodyStream lStream{&IsListAnswer,
                              [&lList](const char* pData, size_t pSize) { lList.Write(pData, pSize); }};
    RESTClient().SetResource(pPath);
    const TRESTfulResponse lResponse = Convert([&] { return RESTClient().Get(lStream); });
    if (!lResponse.Streamed)
    {
      ApplyListReadRule(lResponse);
      const QByteArray lBody = lResponse.BodyAsUtf8();
      Convert([&] { lList.Write(lBody.constData(), size_t(lBody.size())); });
    }
    Convert([&] { lList.Finish(); });
  }

  // A single object answer under the list read rule.
  template <typename T> T ReadObject(const QString& pPath)
  {
    const TRESTfulResponse lResponse = GetFrom(pPath);
    ApplyListReadRule(lResponse);
    return Convert([&] { return ReadDTO<T>(lResponse.BodyAsUtf8()); });
  }

  // Single read rule: like the list read rule, but 404 gives no value.
  template <typename T> std::optional<T> ReadSingle(const QString& pPath)
  {
    const TRESTfulResponse lResponse = GetFrom(pPath);
    if (lResponse.StatusCode == 404)
      return std::nullopt;
    ApplyListReadRule(lResponse);
    return Convert([&] { return ReadDTO<T>(lResponse.BodyAsUtf8()); });
  }

  // The single object under pPrefix and an API key, checked first (pMissingKey).
  template <typename T>
  std::optional<T> ReadByKey(const QString& pPrefix, const QString& pApiKey, const QString& pMissingKey)
  {
    CheckApiKey(pApiKey, pMissingKey);
    return ReadSingle<T>(ResourcePath(pPrefix + KeySegment(pApiKey)));
  }

  // A list that must not be empty (pEmptyMessage) sent to the application path
  // followed by pPath, under the send rule.
  template <typename T>
  void SendNonEmpty(const QString& pPath, const QList<T>& pList, const QString& pEmptyMessage,
                    const QString& pNotFoundMessage)
  {
    CheckList(pList, pEmptyMessage);
    SendList(ResourcePath(pPath), pList, pNotFoundMessage);
  }

  // Send rule: 200 and 409 succeed, 404 raises pNotFoundMessage.
  template <typename T>
  void SendList(const QString& pPath, const QList<T>& pList, const QString& pNotFoundMessage)
  {
    RESTClient().SetResource(pPath);
    ApplySendRule(RESTClient().Post(WriteDTOList(pList)), pNotFoundMessage);
  }

private:
  TRESTfulResponse GetFrom(const QString& pPath);
  // A 200 answer in JSON of UTF-8: read as it arrives.
  static bool IsListAnswer(int pStatus, const QByteArray& pContentType);
  static void ApplyListReadRule(const TRESTfulResponse& pResponse);
  static void ApplySendRule(const TRESTfulResponse& pResponse, const QString& pNotFoundMessage);
  [[noreturn]] static void RaiseStatus(const TRESTfulResponse& pResponse, const QString& pNotFoundMessage);
  [[noreturn]] static void RaiseConverter(const QString& pMessage);

  template <typename F> static auto Convert(F&& pConversion) -> decltype(pConversion())
  {
    try
    {
      return pConversion();
    }
    catch (const EJSONMapperException& lError)
    {
      RaiseConverter(lError.Message());
    }
  }

  std::unique_ptr<TRESTfulClient> FRESTClient;
};

// A resource whose one operation, Send, posts a list that must not be empty.
template <typename TInterface, typename T>
class TListSendResource final : public TWebResource, public TInterface
{
public:
  TListSendResource(QString pPath, QString pEmptyMessage, QString pNotFoundMessage)
      : FPath(std::move(pPath)), FEmptyMessage(std::move(pEmptyMessage)),
        FNotFoundMessage(std::move(pNotFoundMessage))
  {
  }

  void Send(const QList<T>& pObjList) override
  {
    SendNonEmpty(FPath, pObjList, FEmptyMessage, FNotFoundMessage);
  }

private:
  QString FPath;
  QString FEmptyMessage;
  QString FNotFoundMessage;
};

// The messages the web system's statuses are reported with.
extern const QString CMsgUnauthorized;
extern const QString CMsgContentNotFound;
extern const QString CMsgResourceNotFound;
extern const QString CMsgInternalError;
extern const QString CMsgConverter;
// The argument messages several resources share.
extern const QString CMsgPontoVendaKey;
extern const QString CMsgServidorKey;
extern const QString CMsgEquipamentoKey;
extern const QString CMsgReimpressoesEmpty;
