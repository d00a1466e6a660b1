/*
 * Builds in-memory chip sales data sets for the pivot and chart tests by filling each row of the
 * dashboard's Fichas query by hand. Each TSale becomes one row through Row. Open lays the rows end
 * to end in one flat cell vector and hands it to OpenWith. The two public factories each create a
 * Fichas data set and open it with their own sales.
 */
#include "PivotFixture.h"

#include "dashboard/DashboardQueries.h"

#include <QDateTime>

namespace
{
// Centavos is the sale value in cents, so 1000 is 10.00.
struct TSale
{
  const char* Evento;
  const char* Caixa;
  const char* Ficha;
  QDateTime Quando;
  qint64 Centavos;
};

// The row is sized to FieldCount and filled by FieldIndex, so each value sits in the data set's
// own column order. Fields not named here stay as invalid QVariants.
std::vector<QVariant> Row(const TDashboardDataSet& pDataSet, int pId, const TSale& pSale)
{
  std::vector<QVariant> lCells(static_cast<size_t>(pDataSet.FieldCount()));
  const auto lSet = [&](const char* pField, const QVariant& pValue) {
    lCells[static_cast<size_t>(pDataSet.FieldIndex(QString::fromLatin1(pField)))] = pValue;
  };
  lSet("FVE_ID", qint64(pId));
  lSet("FIC_NUMERO", qint64(100 + pId % 25));
  lSet("FIC_DESCRICAO", QString::fromLatin1(pSale.Ficha));
  lSet("EVE_NOME", QString::fromLatin1(pSale.Evento));
  lSet("EVE_LOCAL", QStringLiteral("Parque"));
  lSet("EVE_CIDADE", QStringLiteral("Curitiba"));
  lSet("EVE_UF", QStringLiteral("PR"));
  lSet("EQP_NOME", QString::fromLatin1(pSale.Caixa));
  lSet("EQP_DESCRICAO", QStringLiteral("Terminal ") + QString::fromLatin1(pSale.Caixa));
  lSet("EQP_CAIXA_SITUACAO", QStringLiteral("Aberto"));
  lSet("EQC_DTHR_ABERTURA", QDateTime(QDate(2026, 11, 29), QTime(8, 0)));
  lSet("FVE_VALOR", pSale.Centavos);
  lSet("FVE_DTHR", pSale.Quando);
  // Every sale counts as one, so quantity totals equal the number of sales.
  lSet("FVE_QTDE", qint64(1));
  lSet("EQC_ABERTURA_FECHAMENTO", QStringLiteral("29/11/2026 08:00:00 até "));
  return lCells;
}

void Open(TDashboardDataSet& pDataSet, const std::vector<TSale>& pSales)
{
  std::vector<QVariant> lCells;
  lCells.reserve(pSales.size() * static_cast<size_t>(pDataSet.FieldCount()));
  int lId = 0;
  for (const TSale& lSale : pSales)
  {
    // Ids start at 1 because of the pre-increment, so FIC_NUMERO starts at 101.
    const std::vector<QVariant> lRow = Row(pDataSet, ++lId, lSale);
    lCells.insert(lCells.end(), lRow.begin(), lRow.end());
  }
  pDataSet.OpenWith(std::move(lCells));
}

QDateTime At(int pDay, int pMonth, int pHour, int pMinute)
{
  return QDateTime(QDate(2026, pMonth, pDay), QTime(pHour, pMinute));
}
} // namespace

TDashboardDataSet* NewChipSalesFixture(QObject* pParent)
{
  TDashboardDataSet* lDataSet = NewFichasDataSet(pParent);
  // The sales are not in time order: the 29/11 sale comes seventh.
  Open(*lDataSet, {{"Festa A", "Caixa 1", "Cerveja", At(30, 11, 22, 10), 1000},
                   {"Festa A", "Caixa 1", "Refri", At(1, 12, 10, 5), 500},
                   {"Festa A", "Caixa 2", "Cerveja", At(1, 12, 10, 40), 1000},
                   {"Festa A", "Caixa 2", "Cerveja", At(1, 12, 11, 15), 1000},
                   {"Festa B", "Caixa 1", "Agua", At(2, 12, 20, 0), 400},
                   {"Festa B", "Caixa 3", "Cerveja", At(2, 12, 21, 30), 1200},
                   {"Festa B", "Caixa 3", "Refri", At(29, 11, 18, 0), 600},
                   {"Festa B", "Caixa 3", "Agua", At(3, 12, 9, 0), 300}});
  return lDataSet;
}

TDashboardDataSet* NewBarTotalsFixture(QObject* pParent)
{
  TDashboardDataSet* lDataSet = NewFichasDataSet(pParent);
  // These total 29,656.25, of which the first bar's 8,925.00 is about 30.1%.
  Open(*lDataSet, {{"Festa A", "Bar Principal do Camarote", "Cerveja", At(30, 11, 22, 10), 892500},
                   {"Festa A", "Bar da Pista Norte", "Cerveja", At(30, 11, 23, 10), 985050},
                   {"Festa A", "Bar da Pista Sul", "Refri", At(1, 12, 0, 40), 632000},
                   {"Festa A", "Tenda Eletrônica", "Agua", At(1, 12, 1, 15), 456075}});
  return lDataSet;
}
