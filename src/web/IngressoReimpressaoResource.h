#pragma once

#include "web/dto/IngressoReimpressaoDTO.h"

#include <QString>

#include <memory>

// Ticket reprints.
// A resource sends one request per call and lives for one call; see TWebResource.
class IIngressoReimpressaoResource
{
public:
  virtual ~IIngressoReimpressaoResource() = default;

  virtual void Send(const TIngressoReimpressaoDTOList& pObjList) = 0;
};

std::unique_ptr<IIngressoReimpressaoResource> NewIngressoReimpressaoResource();
