#pragma once

#include "web/dto/FichaReimpressaoDTO.h"

#include <QString>

#include <memory>

// Chip reprints.
// A resource sends one request per call and lives for one call; see TWebResource.
class IFichaReimpressaoResource
{
public:
  virtual ~IFichaReimpressaoResource() = default;

  virtual void Send(const TFichaReimpressaoDTOList& pObjList) = 0;
};

std::unique_ptr<IFichaReimpressaoResource> NewFichaReimpressaoResource();
