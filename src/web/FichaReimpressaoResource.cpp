#include "web/FichaReimpressaoResource.h"

#include "web/WebResource.h"

namespace
{
class TFichaReimpressaoResource final : public TWebResource, public IFichaReimpressaoResource
{
public:
  void Send(const TFichaReimpressaoDTOList& pObjList) override
  {
    CheckList(pObjList, cMsgReimpressoesEmpty);
    SendList(ResourcePath(QStringLiteral("/rest/ficha-reimpressao")), pObjList, cMsgResourceNotFound);
  }
};
} // namespace

std::unique_ptr<IFichaReimpressaoResource> NewFichaReimpressaoResource()
{
  return std::make_unique<TFichaReimpressaoResource>();
}
