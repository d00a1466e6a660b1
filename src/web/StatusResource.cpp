#include "web/StatusResource.h"

#include "logging/Logger.h"
#include "web/WebResource.h"

namespace
{
class TStatusResource final : public TWebResource, public IStatusResource
{
public:
  // The probe tells how the web system is now; the checks before a run answer at once.
  TStatusResource() : TWebResource(TRetry::reNever) {}

  bool Online(QString* pCause) override
  {
    try
    {
      RESTClient().SetResource(ResourcePath(QStringLiteral("/rest/status")));
      const TRESTfulResponse lResponse = RESTClient().Get();
      if (lResponse.StatusCode != 200)
        return false;
      // A captive portal answers 200 with its page: the web system is not reached.
      CheckNotHtml(lResponse);
      return true;
    }
    catch (...)
    {
      const QString lCause = CurrentExceptionMessage();
      Logger().Error(QStringLiteral("TStatusResource.Online: ") + lCause);
      if (pCause)
        *pCause = lCause;
      return false;
    }
  }
};
} // namespace

std::unique_ptr<IStatusResource> NewStatusResource()
{
  return std::make_unique<TStatusResource>();
}
