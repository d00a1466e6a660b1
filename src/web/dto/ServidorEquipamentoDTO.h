#pragma once

#include "web/dto/EquipamentoDTO.h"

#include <QList>
#include <QString>

#include <optional>

// Equipment attached to this server (received, list equipamentos of TServidorDTO).
class TServidorEquipamentoDTO
{
public:
  qint64 id = 0;
  std::optional<TEquipamentoDTO> equipamento = TEquipamentoDTO();
  QString descricao;
  bool cortesia = false;

  friend bool operator==(const TServidorEquipamentoDTO&, const TServidorEquipamentoDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("id", pSelf.id);
    pVisitor.Object("equipamento", pSelf.equipamento);
    pVisitor.Text("descricao", pSelf.descricao);
    pVisitor.Flag("cortesia", pSelf.cortesia);
  }
};

using TServidorEquipamentoDTOList = QList<TServidorEquipamentoDTO>;
