#include "web/PontoVendaResource.h"

#include "web/WebResource.h"

namespace
{
class TPontoVendaResource final : public TWebResource, public IPontoVendaResource
{
public:
  std::optional<TPontoVendaDTO> Find(const QString& pPontoVendaApiKey) override
  {
    CheckApiKey(pPontoVendaApiKey, cMsgPontoVendaKey);
    return ReadSingle<TPontoVendaDTO>(
        ResourcePath(QStringLiteral("/rest/ponto-venda/") + KeySegment(pPontoVendaApiKey)));
  }

  TPontoVendaDTOList FindAll() override
  {
    return ReadList<TPontoVendaDTO>(ResourcePath(QStringLiteral("/rest/ponto-venda/all")));
  }
};
} // namespace

std::unique_ptr<IPontoVendaResource> NewPontoVendaResource()
{
  return std::make_unique<TPontoVendaResource>();
}
