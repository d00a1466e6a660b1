/*
 * Implements IEquipamentoResource on top of TWebResource. Find reads one equipment record by its
 * API key under /rest/equipamento/. SendCaixa posts the list of cash periods and gives
 * SendNonEmpty a message for an empty list and one for content not found.
 */
#include "web/EquipamentoResource.h"

#include "web/WebResource.h"

namespace
{
class TEquipamentoResource final : public TWebResource, public IEquipamentoResource
{
public:
  std::optional<TEquipamentoDTO> Find(const QString& pEquipamentoApiKey) override
  {
    return ReadByKey<TEquipamentoDTO>(QStringLiteral("/rest/equipamento/"), pEquipamentoApiKey,
                                      CMsgEquipamentoKey);
  }

  void SendCaixa(const TEquipamentoCaixaDTOList& pObjList) override
  {
    SendNonEmpty(QStringLiteral("/rest/equipamento/caixas/add"), pObjList,
                 QStringLiteral("A lista de caixas de equipamentos esta vazia!"), CMsgContentNotFound);
  }
};
} // namespace

std::unique_ptr<IEquipamentoResource> NewEquipamentoResource()
{
  return std::make_unique<TEquipamentoResource>();
}
