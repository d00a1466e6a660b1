#pragma once

#include "db/ServerBaseDAO.h"
#include "db/Statement.h"

#include <QList>

VADU_DECLARE_EXCEPTION(EServerFichaDAOException, Exception)

// "Ficha" (FICHA, joined with EVENTO for the filters), "Venda" (FICHA_VENDA
// with the chip's event, key from SEQ_FVE_ID) and "Via" (FICHA_VIA, key from
// SEQ_FIV_ID).
class TServerFichaDAO final : public TServerBaseDAO
{
public:
  TServerFichaDAO();
  QString ClassName() const override { return QStringLiteral("TServerFichaDAO"); }

  TDataSet& Ficha() const { return FFicha; }
  TDataSet& Venda() const { return FVenda; }
  TDataSet& Via() const { return FVia; }

  // Raise EServerFichaDAOException "Nenhum Id do Evento foi informado para
  // filtragem!" for an id 0, before the query is touched.
  void FilterFichaByEventoId(qint64 pEventoId);
  void FilterFichasEventosAbertos();
  void FilterVendaOfflineByEventoId(qint64 pEventoId);
  void FilterViasByFichaId(qint64 pFichaId);

  // The last pLimit chip sales of a piece of equipment, newest first, with
  // what a printout needs.
  TIteratorDataSetPtr FindUltimasVendasLimit(qint64 pEquipId, int pLimit);
  // The chip sales of one cash session, counted and summed per chip.
  TIteratorDataSetPtr FindVendasByEventoAndEquipAndCaixa(qint64 pEventoId, qint64 pEquipId, qint64 pCaixaId);
  // The unprinted chip sales among pIdsVendas (none for an empty list).
  TIteratorDataSetPtr FindVendasNaoImpressasByIds(const QList<qint64>& pIdsVendas);

  // Marks excluded the chips of event pEventoId whose id is not in pIds (an
  // empty list marks all of them); joins the caller's transaction.
  void UpdateFichaParaExluidoNotInIds(const QList<qint64>& pIds, qint64 pEventoId);
  // Sets FVE_IMPRESSA to 1 in a transaction of its own, committed at once.
  void UpdateVendaToImpressa(qint64 pId);

private:
  TDataSet& FFicha;
  TDataSet& FVenda;
  TDataSet& FVia;
};
