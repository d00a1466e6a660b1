#include "web/CaixaResource.h"

#include "web/WebResource.h"

namespace
{
class TCaixaResource final : public TWebResource, public ICaixaResource
{
public:
  void Send(const TCaixaDTOList& pObjList) override
  {
    CheckList(pObjList, QStringLiteral("A lista de caixas realizados esta vazia!"));
    SendList(ResourcePath(QStringLiteral("/rest/caixa/add")), pObjList, cMsgContentNotFound);
  }

  void SendControle(const TCaixaControleDTOList& pObjList) override
  {
    CheckList(pObjList, QStringLiteral("A lista de controles de caixas realizados esta vazia!"));
    SendList(ResourcePath(QStringLiteral("/rest/caixa/controle/add")), pObjList, cMsgContentNotFound);
  }
};
} // namespace

std::unique_ptr<ICaixaResource> NewCaixaResource()
{
  return std::make_unique<TCaixaResource>();
}
