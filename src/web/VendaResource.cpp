#include "web/VendaResource.h"

#include "web/WebResource.h"

namespace
{
const QString cMsgVendasEmpty = QStringLiteral("A lista de ingressos vendidos esta vazia!");

class TVendaResource final : public TWebResource, public IVendaResource
{
public:
  void Send(const QString& pPontoVendaApiKey, const TVendaDTOList& pObjList) override
  {
    CheckApiKey(pPontoVendaApiKey, cMsgPontoVendaKey);
    CheckList(pObjList, cMsgVendasEmpty);
    SendList(ResourcePath(QStringLiteral("/rest/venda/") + KeySegment(pPontoVendaApiKey)), pObjList,
             cMsgContentNotFound);
  }

  void Send(const TVendaDTOList& pObjList) override
  {
    SendNonEmpty(QStringLiteral("/rest/venda/add"), pObjList, cMsgVendasEmpty, cMsgContentNotFound);
  }

  TVendaDTOList FindAll(qint64 pEventoId) override
  {
    return ReadList<TVendaDTO>(ResourcePath(QStringLiteral("/rest/venda/evento/") + IdSegment(pEventoId)));
  }
};
} // namespace

std::unique_ptr<IVendaResource> NewVendaResource()
{
  return std::make_unique<TVendaResource>();
}
