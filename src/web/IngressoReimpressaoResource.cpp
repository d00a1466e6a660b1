#include "web/IngressoReimpressaoResource.h"

#include "web/WebResource.h"

namespace
{
class TIngressoReimpressaoResource final : public TWebResource, public IIngressoReimpressaoResource
{
public:
  void Send(const TIngressoReimpressaoDTOList& pObjList) override
  {
    CheckList(pObjList, cMsgReimpressoesEmpty);
    SendList(ResourcePath(QStringLiteral("/rest/ingresso-reimpressao")), pObjList, cMsgResourceNotFound);
  }
};
} // namespace

std::unique_ptr<IIngressoReimpressaoResource> NewIngressoReimpressaoResource()
{
  return std::make_unique<TIngressoReimpressaoResource>();
}
