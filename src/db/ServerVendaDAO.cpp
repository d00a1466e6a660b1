#include "db/ServerVendaDAO.h"

#include "db/DaoMessages.h"
#include "db/ServerTables.h"

namespace
{
TDataSetDesign VendaDesign()
{
  QList<TFieldDef> lFields = VendaTable().Fields();
  const QList<TFieldDef> lIngresso = IngressoFields();
  for (const QString& lName : {QStringLiteral("ING_PASSAPORTE"), QStringLiteral("ING_VIAS"),
                               QStringLiteral("ING_DESCRICAO"), QStringLiteral("ING_TIPO")})
    lFields << ReadOnlyField(FieldOf(lIngresso, lName));
  // A left join: a sale whose ticket kind is not stored here is still a sale,
  // seen by the bar-code look-up and sent by the upload.
  return {QStringLiteral("VENDA"),
          QStringLiteral("VENDA LEFT OUTER JOIN INGRESSO ON (VENDA.VEN_ING_ID = INGRESSO.ING_ID)"), QString(),
          lFields};
}
} // namespace

TServerVendaDAO::TServerVendaDAO() : FVenda(AddDataSet(QStringLiteral("Venda"), VendaDesign()))
{
  FVenda.SetAutoInc(QStringLiteral("VEN_ID"), QStringLiteral("SEQ_VEN_ID"));
  FVenda.SetAfterInsert([](TDataSet& pDataSet) {
    pDataSet.FieldByName(QStringLiteral("VEN_ONLINE")).SetAsInteger(0);
    pDataSet.FieldByName(QStringLiteral("VEN_QTDE_LIDA")).SetAsInteger(0);
  });
}

void TServerVendaDAO::FilterVendaByBarCode(const QString& pBarCode)
{
  if (pBarCode.isEmpty())
    throw EServerVendaDAOException(QStringLiteral("Nenhum código de barra foi informado para filtragem!"));
  // The bar code comes from outside: it is bound, never written into the text.
  QueryBuilder(FVenda).Build(QStringLiteral("VEN_EAN = :VEN_EAN"), {{QStringLiteral("VEN_EAN"), pBarCode}});
  // Older databases may hold one bar code twice: the first row is always the
  // same one, a checked-in row before the others, then the oldest.
  FVenda.SetSQL(FVenda.SQL() + QStringLiteral(" ORDER BY VENDA.VEN_CHECKIN DESC, VENDA.VEN_ID"));
  FVenda.Open();
}

void TServerVendaDAO::FilterVendaOfflineByEventoId(qint64 pEventoId)
{
  if (pEventoId == 0)
    throw EServerVendaDAOException(EventoIdMessage());
  QueryBuilder(FVenda).Build(QStringLiteral("VEN_EVE_ID = %1 AND VEN_ONLINE = 0").arg(pEventoId)).Activate();
}
