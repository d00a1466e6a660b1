#include "web/EquipamentoResource.h"

#include "web/WebResource.h"

namespace
{
class TEquipamentoResource final : public TWebResource, public IEquipamentoResource
{
public:
  std::optional<TEquipamentoDTO> Find(const QString& pEquipamentoApiKey) override
  {
    CheckApiKey(pEquipamentoApiKey, cMsgEquipamentoKey);
    return ReadSingle<TEquipamentoDTO>(
        ResourcePath(QStringLiteral("/rest/equipamento/") + KeySegment(pEquipamentoApiKey)));
  }

  void SendCaixa(const TEquipamentoCaixaDTOList& pObjList) override
  {
    CheckList(pObjList, QStringLiteral("A lista de caixas de equipamentos esta vazia!"));
    SendList(ResourcePath(QStringLiteral("/rest/equipamento/caixas/add")), pObjList, cMsgContentNotFound);
  }
};
} // namespace

std::unique_ptr<IEquipamentoResource> NewEquipamentoResource()
{
  return std::make_unique<TEquipamentoResource>();
}
