#pragma once

#include "web/dto/CaixaControleDTO.h"
#include "web/dto/CaixaDTO.h"

#include <QString>

#include <memory>

// Cash movements and cash periods of points of sale.
// A resource sends one request per call and lives for one call; see TWebResource.
class ICaixaResource
{
public:
  virtual ~ICaixaResource() = default;

  virtual void Send(const TCaixaDTOList& pObjList) = 0;
  virtual void SendControle(const TCaixaControleDTOList& pObjList) = 0;
};

std::unique_ptr<ICaixaResource> NewCaixaResource();
