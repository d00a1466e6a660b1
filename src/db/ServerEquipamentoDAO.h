#pragma once

#include "db/ServerBaseDAO.h"

#include <QList>

VADU_DECLARE_EXCEPTION(EServerEquipamentoDAOExcpetion, Exception)

// "Equipamento" (EQUIPAMENTO) and "Caixa" (EQUIPAMENTO_CAIXA, the cash
// sessions, key from SEQ_EQC_ID).
class TServerEquipamentoDAO final : public TServerBaseDAO
{
public:
  TServerEquipamentoDAO();
  QString ClassName() const override { return QStringLiteral("TServerEquipamentoDAO"); }

  TDataSet& Equipamento() const { return FEquipamento; }
  TDataSet& Caixa() const { return FCaixa; }

  void FilterEquipamentoByApiKey(const QString& pApiKey);
  // The id checks raise EServerEquipamentoDAOExcpetion before the query is
  // touched: "Nenhum Id do Equipamento foi informado para filtragem!" or
  // "Nenhum Id do Evento foi informado para filtragem!".
  void FilterCaixasByEquipamentoId(qint64 pEquipamentoId);
  // The open sessions sorted by EQC_ID, standing on the newest.
  void FilterCaixasAbertosByEquipamentoId(qint64 pEquipamentoId);
  void FilterCaixasOfflineByEventoId(qint64 pEventoId);
  // The sessions of one equipment in one event sorted by EQC_ID, standing on
  // the newest; the event id is checked first.
  void FilterUltmCaixaByEventoIdAndEquipamentoId(qint64 pEventoId, qint64 pEquipamentoId);

  // Marks excluded every equipment whose id is not in pIds (an empty list
  // marks all); joins the caller's transaction.
  void UpdateEquipamentoParaExluidoNotInIds(const QList<qint64>& pIds);

  // The id of the newest open session of the equipment, 0 when none.
  qint64 FindIdCaixaAbertoByEquipamentoId(qint64 pEquipamentoId);

private:
  TDataSet& FEquipamento;
  TDataSet& FCaixa;
};
