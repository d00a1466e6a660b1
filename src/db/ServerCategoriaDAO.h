#pragma once

#include "db/ServerBaseDAO.h"

// "Categoria": the event categories (CATEGORIA), keyed by the web system's id.
class TServerCategoriaDAO final : public TServerBaseDAO
{
public:
  TServerCategoriaDAO();
  QString ClassName() const override { return QStringLiteral("TServerCategoriaDAO"); }

  TDataSet& Categoria() const { return FCategoria; }

private:
  TDataSet& FCategoria;
};
