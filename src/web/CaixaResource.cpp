/*
 * Sends a point of sale's cash movements and cash periods to the web server. Each call hands its
 * path, its list and its empty-list message to TWebResource's SendNonEmpty.
 */
#include "web/CaixaResource.h"

#include "web/WebResource.h"

namespace
{
class TCaixaResource final : public TWebResource, public ICaixaResource
{
public:
  void Send(const TCaixaDTOList& pObjList) override
  {
    SendNonEmpty(QStringLiteral("/rest/caixa/add"), pObjList,
                 QStringLiteral("A lista de caixas realizados esta vazia!"), CMsgContentNotFound);
  }

  void SendControle(const TCaixaControleDTOList& pObjList) override
  {
    SendNonEmpty(QStringLiteral("/rest/caixa/controle/add"), pObjList,
                 QStringLiteral("A lista de controles de caixas realizados esta vazia!"),
                 CMsgContentNotFound);
  }
};
} // namespace

std::unique_ptr<ICaixaResource> NewCaixaResource()
{
  // Each call returns a new resource, matching the one-call lifetime of TWebResource.
  return std::make_unique<TCaixaResource>();
}
