/*
 * Builds the datasets of INGRESSO_REIMPRESSAO and FICHA_REIMPRESSAO. Each is joined through its
 * INGRESSO or FICHA row to EVENTO so that rows can be filtered by event, and each gets a sequence
 * key and an offline default on insert. FilterReimpressoesOfflineByEventoId then opens both with
 * the same event and offline condition, the ingresso dataset first.
 */
#include "db/ServerReimpressaoDAO.h"

#include "db/DaoMessages.h"
#include "db/ServerTables.h"

namespace
{
// The reprint table's columns with the read-only EVE_ID of its event second.
TDataSetDesign ReimpressaoDesign(const QString& pTable, const QList<TFieldDef>& pFields,
                                 const QString& pJoins)
{
  // pFields must not be empty, since first() needs an element; the key stays first and
  // EVENTO.EVE_ID goes right after it, so IRE_ID, IRE_ING_ID, … becomes IRE_ID, EVE_ID,
  // IRE_ING_ID, ….
  QList<TFieldDef> lFields;
  lFields << pFields.first() << ReadOnlyField(FieldOf(EventoFields(), QStringLiteral("EVE_ID")));
  lFields << pFields.mid(1);
  // The FROM text is the table followed by its joins, e.g. "INGRESSO_REIMPRESSAO INNER JOIN
  // INGRESSO ON (…) INNER JOIN EVENTO ON (…)".
  return {pTable, pTable + u' ' + pJoins, QString(), lFields};
}
} // namespace

TServerReimpressaoDAO::TServerReimpressaoDAO()
    : FIngressoReimpressao(AddDataSet(
          QStringLiteral("IngressoReimpressao"),
          ReimpressaoDesign(
              QStringLiteral("INGRESSO_REIMPRESSAO"), IngressoReimpressaoTable().Fields(),
              QStringLiteral("INNER JOIN INGRESSO ON (INGRESSO_REIMPRESSAO.IRE_ING_ID = INGRESSO.ING_ID) "
                             "INNER JOIN EVENTO ON (INGRESSO.ING_EVE_ID = EVENTO.EVE_ID)")))),
      FFichaReimpressao(
          AddDataSet(QStringLiteral("FichaReimpressao"),
                     ReimpressaoDesign(
                         QStringLiteral("FICHA_REIMPRESSAO"), FichaReimpressaoTable().Fields(),
                         QStringLiteral("INNER JOIN FICHA ON (FICHA_REIMPRESSAO.FRE_FIC_ID = FICHA.FIC_ID) "
                                        "INNER JOIN EVENTO ON (FICHA.FIC_EVE_ID = EVENTO.EVE_ID)"))))
{
  // New rows take their key from the sequence and start with the online flag 0, which is the state
  // the filter below selects.
  FIngressoReimpressao.SetAutoInc(QStringLiteral("IRE_ID"), QStringLiteral("SEQ_IRE_ID"));
  FIngressoReimpressao.SetAfterInsert(
      [](TDataSet& pDataSet) { pDataSet.FieldByName(QStringLiteral("IRE_ONLINE")).SetAsInteger(0); });
  FFichaReimpressao.SetAutoInc(QStringLiteral("FRE_ID"), QStringLiteral("SEQ_FRE_ID"));
  FFichaReimpressao.SetAfterInsert(
      [](TDataSet& pDataSet) { pDataSet.FieldByName(QStringLiteral("FRE_ONLINE")).SetAsInteger(0); });
}

void TServerReimpressaoDAO::FilterReimpressoesOfflineByEventoId(qint64 pEventoId)
{
  if (pEventoId == 0)
    throw EServerReimpressaoDAOException(EventoIdMessage());
  // EVE_ID in the condition is the joined EVENTO column that ReimpressaoDesign adds; the id is
  // formatted into the text, so 42 gives "EVE_ID = 42 AND IRE_ONLINE = 0".
  QueryBuilder(FIngressoReimpressao)
      .Build(QStringLiteral("EVE_ID = %1 AND IRE_ONLINE = 0").arg(pEventoId))
      .Activate();
  QueryBuilder(FFichaReimpressao)
      .Build(QStringLiteral("EVE_ID = %1 AND FRE_ONLINE = 0").arg(pEventoId))
      .Activate();
}
