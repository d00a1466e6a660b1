#pragma once

#include "db/ServerBaseDAO.h"

#include <QList>

// "PontoVenda": the ticket points of sale (PONTO_VENDA). A new row starts
// with POV_EXCLUIDO 0.
class TServerPontoVendaDAO final : public TServerBaseDAO
{
public:
  TServerPontoVendaDAO();
  QString ClassName() const override { return QStringLiteral("TServerPontoVendaDAO"); }

  TDataSet& PontoVenda() const { return FPontoVenda; }

  // Marks excluded every point of sale whose id is not in pIds (an empty list
  // marks all). Joins the caller's transaction.
  void UpdatePDVParaExluidoNotInIds(const QList<qint64>& pIds);
  void UpdateTodosPDVParaExcluido();

private:
  TDataSet& FPontoVenda;
};
