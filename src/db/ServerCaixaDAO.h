#pragma once

#include "db/ServerBaseDAO.h"

VADU_DECLARE_EXCEPTION(EServerCaixaDAOException, EServerBaseDAOException)

// "Caixa": the cash movements of the points of sale (CAIXA, key from SEQ_CAX_ID).
class TServerCaixaDAO final : public TServerBaseDAO
{
public:
  TServerCaixaDAO();
  QString ClassName() const override { return QStringLiteral("TServerCaixaDAO"); }

  TDataSet& Caixa() const { return FCaixa; }

  // Raises EServerCaixaDAOException "Nenhum Id do Evento foi informado para
  // filtragem!" for an id 0.
  void FilterCaixasOfflineByEventoId(qint64 pEventoId);

private:
  TDataSet& FCaixa;
};
