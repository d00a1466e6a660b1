/*
 * Asks the web system for an application's latest version. The enum value picks a fixed name that
 * ends the path, and ReadSingle turns a 404 into no value.
 */
#include "web/VersaoResource.h"

#include "web/WebResource.h"

namespace
{
class TVersaoResource final : public TWebResource, public IVersaoResource
{
public:
  std::optional<TVersaoDTO> FindUltimaVersao(TVaduAplicacao pAplicacao) override
  {
    return ReadSingle<TVersaoDTO>(
        ResourcePath(QStringLiteral("/rest/versao/") + ApplicationName(pAplicacao)));
  }

private:
  static QString ApplicationName(TVaduAplicacao pAplicacao)
  {
    switch (pAplicacao)
    {
    case TVaduAplicacao::appServer:
      return QStringLiteral("VaduServer");
    case TVaduAplicacao::appPDV:
      return QStringLiteral("VaduPDV");
    case TVaduAplicacao::appCheckin:
      return QStringLiteral("VaduCheckin");
    case TVaduAplicacao::appTicket:
      return QStringLiteral("VaduTicket");
    }
    // Reached only for a value outside the enum; the path then ends in "/rest/versao/" with
    // nothing after it.
    return QString();
  }
};
} // namespace

std::unique_ptr<IVersaoResource> NewVersaoResource()
{
  return std::make_unique<TVersaoResource>();
}
