#include "web/FichaResource.h"

#include "web/WebResource.h"

namespace
{
class TFichaResource final : public TWebResource, public IFichaResource
{
public:
  void Send(const TFichaVendaDTOList& pObjList) override
  {
    CheckList(pObjList, QStringLiteral("A lista de fichas vendidas esta vazia!"));
    SendList(ResourcePath(QStringLiteral("/rest/ficha-venda/add")), pObjList, cMsgContentNotFound);
  }
};
} // namespace

std::unique_ptr<IFichaResource> NewFichaResource()
{
  return std::make_unique<TFichaResource>();
}
