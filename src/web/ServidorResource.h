#pragma once

#include "web/dto/ServidorDTO.h"

#include <QString>

#include <memory>
#include <optional>

// This server's record with its equipment.
// A resource sends one request per call and lives for one call; see TWebResource.
class IServidorResource
{
public:
  virtual ~IServidorResource() = default;

  // No value when the web system does not know the key (404).
  virtual std::optional<TServidorDTO> Find(const QString& pServidorApiKey) = 0;
};

std::unique_ptr<IServidorResource> NewServidorResource();
