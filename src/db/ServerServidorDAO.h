#pragma once

#include "db/ServerBaseDAO.h"

// "Servidor": the one row of this server (SERVIDOR), read without a condition.
class TServerServidorDAO final : public TServerBaseDAO
{
public:
  TServerServidorDAO();
  QString ClassName() const override { return QStringLiteral("TServerServidorDAO"); }

  TDataSet& Servidor() const { return FServidor; }

private:
  TDataSet& FServidor;
};
