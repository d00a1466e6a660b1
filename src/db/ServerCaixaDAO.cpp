/*
 * Registers the "Caixa" data set over CAIXA, with keys from SEQ_CAX_ID. New rows start offline,
 * stamped now, with a zero amount and type -1. One filter reloads the set with a single event's
 * offline movements.
 */
#include "db/ServerCaixaDAO.h"

#include "common/Clock.h"
#include "db/DaoMessages.h"
#include "db/ServerTables.h"

TServerCaixaDAO::TServerCaixaDAO()
    : FCaixa(AddDataSet(QStringLiteral("Caixa"),
                        {QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), QString(), CaixaTable().Fields()}))
{
  FCaixa.SetAutoInc(QStringLiteral("CAX_ID"), QStringLiteral("SEQ_CAX_ID"));
  FCaixa.SetAfterInsert([](TDataSet& pDataSet) {
    pDataSet.FieldByName(QStringLiteral("CAX_ONLINE")).SetAsInteger(0);
    pDataSet.FieldByName(QStringLiteral("CAX_DTHR")).SetAsDateTime(Now());
    pDataSet.FieldByName(QStringLiteral("CAX_VALOR")).SetAsMoney(TMoney());
    pDataSet.FieldByName(QStringLiteral("CAX_TIPO")).SetAsInteger(-1);
  });
}

void TServerCaixaDAO::FilterCaixasOfflineByEventoId(qint64 pEventoId)
{
  // An id 0 raises before the query is rebuilt.
  if (pEventoId == 0)
    throw EServerCaixaDAOException(EventoIdMessage());
  QueryBuilder(FCaixa).Build(QStringLiteral("CAX_EVE_ID = %1 AND CAX_ONLINE = 0").arg(pEventoId)).Activate();
}
