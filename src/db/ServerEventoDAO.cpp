/*
 * Pairs the "Evento" data set with "Ingresso" as its detail, linked through EVE_ID so the ticket
 * kinds follow the current event. New rows get defaults: not excluded, zero prices and quantity,
 * one copy. The Find methods run one joined SELECT over EVENTO, CATEGORIA and ORGANIZADOR and
 * return iterators. The Update and Move methods run statements straight on the DAO's connection,
 * inside the caller's transaction.
 */
#include "db/ServerEventoDAO.h"

#include "db/ServerTables.h"
#include "db/Statement.h"

#include <QSet>

namespace
{
QString EventosSql(const QString& pWhere)
{
  // The left joins keep an event that has no category or organiser, with those columns null.
  // pWhere is pasted between the joins and the ORDER BY, so it must be empty or begin with WHERE.
  return QStringLiteral("SELECT EVENTO.*, CATEGORIA.*, ORGANIZADOR.* FROM EVENTO "
                        "LEFT OUTER JOIN CATEGORIA ON (EVENTO.EVE_CAT_ID = CATEGORIA.CAT_ID) "
                        "LEFT OUTER JOIN ORGANIZADOR ON (EVENTO.EVE_ORG_ID = ORGANIZADOR.ORG_ID) ") +
         pWhere + QStringLiteral(" ORDER BY EVENTO.EVE_ID DESC");
}
} // namespace

TServerEventoDAO::TServerEventoDAO()
    : FEvento(AddDataSet(QStringLiteral("Evento"),
                         {QStringLiteral("EVENTO"), QStringLiteral("EVENTO"), QString(), EventoFields()})),
      FIngresso(AddDataSet(QStringLiteral("Ingresso"),
                           {QStringLiteral("INGRESSO"), QStringLiteral("INGRESSO"),
                            QStringLiteral("INGRESSO.ING_EVE_ID = :EVE_ID"), IngressoFields()}))
{
  FEvento.SetAfterInsert(
      [](TDataSet& pDataSet) { pDataSet.FieldByName(QStringLiteral("EVE_EXCLUIDO")).SetAsInteger(0); });
  // The detail's base condition ING_EVE_ID = :EVE_ID takes its parameter from the master's EVE_ID
  // field.
  FIngresso.SetMaster(&FEvento, QStringLiteral("EVE_ID"));
  // Copies the current event's id into the new ticket kind, then sets the defaults: ING_VIAS
  // starts at 1, while the prices and quantity start at zero.
  FIngresso.SetAfterInsert([this](TDataSet& pDataSet) {
    pDataSet.FieldByName(QStringLiteral("ING_EVE_ID"))
        .SetValue(FEvento.FieldByName(QStringLiteral("EVE_ID")).Value());
    pDataSet.FieldByName(QStringLiteral("ING_EXCLUIDO")).SetAsInteger(0);
    pDataSet.FieldByName(QStringLiteral("ING_VLR_NORMAL")).SetAsMoney(TMoney());
    pDataSet.FieldByName(QStringLiteral("ING_VLR_MEIA")).SetAsMoney(TMoney());
    pDataSet.FieldByName(QStringLiteral("ING_VLR_OUTRO")).SetAsMoney(TMoney());
    pDataSet.FieldByName(QStringLiteral("ING_QTDE")).SetAsInteger(0);
    pDataSet.FieldByName(QStringLiteral("ING_VIAS")).SetAsInteger(1);
  });
}

TIteratorDataSetPtr TServerEventoDAO::FindAllEventos()
{
  return TStatement(Connection()).Build(EventosSql(QString())).AsIterator();
}

TIteratorDataSetPtr TServerEventoDAO::FindEventosAbertos()
{
  // The situation text is compared literally, so only events stored exactly as 'Aberto' and with
  // EVE_EXCLUIDO 0 are returned.
  return TStatement(Connection())
      .Build(
          EventosSql(QStringLiteral("WHERE (EVENTO.EVE_SITUACAO = 'Aberto') AND (EVENTO.EVE_EXCLUIDO = 0)")))
      .AsIterator();
}

void TServerEventoDAO::UpdateEventoParaExluidoNotInIds(const QList<qint64>& pIds)
{
  UpdateParaExcluidoNotInIds(Connection(), QStringLiteral("EVENTO"), QStringLiteral("EVE_ID"),
                             QStringLiteral("EVE_EXCLUIDO"), pIds);
}

void TServerEventoDAO::UpdateIngressoParaExluidoNotInIds(const QList<qint64>& pIds)
{
  UpdateParaExcluidoNotInIds(Connection(), QStringLiteral("INGRESSO"), QStringLiteral("ING_ID"),
                             QStringLiteral("ING_EXCLUIDO"), pIds);
}

void TServerEventoDAO::UpdateTodosParaExcluido()
{
  // A list holding only 0 marks every row whose id is not 0, in both tables.
  UpdateEventoParaExluidoNotInIds({0});
  UpdateIngressoParaExluidoNotInIds({0});
}

qint64 TServerEventoDAO::MoveIngressosParaEvento(const QList<qint64>& pIds, qint64 pEventoId)
{
  // An empty list moves nothing and runs no query.
  if (pIds.isEmpty())
    return 0;
  // The set makes each membership test cheap while the loop walks every ticket kind of other
  // events. Duplicate ids in pIds collapse, so they cannot inflate the count.
  const QSet<qint64> lListed(pIds.cbegin(), pIds.cend());
  // Only rows of other events are read, so ids already under pEventoId are never moved or counted,
  // and ids in pIds that match no row are skipped.
  TIteratorDataSetPtr lElsewhere =
      TStatement(Connection())
          .Build(QStringLiteral("SELECT ING_ID FROM INGRESSO WHERE ING_EVE_ID <> :EVE_ID"))
          .Bind(QStringLiteral("EVE_ID"), pEventoId)
          .AsIterator();
  qint64 lMoved = 0;
  while (lElsewhere->HasNext())
  {
    const qint64 lId = lElsewhere->FieldByName(QStringLiteral("ING_ID")).AsLargeInt();
    if (!lListed.contains(lId))
      continue;
    // One UPDATE is run per matching row, with bound values. Execute(false) leaves it to the
    // caller's transaction, as the header states.
    TStatement(Connection())
        .Build(QStringLiteral("UPDATE INGRESSO SET ING_EVE_ID = :EVE_ID WHERE ING_ID = :ING_ID"))
        .Bind(QStringLiteral("EVE_ID"), pEventoId)
        .Bind(QStringLiteral("ING_ID"), lId)
        .Execute(false);
    ++lMoved;
  }
  // Counts only rows actually moved. For example, pIds {5, 7, 9}, with 7 already under pEventoId
  // and 9 absent, returns 1.
  return lMoved;
}
