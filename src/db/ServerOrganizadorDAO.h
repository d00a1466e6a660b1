#pragma once

#include "db/ServerBaseDAO.h"

// "Organizador": the event organisers (ORGANIZADOR), keyed by the web system's id.
class TServerOrganizadorDAO final : public TServerBaseDAO
{
public:
  TServerOrganizadorDAO();
  QString ClassName() const override { return QStringLiteral("TServerOrganizadorDAO"); }

  TDataSet& Organizador() const { return FOrganizador; }

private:
  TDataSet& FOrganizador;
};
