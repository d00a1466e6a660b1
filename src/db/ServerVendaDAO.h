#pragma once

#include "db/ServerBaseDAO.h"

VADU_DECLARE_EXCEPTION(EServerVendaDAOException, EServerBaseDAOException)

// "Venda": the ticket sales (VENDA, key from SEQ_VEN_ID) with the read-only
// columns of their ticket kind.
class TServerVendaDAO final : public TServerBaseDAO
{
public:
  TServerVendaDAO();
  QString ClassName() const override { return QStringLiteral("TServerVendaDAO"); }

  TDataSet& Venda() const { return FVenda; }

  // Raises EServerVendaDAOException "Nenhum código de barra foi informado para
  // filtragem!" for an empty bar code.
  void FilterVendaByBarCode(const QString& pBarCode);
  // Raises EServerVendaDAOException "Nenhum Id do Evento foi informado para
  // filtragem!" for an id 0.
  void FilterVendaOfflineByEventoId(qint64 pEventoId);

private:
  TDataSet& FVenda;
};
