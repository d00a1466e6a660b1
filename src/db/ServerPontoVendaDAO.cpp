/*
 * Builds the point-of-sale dataset over PONTO_VENDA from the shared column list, sets a default
 * exclusion flag on inserted rows, and marks points of sale excluded through the base DAO's bulk
 * update.
 */
#include "db/ServerPontoVendaDAO.h"

#include "db/ServerTables.h"

TServerPontoVendaDAO::TServerPontoVendaDAO()
    : FPontoVenda(AddDataSet(
          QStringLiteral("PontoVenda"),
          {QStringLiteral("PONTO_VENDA"), QStringLiteral("PONTO_VENDA"), QString(), PontoVendaFields()}))
{
  FPontoVenda.SetAfterInsert(
      [](TDataSet& pDataSet) { pDataSet.FieldByName(QStringLiteral("POV_EXCLUIDO")).SetAsInteger(0); });
}

void TServerPontoVendaDAO::UpdatePDVParaExluidoNotInIds(const QList<qint64>& pIds)
{
  // Runs on the DAO's own Connection(), passing the table, key column and flag column by name.
  UpdateParaExcluidoNotInIds(Connection(), QStringLiteral("PONTO_VENDA"), QStringLiteral("POV_ID"),
                             QStringLiteral("POV_EXCLUIDO"), pIds);
}

void TServerPontoVendaDAO::UpdateTodosPDVParaExcluido()
{
  // Delegates with the one-element list {0} rather than an empty list, so only a point of sale
  // with id 0 is left out of the marking.
  UpdatePDVParaExluidoNotInIds({0});
}
