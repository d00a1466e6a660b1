#pragma once

#include "web/dto/EquipamentoCaixaDTO.h"
#include "web/dto/EquipamentoDTO.h"

#include <QString>

#include <memory>
#include <optional>

// Equipment records and the cash periods of equipment.
// A resource sends one request per call and lives for one call; see TWebResource.
class IEquipamentoResource
{
public:
  virtual ~IEquipamentoResource() = default;

  // No value when the web system does not know the key (404).
  virtual std::optional<TEquipamentoDTO> Find(const QString& pEquipamentoApiKey) = 0;
  virtual void SendCaixa(const TEquipamentoCaixaDTOList& pObjList) = 0;
};

std::unique_ptr<IEquipamentoResource> NewEquipamentoResource();
