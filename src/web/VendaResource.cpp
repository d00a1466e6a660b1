/*
 * Implements the ticket-sale resource over TWebResource. Both Send overloads check their arguments
 * before any request and post the list under the send rule. The list-returning FindAll gathers
 * what the streaming FindAll hands out, so both reads share one request path and one conversion.
 */
#include "web/VendaResource.h"

#include "web/WebResource.h"

namespace
{
const QString CMsgVendasEmpty = QStringLiteral("A lista de ingressos vendidos esta vazia!");

class TVendaResource final : public TWebResource, public IVendaResource
{
public:
  void Send(const QString& pPontoVendaApiKey, const TVendaDTOList& pObjList) override
  {
    CheckApiKey(pPontoVendaApiKey, CMsgPontoVendaKey);
    CheckList(pObjList, CMsgVendasEmpty);
    // The key is percent-encoded as one path segment, and a 404 reports CMsgContentNotFound.
    SendList(ResourcePath(QStringLiteral("/rest/venda/") + KeySegment(pPontoVendaApiKey)), pObjList,
             CMsgContentNotFound);
  }

  void Send(const TVendaDTOList& pObjList) override
  {
    SendNonEmpty(QStringLiteral("/rest/venda/add"), pObjList, CMsgVendasEmpty, CMsgContentNotFound);
  }

  TVendaDTOList FindAll(qint64 pEventoId) override
  {
    TVendaDTOList lVendas;
    // Each sale is moved into the local list as it arrives; if a conversion fault raises partway,
    // the list is dropped with it.
    FindAll(pEventoId, [&lVendas](TVendaDTO&& pVenda) { lVendas.append(std::move(pVenda)); });
    return lVendas;
  }

  void FindAll(qint64 pEventoId, const std::function<void(TVendaDTO&&)>& pEach) override
  {
    ReadListEach<TVendaDTO>(ResourcePath(QStringLiteral("/rest/venda/evento/") + IdSegment(pEventoId)),
                            pEach);
  }
};
} // namespace

std::unique_ptr<IVendaResource> NewVendaResource()
{
  return std::make_unique<TVendaResource>();
}
