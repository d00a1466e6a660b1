/*
 * Holds a dashboard query's rows in memory as one column per field. Rows come from the fetch set
 * with SetFetch, from the statement, or from a flat list of cells. Open and OpenWith both build
 * columns and hand them to Fill, which takes the row count from the first column, marks the data
 * set active and runs the calculation handler on each row. Open, OpenWith and Close each run
 * inside a TControlsGuard, so views get AboutToChange before the rows change and Changed after,
 * once per outermost batch.
 */
#include "dashboard/DashboardDataSet.h"

#include "dashboard/DashboardFetch.h"

namespace
{
// Keeps the display updates of a data set suspended for one scope.
class TControlsGuard
{
public:
  // Pairs the disable with an enable even when the fetch throws, because the destructor also runs
  // while the exception unwinds.
  explicit TControlsGuard(TDashboardDataSet& pDataSet) : FDataSet(pDataSet) { FDataSet.DisableControls(); }
  ~TControlsGuard() { FDataSet.EnableControls(); }
  TControlsGuard(const TControlsGuard&) = delete;
  TControlsGuard& operator=(const TControlsGuard&) = delete;

private:
  TDashboardDataSet& FDataSet;
};
} // namespace

TDashboardDataSet::TDashboardDataSet(const QString& pName, const QString& pSql, TDashboardFields pFields,
                                     QObject* pParent)
    : QObject(pParent), FName(pName), FSql(pSql), FFields(std::move(pFields))
{
  setObjectName(pName);
  FColumns = EmptyColumns();
}

int TDashboardDataSet::FieldIndex(const QString& pName) const
{
  for (size_t i = 0; i < FFields.size(); ++i)
    if (FFields[i].Name.compare(pName, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  return -1;
}

void TDashboardDataSet::SetParam(const QString& pName, const QVariant& pValue)
{
  for (auto& lParam : FParams)
    if (lParam.first == pName)
    {
      lParam.second = pValue;
      return;
    }
  FParams.emplace_back(pName, pValue);
}

QVariant TDashboardDataSet::Param(const QString& pName) const
{
  for (const auto& lParam : FParams)
    if (lParam.first == pName)
      return lParam.second;
  return QVariant();
}

void TDashboardDataSet::Open()
{
  // An open data set is left as it is, so Close must come first to fetch again with new
  // parameters.
  if (FActive)
    return;
  TControlsGuard lGuard(*this);
  // If the fetch throws, Fill is never reached and the data set stays inactive.
  Fill(FFetch ? FFetch(FParams, FFields) : FetchDashboardRows(FSql, FParams, FFields));
}

void TDashboardDataSet::OpenWith(std::vector<QVariant> pCells)
{
  TControlsGuard lGuard(*this);
  FActive = false;
  TColumns lColumns = EmptyColumns();
  const size_t lWidth = FFields.size();
  // Rows are read FieldCount() cells at a time, and a trailing partial row is dropped. For
  // example, 3 fields and 7 cells give 2 rows and the seventh cell is ignored; with no fields
  // there are no rows.
  for (size_t i = 0; lWidth > 0 && i + lWidth <= pCells.size(); i += lWidth)
    for (size_t c = 0; c < lWidth; ++c)
      lColumns[c].Append(pCells[i + c]);
  Fill(std::move(lColumns));
}

TDashboardDataSet::TColumns TDashboardDataSet::EmptyColumns() const
{
  TColumns lColumns;
  lColumns.reserve(FFields.size());
  for (const auto& lField : FFields)
    lColumns.emplace_back(lField.Kind);
  return lColumns;
}

void TDashboardDataSet::Fill(TColumns pColumns)
{
  FColumns = std::move(pColumns);
  // The row count is taken from the first column only, so every column is expected to hold the
  // same number of cells.
  FRowCount = FColumns.empty() ? 0 : static_cast<int>(FColumns.front().Size());
  FActive = true;
  if (FOnCalcFields)
    for (int lRow = 0; lRow < FRowCount; ++lRow)
      FOnCalcFields(*this, lRow);
}

void TDashboardDataSet::Close()
{
  TControlsGuard lGuard(*this);
  FColumns = EmptyColumns();
  FRowCount = 0;
  FActive = false;
}

size_t TDashboardDataSet::Bytes() const
{
  size_t lBytes = 0;
  for (const auto& lColumn : FColumns)
    lBytes += lColumn.Bytes();
  return lBytes;
}

void TDashboardDataSet::DisableControls()
{
  // Only the first of nested disables emits AboutToChange.
  if (FDisableCount++ == 0)
    Q_EMIT AboutToChange();
}

void TDashboardDataSet::EnableControls()
{
  // Enables beyond the disables are ignored; only the last matching enable emits Changed.
  if (FDisableCount > 0 && --FDisableCount == 0)
    Q_EMIT Changed();
}
