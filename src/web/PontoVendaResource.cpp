/*
 * Implements the point-of-sale resource on TWebResource: Find reads one record by its API key
 * under /rest/ponto-venda/, FindAll reads the whole list, and NewPontoVendaResource returns a new
 * instance for each call.
 */
#include "web/PontoVendaResource.h"

#include "web/WebResource.h"

namespace
{
class TPontoVendaResource final : public TWebResource, public IPontoVendaResource
{
public:
  std::optional<TPontoVendaDTO> Find(const QString& pPontoVendaApiKey) override
  {
    return ReadByKey<TPontoVendaDTO>(QStringLiteral("/rest/ponto-venda/"), pPontoVendaApiKey,
                                     CMsgPontoVendaKey);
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
