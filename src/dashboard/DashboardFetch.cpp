/*
 * Runs the statement on the server connection with the bound parameters and copies each result row
 * into typed columns, in the order of the fields. Each field is looked up by name once, before the
 * row loop, so rows are read by position. Calculated fields get source -1 and a null cell in every
 * row.
 */
#include "dashboard/DashboardFetch.h"

#include "db/DatabaseException.h"
#include "db/DataSet.h"
#include "db/ServerDatabase.h"

TDashboardDataSet::TColumns FetchDashboardRows(const QString& pSql, const TDashboardDataSet::TParams& pParams,
                                               const TDashboardFields& pFields)
{
  TDataSet lQuery(ServerConnection(), QStringLiteral("Dashboard"), pSql);
  for (const auto& [lName, lValue] : pParams)
    lQuery.SetParam(lName, lValue);
  lQuery.Open();

  std::vector<int> lSource;
  TDashboardDataSet::TColumns lColumns;
  for (const auto& lField : pFields)
  {
    const int lColumn = lField.Calculated ? -1 : lQuery.FindField(lField.Name);
    // FieldByName is called only for its error, so a missing stored field fails before any row is
    // read.
    if (!lField.Calculated && lColumn < 0)
      lQuery.FieldByName(lField.Name); // raises the dataset's own "not found" error
    lSource.push_back(lColumn);
    lColumns.emplace_back(lField.Kind);
    // RecordCount serves only as a capacity hint.
    lColumns.back().Reserve(static_cast<size_t>(lQuery.RecordCount()));
  }

  for (lQuery.First(); !lQuery.Eof(); lQuery.Next())
  {
    for (size_t i = 0; i < pFields.size(); ++i)
    {
      TDashboardColumn& lColumn = lColumns[i];
      if (lSource[i] < 0)
      {
        lColumn.AppendNull();
        continue;
      }
      const TField lField = lQuery.Fields(lSource[i]);
      if (lField.IsNull())
      {
        lColumn.AppendNull();
        continue;
      }
      // Money is appended as cents and text as the column's interned code.
      switch (pFields[i].Kind)
      {
      case TFieldKind::fkInteger:
        lColumn.AppendNumber(lField.AsLargeInt());
        break;
      case TFieldKind::fkMoney:
        lColumn.AppendNumber(lField.AsMoney().Cents());
        break;
      case TFieldKind::fkDateTime:
        lColumn.AppendDateTime(lField.AsDateTime());
        break;
      case TFieldKind::fkText:
        lColumn.AppendCode(lColumn.Intern(lField.AsString()));
        break;
      }
    }
  }
  return lColumns;
}
