/*
 * Keeps two data sets with no master link between them: the equipment and its cash sessions. Each
 * Filter call refills one of them by rebuilding its WHERE clause; numeric ids are written into the
 * text, while the API key is bound. New equipment starts not excluded, without courtesy and with
 * cash state "Disponível". A new session takes its id from SEQ_EQC_ID and opens now, offline. The
 * Find and Update methods bypass the data sets and run statements on the same connection.
 */
#include "db/ServerEquipamentoDAO.h"

#include "common/Clock.h"
#include "db/DaoMessages.h"
#include "db/ServerTables.h"
#include "db/Statement.h"

TServerEquipamentoDAO::TServerEquipamentoDAO()
    : FEquipamento(AddDataSet(
          QStringLiteral("Equipamento"),
          {QStringLiteral("EQUIPAMENTO"), QStringLiteral("EQUIPAMENTO"), QString(), EquipamentoFields()})),
      FCaixa(AddDataSet(QStringLiteral("Caixa"),
                        {QStringLiteral("EQUIPAMENTO_CAIXA"), QStringLiteral("EQUIPAMENTO_CAIXA"), QString(),
                         EquipamentoCaixaFields()}))
{
  // These defaults run when a row is inserted, so values the caller assigns afterwards override
  // them.
  FEquipamento.SetAfterInsert([](TDataSet& pDataSet) {
    pDataSet.FieldByName(QStringLiteral("EQP_EXCLUIDO")).SetAsInteger(0);
    pDataSet.FieldByName(QStringLiteral("EQP_CORTESIA")).SetAsInteger(0);
    pDataSet.FieldByName(QStringLiteral("EQP_CAIXA_SITUACAO")).SetAsString(QStringLiteral("Disponível"));
  });
  FCaixa.SetAutoInc(QStringLiteral("EQC_ID"), QStringLiteral("SEQ_EQC_ID"));
  FCaixa.SetAfterInsert([](TDataSet& pDataSet) {
    pDataSet.FieldByName(QStringLiteral("EQC_DTHR_ABERTURA")).SetAsDateTime(Now());
    pDataSet.FieldByName(QStringLiteral("EQC_ONLINE")).SetAsInteger(0);
  });
}

void TServerEquipamentoDAO::FilterEquipamentoByApiKey(const QString& pApiKey)
{
  // The key comes from outside: it is bound, never written into the text.
  QueryBuilder(FEquipamento)
      .Build(QStringLiteral("EQP_APIKEY = :EQP_APIKEY"), {{QStringLiteral("EQP_APIKEY"), pApiKey}})
      .Activate();
}

void TServerEquipamentoDAO::FilterCaixasByEquipamentoId(qint64 pEquipamentoId)
{
  // Each id check raises before the query is rebuilt.
  if (pEquipamentoId == 0)
    throw EServerEquipamentoDAOExcpetion(EquipamentoIdMessage());
  QueryBuilder(FCaixa).Build(QStringLiteral("EQC_EQP_ID = %1").arg(pEquipamentoId)).Activate();
}

void TServerEquipamentoDAO::FilterCaixasAbertosByEquipamentoId(qint64 pEquipamentoId)
{
  if (pEquipamentoId == 0)
    throw EServerEquipamentoDAOExcpetion(EquipamentoIdMessage());
  QueryBuilder(FCaixa)
      .Build(QStringLiteral("EQC_EQP_ID = %1 AND EQC_DTHR_FECHAMENTO IS NULL").arg(pEquipamentoId))
      .Activate();
  // Sorting on EQC_ID and then moving to Last leaves the current row on the highest open id. With
  // no open session the set stays empty.
  FCaixa.SetIndexFieldNames(QStringLiteral("EQC_ID"));
  FCaixa.Last();
}

void TServerEquipamentoDAO::FilterCaixasOfflineByEventoId(qint64 pEventoId)
{
  if (pEventoId == 0)
    throw EServerEquipamentoDAOExcpetion(EventoIdMessage());
  QueryBuilder(FCaixa).Build(QStringLiteral("EQC_EVE_ID = %1 AND EQC_ONLINE = 0").arg(pEventoId)).Activate();
}

void TServerEquipamentoDAO::FilterUltmCaixaByEventoIdAndEquipamentoId(qint64 pEventoId, qint64 pEquipamentoId)
{
  // The event id is checked before the equipment id, so when both are 0 the message is the
  // event's.
  if (pEventoId == 0)
    throw EServerEquipamentoDAOExcpetion(EventoIdMessage());
  if (pEquipamentoId == 0)
    throw EServerEquipamentoDAOExcpetion(EquipamentoIdMessage());
  QueryBuilder(FCaixa)
      .Build(QStringLiteral("EQC_EQP_ID = %1 AND EQC_EVE_ID = %2").arg(pEquipamentoId).arg(pEventoId))
      .Activate();
  // This is the same sort-then-Last, but closed sessions count too, so the current row is the
  // highest id for that event and equipment pair.
  FCaixa.SetIndexFieldNames(QStringLiteral("EQC_ID"));
  FCaixa.Last();
}

void TServerEquipamentoDAO::UpdateEquipamentoParaExluidoNotInIds(const QList<qint64>& pIds)
{
  // No extra condition is passed, so every equipment row is weighed against pIds; the chips'
  // variant limits itself to one event.
  UpdateParaExcluidoNotInIds(Connection(), QStringLiteral("EQUIPAMENTO"), QStringLiteral("EQP_ID"),
                             QStringLiteral("EQP_EXCLUIDO"), pIds);
}

qint64 TServerEquipamentoDAO::FindIdCaixaAbertoByEquipamentoId(qint64 pEquipamentoId)
{
  // This runs outside the Caixa data set, so that set's filter and current row stay as they were.
  // The descending order puts the highest open id first. Unlike the Filter methods, there is no 0
  // check here.
  const QString lId =
      TStatement(Connection())
          .Build(QStringLiteral("SELECT EQC_ID FROM EQUIPAMENTO_CAIXA WHERE EQC_EQP_ID = %1 AND "
                                "EQC_DTHR_FECHAMENTO IS NULL ORDER BY EQC_ID DESC")
                     .arg(pEquipamentoId))
          .AsString();
  // An empty result means no open session and gives 0. Otherwise the text is parsed, e.g. "42"
  // gives 42.
  return lId.isEmpty() ? 0 : lId.toLongLong();
}
