#include "dashboard/DashboardDataSet.h"

#include "db/DataSet.h"
#include "db/DatabaseException.h"
#include "db/ServerDatabase.h"

#include <QHash>

std::vector<QVariant> FetchDashboardRows(const QString& pSql, const TDashboardDataSet::TParams& pParams,
                                         const TDashboardFields& pFields)
{
  TDataSet lQuery(ServerConnection(), QStringLiteral("Dashboard"), pSql);
  for (const auto& [lName, lValue] : pParams)
    lQuery.SetParam(lName, lValue);
  lQuery.Open();

  std::vector<int> lColumns;
  for (const auto& lField : pFields)
  {
    const int lColumn = lField.Calculated ? -1 : lQuery.FindField(lField.Name);
    if (!lField.Calculated && lColumn < 0)
      lQuery.FieldByName(lField.Name); // raises the dataset's own "not found" error
    lColumns.push_back(lColumn);
  }

  std::vector<QVariant> lCells;
  lCells.reserve(static_cast<size_t>(lQuery.RecordCount()) * pFields.size());
  // Texts repeat a lot (events, points of sale, ticket kinds): equal texts
  // share one string, which keeps large periods small in memory.
  std::vector<QHash<QString, QString>> lShared(pFields.size());
  for (lQuery.First(); !lQuery.Eof(); lQuery.Next())
  {
    for (size_t i = 0; i < pFields.size(); ++i)
    {
      if (lColumns[i] < 0)
      {
        lCells.emplace_back();
        continue;
      }
      const TField lField = lQuery.Fields(lColumns[i]);
      if (lField.IsNull())
      {
        lCells.emplace_back();
        continue;
      }
      switch (pFields[i].Kind)
      {
      case TFieldKind::fkInteger:
        lCells.emplace_back(lField.AsLargeInt());
        break;
      case TFieldKind::fkMoney:
        lCells.emplace_back(lField.AsMoney().Cents());
        break;
      case TFieldKind::fkDateTime:
        lCells.emplace_back(lField.AsDateTime());
        break;
      case TFieldKind::fkText:
      {
        const QString lText = lField.AsString();
        auto lIt = lShared[i].constFind(lText);
        if (lIt == lShared[i].constEnd())
          lIt = lShared[i].insert(lText, lText);
        lCells.emplace_back(lIt.value());
        break;
      }
      }
    }
  }
  return lCells;
}
