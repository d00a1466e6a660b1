/*
 * Serves chips, their sales and their copies through three data sets plus direct statements on the
 * DAO's connection. "Ficha" reads FICHA joined with EVENTO, so filters can test the event's state.
 * "Venda" reads FICHA_VENDA joined with FICHA, so each sale carries its chip's event in a
 * read-only field. "Via" is plain FICHA_VIA. The Find methods return iterators over joined SELECTs
 * that add event and organiser data for printing. The exclusion update joins the caller's
 * transaction, while the printed flag is committed at once.
 */
#include "db/ServerFichaDAO.h"

#include "common/Clock.h"
#include "db/DaoMessages.h"
#include "db/ServerTables.h"
#include "db/Statement.h"

namespace
{
TDataSetDesign VendaDesign()
{
  // The fields are ordered key, chip link, the chip's FIC_EVE_ID, then the rest. mid(2) drops the
  // first two FichaVendaFields entries, so they must be FVE_ID and FVE_FIC_ID, added above;
  // otherwise a field would appear twice or go missing.
  const QList<TFieldDef> lVenda = FichaVendaFields();
  QList<TFieldDef> lFields;
  lFields << FieldOf(lVenda, QStringLiteral("FVE_ID")) << FieldOf(lVenda, QStringLiteral("FVE_FIC_ID"))
          << ReadOnlyField(FieldOf(FichaFields(), QStringLiteral("FIC_EVE_ID")));
  for (const TFieldDef& lField : lVenda.mid(2))
    lFields << lField;
  return {QStringLiteral("FICHA_VENDA"),
          QStringLiteral("FICHA_VENDA INNER JOIN FICHA ON (FICHA_VENDA.FVE_FIC_ID = FICHA.FIC_ID)"),
          QString(), lFields};
}

// The chip sales with what a printout needs; pFirst may carry the row limit.
QString PrintSql(const QString& pFirst, const QString& pWhere)
{
  // pFirst lands right after SELECT, so it must be empty or end with a space: "FIRST 10 " gives
  // "SELECT FIRST 10 FVE_ID, ...". pWhere must be a condition, since WHERE is always written. The
  // inner joins drop any sale whose chip, event or organiser row is missing.
  return QStringLiteral(
             "SELECT %1FVE_ID, FVE_FIC_ID, FIC_NUMERO, FIC_DESCRICAO, EVE_NOME, EVE_LOCAL, EVE_CIDADE, "
             "EVE_UF, ORG_NOME, ORG_CABECALHO, ORG_LOGO_CABECALHO, FVE_VALOR, FVE_DTHR, FVE_EAN "
             "FROM FICHA_VENDA "
             "INNER JOIN FICHA ON (FVE_FIC_ID = FIC_ID) "
             "INNER JOIN EVENTO ON (FIC_EVE_ID = EVE_ID) "
             "INNER JOIN ORGANIZADOR ON (EVE_ORG_ID = ORG_ID) "
             "WHERE %2")
      .arg(pFirst, pWhere);
}
} // namespace

TServerFichaDAO::TServerFichaDAO()
    : FFicha(AddDataSet(QStringLiteral("Ficha"),
                        {QStringLiteral("FICHA"),
                         QStringLiteral("FICHA LEFT OUTER JOIN EVENTO ON (FICHA.FIC_EVE_ID = EVENTO.EVE_ID)"),
                         QString(), FichaFields()})),
      FVenda(AddDataSet(QStringLiteral("Venda"), VendaDesign())),
      FVia(AddDataSet(QStringLiteral("Via"), {QStringLiteral("FICHA_VIA"), QStringLiteral("FICHA_VIA"),
                                              QString(), FichaViaFields()}))
{
  // A new chip starts with a zero value and not excluded; the caller fills the rest.
  FFicha.SetAfterInsert([](TDataSet& pDataSet) {
    pDataSet.FieldByName(QStringLiteral("FIC_VALOR")).SetAsMoney(TMoney());
    pDataSet.FieldByName(QStringLiteral("FIC_EXCLUIDO")).SetAsInteger(0);
  });
  // Each new sale takes its key from SEQ_FVE_ID and starts with zero value, stamped now, offline
  // and not printed. These are the states that FilterVendaOfflineByEventoId and
  // FindVendasNaoImpressasByIds look for.
  FVenda.SetAutoInc(QStringLiteral("FVE_ID"), QStringLiteral("SEQ_FVE_ID"));
  FVenda.SetAfterInsert([](TDataSet& pDataSet) {
    pDataSet.FieldByName(QStringLiteral("FVE_VALOR")).SetAsMoney(TMoney());
    pDataSet.FieldByName(QStringLiteral("FVE_DTHR")).SetAsDateTime(Now());
    pDataSet.FieldByName(QStringLiteral("FVE_ONLINE")).SetAsInteger(0);
    pDataSet.FieldByName(QStringLiteral("FVE_IMPRESSA")).SetAsInteger(0);
  });
  // Copies only get the sequence key; no defaults are set on insert.
  FVia.SetAutoInc(QStringLiteral("FIV_ID"), QStringLiteral("SEQ_FIV_ID"));
}

void TServerFichaDAO::FilterFichaByEventoId(qint64 pEventoId)
{
  if (pEventoId == 0)
    throw EServerFichaDAOException(EventoIdMessage());
  // Excluded chips are left out here, while FilterFichasEventosAbertos filters on the event alone.
  QueryBuilder(FFicha)
      .Build(QStringLiteral("FIC_EVE_ID = %1 AND FIC_EXCLUIDO = 0").arg(pEventoId))
      .Activate();
}

void TServerFichaDAO::FilterFichasEventosAbertos()
{
  // The unqualified EVE_ columns resolve through this data set's EVENTO join. A chip with no event
  // has nulls there and never matches.
  QueryBuilder(FFicha).Build(QStringLiteral("EVE_EXCLUIDO = 0 AND EVE_SITUACAO = 'Aberto'")).Activate();
}

void TServerFichaDAO::FilterVendaOfflineByEventoId(qint64 pEventoId)
{
  if (pEventoId == 0)
    throw EServerFichaDAOException(EventoIdMessage());
  // FIC_EVE_ID is available in this data set only through the FICHA join of VendaDesign.
  QueryBuilder(FVenda).Build(QStringLiteral("FIC_EVE_ID = %1 AND FVE_ONLINE = 0").arg(pEventoId)).Activate();
}

void TServerFichaDAO::FilterViasByFichaId(qint64 pFichaId)
{
  // Takes any id, 0 included, without the check the other filters make.
  QueryBuilder(FVia).Build(QStringLiteral("FIV_FIC_ID = %1").arg(pFichaId)).Activate();
}

TIteratorDataSetPtr TServerFichaDAO::FindUltimasVendasLimit(qint64 pEquipId, int pLimit)
{
  // pLimit is written into FIRST, e.g. 5 gives "SELECT FIRST 5 FVE_ID ...". The ORDER BY is
  // appended after PrintSql's WHERE, so the limit keeps the highest FVE_IDs.
  return TStatement(Connection())
      .Build(
          PrintSql(QStringLiteral("FIRST %1 ").arg(pLimit), QStringLiteral("FVE_EQP_ID = %1").arg(pEquipId)) +
          QStringLiteral(" ORDER BY FVE_ID DESC"))
      .AsIterator();
}

TIteratorDataSetPtr TServerFichaDAO::FindVendasByEventoAndEquipAndCaixa(qint64 pEventoId, qint64 pEquipId,
                                                                        qint64 pCaixaId)
{
  // Grouping by chip and its organiser's header fields gives one row per chip of the session,
  // ordered by chip number. FIC_QTDE holds the sale count and FIC_VALOR the total; these aliases
  // reuse names of FICHA columns.
  return TStatement(Connection())
      .Build(QStringLiteral("SELECT FIC_NUMERO, FIC_DESCRICAO, ORG_CABECALHO, ORG_LOGO_CABECALHO, "
                            "COUNT(FVE_ID) AS FIC_QTDE, SUM(FVE_VALOR) AS FIC_VALOR "
                            "FROM FICHA_VENDA "
                            "INNER JOIN FICHA ON (FVE_FIC_ID = FIC_ID) "
                            "INNER JOIN EVENTO ON (FIC_EVE_ID = EVE_ID) "
                            "INNER JOIN ORGANIZADOR ON (EVE_ORG_ID = ORG_ID) "
                            "WHERE EVE_ID = %1 AND FVE_EQP_ID = %2 AND FVE_EQC_ID = %3 "
                            "GROUP BY FIC_NUMERO, FIC_DESCRICAO, ORG_CABECALHO, ORG_LOGO_CABECALHO "
                            "ORDER BY FIC_NUMERO")
                 .arg(pEventoId)
                 .arg(pEquipId)
                 .arg(pCaixaId))
      .AsIterator();
}

TIteratorDataSetPtr TServerFichaDAO::FindVendasNaoImpressasByIds(const QList<qint64>& pIdsVendas)
{
  // An empty list asks for no sale: the statement then selects nothing.
  const QString lIds = pIdsVendas.isEmpty() ? QStringLiteral("1 = 0")
                                            : QStringLiteral("FVE_ID IN (%1)").arg(IdList(pIdsVendas));
  // Only sales not yet printed are returned, so a sale already passed to UpdateVendaToImpressa
  // drops out of a later call with the same ids.
  return TStatement(Connection())
      .Build(PrintSql(QString(), QStringLiteral("FVE_IMPRESSA = 0 AND ") + lIds))
      .AsIterator();
}

void TServerFichaDAO::UpdateFichaParaExluidoNotInIds(const QList<qint64>& pIds, qint64 pEventoId)
{
  // The event condition is passed as an extra restriction, so chips of other events are untouched.
  // For example, pIds {3} with event 8 marks every chip of event 8 except 3.
  UpdateParaExcluidoNotInIds(Connection(), QStringLiteral("FICHA"), QStringLiteral("FIC_ID"),
                             QStringLiteral("FIC_EXCLUIDO"), pIds,
                             QStringLiteral("FIC_EVE_ID = %1").arg(pEventoId));
}

void TServerFichaDAO::UpdateVendaToImpressa(qint64 pId)
{
  // Execute(true) commits this single update at once, apart from any transaction the caller has
  // open.
  TStatement(Connection())
      .Build(QStringLiteral("UPDATE FICHA_VENDA SET FVE_IMPRESSA = 1 WHERE FVE_ID = %1").arg(pId))
      .Execute(true);
}
