#pragma once

#include "web/dto/FichaVendaDTO.h"

#include <QString>

#include <memory>

// Chip sales.
// A resource sends one request per call and lives for one call; see TWebResource.
class IFichaResource
{
public:
  virtual ~IFichaResource() = default;

  virtual void Send(const TFichaVendaDTOList& pObjList) = 0;
};

std::unique_ptr<IFichaResource> NewFichaResource();
