#include "db/ServerEventoDAO.h"

#include "db/ServerTables.h"

namespace
{
QString EventosSql(const QString& pWhere)
{
  return QStringLiteral("SELECT EVENTO.*, CATEGORIA.*, ORGANIZADOR.* FROM EVENTO "
                        "LEFT OUTER JOIN CATEGORIA ON (EVENTO.EVE_CAT_ID = CATEGORIA.CAT_ID) "
                        "LEFT OUTER JOIN ORGANIZADOR ON (EVENTO.EVE_ORG_ID = ORGANIZADOR.ORG_ID) ") +
         pWhere + QStringLiteral(" ORDER BY EVENTO.EVE_ID DESC");
}
} // namespace

TServerEventoDAO::TServerEventoDAO()
  : FEvento(AddDataSet(QStringLiteral("Evento"),
                       {QStringLiteral("EVENTO"), QStringLiteral("EVENTO"), QString(), EventoFields()})),
    FIngresso(AddDataSet(QStringLiteral("Ingresso"), {QStringLiteral("INGRESSO"), QStringLiteral("INGRESSO"),
                                                      QStringLiteral("INGRESSO.ING_EVE_ID = :EVE_ID"), IngressoFields()}))
{
  FEvento.SetAfterInsert([](TDataSet& pDataSet) { pDataSet.FieldByName(QStringLiteral("EVE_EXCLUIDO")).SetAsInteger(0); });
  FIngresso.SetMaster(&FEvento, QStringLiteral("EVE_ID"));
  FIngresso.SetAfterInsert([this](TDataSet& pDataSet) {
    pDataSet.FieldByName(QStringLiteral("ING_EVE_ID")).SetValue(FEvento.FieldByName(QStringLiteral("EVE_ID")).Value());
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
  return Connection().Statement().Build(EventosSql(QString())).AsIterator();
}

TIteratorDataSetPtr TServerEventoDAO::FindEventosAbertos()
{
  return Connection()
    .Statement()
    .Build(EventosSql(QStringLiteral("WHERE (EVENTO.EVE_SITUACAO = 'Aberto') AND (EVENTO.EVE_EXCLUIDO = 0)")))
    .AsIterator();
}

void TServerEventoDAO::UpdateEventoParaExluidoNotInIds(const QList<qint64>& pIds)
{
  Connection()
    .Statement()
    .Build(QStringLiteral("UPDATE EVENTO SET EVE_EXCLUIDO = 1 WHERE EVE_ID NOT IN (%1)").arg(IdList(pIds)))
    .Execute(false);
}

void TServerEventoDAO::UpdateIngressoParaExluidoNotInIds(const QList<qint64>& pIds)
{
  Connection()
    .Statement()
    .Build(QStringLiteral("UPDATE INGRESSO SET ING_EXCLUIDO = 1 WHERE ING_ID NOT IN (%1)").arg(IdList(pIds)))
    .Execute(false);
}

void TServerEventoDAO::UpdateTodosParaExcluido()
{
  UpdateEventoParaExluidoNotInIds({0});
  UpdateIngressoParaExluidoNotInIds({0});
}
