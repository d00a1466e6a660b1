#pragma once

#include "db/ServerOrganizadorDAO.h"
#include "sync/BaseBC.h"
#include "web/dto/OrganizadorDTO.h"

#include <optional>

// Writes the organiser of a downloaded event, with the header text and logo
// that chip printouts use. Organisers are never marked excluded.
class TServerOrganizadorBC final : public TServerBaseBC<TServerOrganizadorDAO>
{
public:
  using TServerBaseBC::TServerBaseBC;
  TServerOrganizadorBC() = default;

  QString ClassName() const override { return QStringLiteral("TServerOrganizadorBC"); }

  // Upserts the organiser by its id; nothing for a missing one.
  void Save(const std::optional<TOrganizadorDTO>& pObj);
};
