#pragma once

#include "web/dto/VersaoDTO.h"
#include "web/VaduAplicacao.h"

#include <QString>

#include <memory>
#include <optional>

// The latest published version of an application of the product family.
// A resource sends one request per call and lives for one call; see TWebResource.
class IVersaoResource
{
public:
  virtual ~IVersaoResource() = default;

  // No value when the web system has none for the application (404).
  virtual std::optional<TVersaoDTO> FindUltimaVersao(TVaduAplicacao pAplicacao) = 0;
};

std::unique_ptr<IVersaoResource> NewVersaoResource();
