#pragma once

#include "web/dto/PontoVendaDTO.h"

#include <QString>

#include <memory>
#include <optional>

// Points of sale.
// A resource sends one request per call and lives for one call; see TWebResource.
class IPontoVendaResource
{
public:
  virtual ~IPontoVendaResource() = default;

  // No value when the web system does not know the key (404).
  virtual std::optional<TPontoVendaDTO> Find(const QString& pPontoVendaApiKey) = 0;
  virtual TPontoVendaDTOList FindAll() = 0;
};

std::unique_ptr<IPontoVendaResource> NewPontoVendaResource();
