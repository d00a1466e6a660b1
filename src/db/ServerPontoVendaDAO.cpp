#include "db/ServerPontoVendaDAO.h"

#include "db/ServerTables.h"

TServerPontoVendaDAO::TServerPontoVendaDAO()
  : FPontoVenda(AddDataSet(QStringLiteral("PontoVenda"), {QStringLiteral("PONTO_VENDA"), QStringLiteral("PONTO_VENDA"),
                                                          QString(), PontoVendaFields()}))
{
  FPontoVenda.SetAfterInsert([](TDataSet& pDataSet) { pDataSet.FieldByName(QStringLiteral("POV_EXCLUIDO")).SetAsInteger(0); });
}

void TServerPontoVendaDAO::UpdatePDVParaExluidoNotInIds(const QList<qint64>& pIds)
{
  Connection()
    .Statement()
    .Build(QStringLiteral("UPDATE PONTO_VENDA SET POV_EXCLUIDO = 1 WHERE POV_ID NOT IN (%1)").arg(IdList(pIds)))
    .Execute(false);
}

void TServerPontoVendaDAO::UpdateTodosPDVParaExcluido()
{
  UpdatePDVParaExluidoNotInIds({0});
}
