#pragma once

#include "db/ServerCategoriaDAO.h"
#include "sync/BaseBC.h"
#include "web/dto/CategoriaDTO.h"

#include <optional>

// Writes the category of a downloaded event. Categories are never marked excluded.
class TServerCategoriaBC final : public TServerBaseBC<TServerCategoriaDAO>
{
public:
  using TServerBaseBC::TServerBaseBC;
  TServerCategoriaBC() = default;

  QString ClassName() const override { return QStringLiteral("TServerCategoriaBC"); }

  // Upserts the category by its id; nothing for a missing one.
  void Save(const std::optional<TCategoriaDTO>& pObj);
};
