/*
 * Builds the aggregated pivot from a data set. The constructor resolves the row, column and data
 * fields. Aggregate passes each source row through the row filter and the field filters, uses
 * TAxisBuilder to find the innermost row and column group it falls in, and accumulates its data
 * values in that pair's cell. AddTotals then merges each such cell into the cells of all ancestor
 * pairs, and Sort orders the children at each level. TValueIndex interns each field's values, so
 * groups and filters work on small ids. Each cell is a slice of FData.size() accumulators in one
 * vector, found through a key built from both node indexes.
 */
#include "dashboard/pivot/PivotTable.h"

#include "dashboard/DashboardFilter.h"
#include "dashboard/DisplayMask.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>

namespace
{
constexpr qint64 cMSecsPerDay = 86400000;
const QChar CPathSeparator(0x1F);

// Date and time as a plain calendar count, without any time zone: grouping
// and comparing wall-clock values needs no conversion.
qint64 WallClockMSecs(const QDateTime& pValue)
{
  return pValue.date().toJulianDay() * cMSecsPerDay + pValue.time().msecsSinceStartOfDay();
}

QDateTime FromWallClockMSecs(qint64 pValue)
{
  return QDateTime(QDate::fromJulianDay(pValue / cMSecsPerDay),
                   QTime::fromMSecsSinceStartOfDay(static_cast<int>(pValue % cMSecsPerDay)));
}

// Returns the start of the period: 14:35 becomes 14:00 of the same day for dgHour, and midnight of
// the month's first day for dgMonth.
QDateTime Truncated(const QDateTime& pValue, TPivotDateGroup pGroup)
{
  const QDate lDate = pValue.date();
  switch (pGroup)
  {
  case TPivotDateGroup::dgYear:
    return QDateTime(QDate(lDate.year(), 1, 1), QTime(0, 0));
  case TPivotDateGroup::dgMonth:
    return QDateTime(QDate(lDate.year(), lDate.month(), 1), QTime(0, 0));
  case TPivotDateGroup::dgDay:
    return QDateTime(lDate, QTime(0, 0));
  case TPivotDateGroup::dgHour:
    return QDateTime(lDate, QTime(pValue.time().hour(), 0));
  case TPivotDateGroup::dgNone:
    break;
  }
  return pValue;
}

// Interns the values one field takes, after its date grouping, as small
// whole numbers; knows which of them the field's filter leaves out.
class TValueIndex
{
public:
  TValueIndex(int pColumn, TFieldKind pKind, TPivotDateGroup pGroup, QSet<QString> pExcluded = {})
      : Column(pColumn), Kind(pKind), Group(pGroup), FExcludedKeys(std::move(pExcluded))
  {
  }

  // Null values share one id, made on first sight. Text values are found by their string, integer
  // and money values by their number, and date-times by their grouped milliseconds, so with
  // dgHour, 14:10 and 14:50 of one day get one id. A new id stores the first value seen, converted
  // by PivotGroupValue.
  int Id(const QVariant& pValue)
  {
    if (pValue.isNull())
    {
      if (FNullId < 0)
        FNullId = Add(QVariant());
      return FNullId;
    }
    if (Kind == TFieldKind::fkText)
    {
      const QString lText = pValue.toString();
      auto lIt = FTexts.constFind(lText);
      if (lIt == FTexts.constEnd())
        lIt = FTexts.insert(lText, Add(pValue));
      return lIt.value();
    }
    const qint64 lNumber =
        Kind == TFieldKind::fkDateTime ? GroupedMSecs(pValue.toDateTime()) : pValue.toLongLong();
    auto lIt = FNumbers.constFind(lNumber);
    if (lIt == FNumbers.constEnd())
      lIt = FNumbers.insert(lNumber, Add(pValue));
    return lIt.value();
  }

  // Ids run from 0 in order of first sight and index these vectors.
  bool Excluded(int pId) const { return FExcluded[static_cast<size_t>(pId)]; }
  const QVariant& Value(int pId) const { return FValues[static_cast<size_t>(pId)]; }
  const QString& Key(int pId) const { return FKeys[static_cast<size_t>(pId)]; }
  int Count() const { return static_cast<int>(FValues.size()); }

  int Column;
  TFieldKind Kind;
  TPivotDateGroup Group;

private:
  // Builds no QDateTime: one in local time costs a time-zone lookup, which
  // would dominate a pivot by date over many rows.
  qint64 GroupedMSecs(const QDateTime& pValue) const
  {
    const QDate lDate = pValue.date();
    switch (Group)
    {
    case TPivotDateGroup::dgYear:
      return QDate(lDate.year(), 1, 1).toJulianDay() * cMSecsPerDay;
    case TPivotDateGroup::dgMonth:
      return QDate(lDate.year(), lDate.month(), 1).toJulianDay() * cMSecsPerDay;
    case TPivotDateGroup::dgDay:
      return lDate.toJulianDay() * cMSecsPerDay;
    case TPivotDateGroup::dgHour:
      // J × 86400000 + h × 3600000, the same count WallClockMSecs gives for the value Truncated
      // returns.
      return lDate.toJulianDay() * cMSecsPerDay + qint64(pValue.time().hour()) * 3600000;
    case TPivotDateGroup::dgNone:
      break;
    }
    return WallClockMSecs(pValue);
  }

  // Stores value, key and excluded flag at the same new index, so each distinct value's key is
  // computed once.
  int Add(const QVariant& pValue)
  {
    FValues.push_back(PivotGroupValue(Kind, Group, pValue));
    FKeys.push_back(PivotValueKey(Kind, FValues.back()));
    FExcluded.push_back(FExcludedKeys.contains(FKeys.back()));
    return static_cast<int>(FValues.size()) - 1;
  }

  QSet<QString> FExcludedKeys;
  QHash<QString, int> FTexts;
  QHash<qint64, int> FNumbers;
  int FNullId = -1;
  std::vector<QVariant> FValues;
  std::vector<QString> FKeys;
  std::vector<bool> FExcluded;
};

int FieldColumn(const TDashboardFields& pFields, const QString& pName)
{
  for (size_t i = 0; i < pFields.size(); ++i)
    if (pFields[i].Name == pName)
      return static_cast<int>(i);
  return -1;
}

// Puts the row node in the upper 32 bits and the column node in the lower, e.g. (3, 5) gives 3 <<
// 32 | 5. TAxisBuilder reuses it for pairs of parent node and value id.
quint64 CellKey(int pRowNode, int pColumnNode)
{
  return (static_cast<quint64>(static_cast<quint32>(pRowNode)) << 32) | static_cast<quint32>(pColumnNode);
}

TValueIndex IndexFor(const TDashboardFields& pFields, const TPivotLayout& pLayout, int pColumn,
                     TPivotDateGroup pGroup)
{
  const TDashboardField& lField = pFields[static_cast<size_t>(pColumn)];
  return TValueIndex(pColumn, lField.Kind, pGroup, pLayout.FieldOptions(lField.Name).Excluded);
}

std::vector<TValueIndex> AxisIndexes(const TDashboardFields& pFields, const TPivotLayout& pLayout,
                                     const TPivotTable::TAxis& pAxis)
{
  std::vector<TValueIndex> lIndexes;
  for (size_t i = 0; i < pAxis.Fields.size(); ++i)
    lIndexes.push_back(IndexFor(pFields, pLayout, pAxis.Fields[i], pAxis.Groups[i]));
  return lIndexes;
}

// Filters of the fields outside the row and column areas; those of row and
// column fields are checked while the row's groups are looked up.
std::vector<TValueIndex> FilterIndexes(const TDashboardFields& pFields, const TPivotLayout& pLayout)
{
  std::vector<TValueIndex> lIndexes;
  // Only fields with excluded values need a check. Names are sorted, so the checks run in a fixed
  // order. A date-time field uses its own date group, so its ids match the keys its filter stored.
  QStringList lFiltered = pLayout.Options.keys();
  lFiltered.sort();
  for (const QString& lName : lFiltered)
  {
    const int lColumn = FieldColumn(pFields, lName);
    const TPivotFieldOptions lOptions = pLayout.FieldOptions(lName);
    if (lColumn >= 0 && !lOptions.Excluded.isEmpty() && !pLayout.RowArea.contains(lName) &&
        !pLayout.ColumnArea.contains(lName))
      lIndexes.push_back(IndexFor(pFields, pLayout, lColumn,
                                  pFields[static_cast<size_t>(lColumn)].Kind == TFieldKind::fkDateTime
                                      ? lOptions.DateGroup
                                      : TPivotDateGroup::dgNone));
  }
  return lIndexes;
}

// False when one of the filters leaves the row out.
bool Passes(std::vector<TValueIndex>& pFilters, const TDashboardDataSet& pDataSet, int pRow)
{
  // Id interns the value as it checks it, which is why the indexes are not const.
  for (TValueIndex& lIndex : pFilters)
    if (lIndex.Excluded(lIndex.Id(pDataSet.Value(pRow, lIndex.Column))))
      return false;
  return true;
}

// Takes rows into the group tree of one axis: reads the values a row has for
// the axis's fields, then finds or adds the nodes they lead to.
class TAxisBuilder
{
public:
  TAxisBuilder(TPivotTable::TAxis& pAxis, std::vector<TValueIndex> pIndexes)
      : FAxis(pAxis), FIndexes(std::move(pIndexes)), FIds(FIndexes.size())
  {
  }

  // False when the filter of one of the fields leaves the row out.
  bool Read(const TDashboardDataSet& pDataSet, int pRow)
  {
    // Stops at the first excluded value and leaves later ids stale. Aggregate calls Node only
    // after both axes have read the row successfully.
    for (size_t i = 0; i < FIndexes.size(); ++i)
    {
      FIds[i] = FIndexes[i].Id(pDataSet.Value(pRow, FIndexes[i].Column));
      if (FIndexes[i].Excluded(FIds[i]))
        return false;
    }
    return true;
  }

  // The innermost group of the row last read.
  int Node()
  {
    // Starts at the root, node 0. With no axis fields, the row belongs to the root itself.
    int lNode = 0;
    for (size_t i = 0; i < FIndexes.size(); ++i)
      lNode = Child(lNode, i);
    return lNode;
  }

private:
  int Child(int pParent, size_t pLevel)
  {
    const int lId = FIds[pLevel];
    // The key includes the parent as well as the value id, so one value under two parents makes
    // two nodes.
    const quint64 lKey = CellKey(pParent, lId);
    const auto lIt = FChildren.constFind(lKey);
    if (lIt != FChildren.constEnd())
      return lIt.value();
    TPivotTable::TNode lNode;
    lNode.Parent = pParent;
    lNode.Level = static_cast<int>(pLevel);
    lNode.Value = FIndexes[pLevel].Value(lId);
    lNode.Key = FIndexes[pLevel].Key(lId);
    const int lIndex = static_cast<int>(FAxis.Nodes.size());
    FAxis.Nodes.push_back(std::move(lNode));
    // Indexes Nodes again rather than keeping a reference, because push_back can move the nodes.
    // Children are added in order of first sight, and Sort reorders them later.
    FAxis.Nodes[static_cast<size_t>(pParent)].Children.push_back(lIndex);
    FChildren.insert(lKey, lIndex);
    return lIndex;
  }

  TPivotTable::TAxis& FAxis;
  std::vector<TValueIndex> FIndexes;
  std::vector<int> FIds;
  // (parent node, value id) -> node
  QHash<quint64, int> FChildren;
};
} // namespace

// The value a group holds: null stays null, text becomes a string, integer and money a whole
// number, and date-times are truncated to pGroup.
QVariant PivotGroupValue(TFieldKind pKind, TPivotDateGroup pGroup, const QVariant& pValue)
{
  if (pValue.isNull())
    return QVariant();
  switch (pKind)
  {
  case TFieldKind::fkText:
    return pValue.toString();
  case TFieldKind::fkInteger:
  case TFieldKind::fkMoney:
    return pValue.toLongLong();
  case TFieldKind::fkDateTime:
    break;
  }
  return Truncated(pValue.toDateTime(), pGroup);
}

// The text form stored in Excluded and in collapsed group paths. Date-times use ISO format.
QString PivotValueKey(TFieldKind pKind, const QVariant& pGroupValue)
{
  if (pGroupValue.isNull())
    return QString();
  switch (pKind)
  {
  case TFieldKind::fkText:
    return pGroupValue.toString();
  case TFieldKind::fkInteger:
  case TFieldKind::fkMoney:
    return QString::number(pGroupValue.toLongLong());
  case TFieldKind::fkDateTime:
    break;
  }
  return pGroupValue.toDateTime().toString(Qt::ISODate);
}

// A grouped date shows only its period, e.g. "MM/yyyy" for dgMonth.
QString PivotValueText(TFieldKind pKind, TPivotDateGroup pGroup, const QVariant& pGroupValue)
{
  if (pKind != TFieldKind::fkDateTime || pGroupValue.isNull())
    return DisplayText(pKind, pGroupValue);
  const QDateTime lValue = pGroupValue.toDateTime();
  switch (pGroup)
  {
  case TPivotDateGroup::dgYear:
    return lValue.toString(QStringLiteral("yyyy"));
  case TPivotDateGroup::dgMonth:
    return lValue.toString(QStringLiteral("MM/yyyy"));
  case TPivotDateGroup::dgDay:
    return lValue.toString(QStringLiteral("dd/MM/yyyy"));
  case TPivotDateGroup::dgHour:
    return lValue.toString(QStringLiteral("dd/MM/yyyy hh:00"));
  case TPivotDateGroup::dgNone:
    break;
  }
  return DisplayText(pKind, pGroupValue);
}

QString PivotGroupPath(const QStringList& pKeys)
{
  return pKeys.join(CPathSeparator);
}

// Text fields can only be counted. Date-time fields keep min and max and fall back to count
// otherwise, so psSum on a date field becomes psCount. Numbers keep pSummary.
TPivotSummary EffectiveSummary(TFieldKind pKind, TPivotSummary pSummary)
{
  switch (pKind)
  {
  case TFieldKind::fkText:
    return TPivotSummary::psCount;
  case TFieldKind::fkDateTime:
    return pSummary == TPivotSummary::psMin || pSummary == TPivotSummary::psMax ? pSummary
                                                                                : TPivotSummary::psCount;
  case TFieldKind::fkInteger:
  case TFieldKind::fkMoney:
    break;
  }
  return pSummary;
}

// A sum shows the bare label; other summaries put their caption and " de " before it.
QString PivotDataCaption(const TDashboardField& pField, TPivotSummary pSummary)
{
  const TPivotSummary lSummary = EffectiveSummary(pField.Kind, pSummary);
  if (lSummary == TPivotSummary::psSum)
    return pField.Label;
  return PivotSummaryCaption(lSummary) + QStringLiteral(" de ") + pField.Label;
}

TPivotTable::TPivotTable(const TDashboardDataSet& pDataSet, const TPivotLayout& pLayout,
                         const TDashboardFilter& pRowFilter)
    : FLayout(pLayout), FFields(pDataSet.Fields()), FSourceRows(pDataSet.RowCount())
{
  // The order matters: BuildAxis sets each axis's fields and root before Aggregate fills the
  // trees, and Sort runs last because sorting by data reads the totals AddTotals builds.
  BuildAxis(FRows, FLayout.RowArea);
  BuildAxis(FColumns, FLayout.ColumnArea);
  // FData and FSummaries stay parallel. Fields missing from the data set are skipped in both.
  for (const QString& lName : FLayout.DataArea)
  {
    const int lColumn = FieldColumn(FFields, lName);
    if (lColumn < 0)
      continue;
    FData.push_back(lColumn);
    FSummaries.push_back(EffectiveSummary(FFields[lColumn].Kind, FLayout.FieldOptions(lName).Summary));
  }
  Aggregate(pDataSet, pRowFilter);
  Sort(FRows, true);
  Sort(FColumns, false);
}

void TPivotTable::BuildAxis(TAxis& pAxis, const QStringList& pFields)
{
  for (const QString& lName : pFields)
  {
    const int lColumn = FieldColumn(FFields, lName);
    if (lColumn < 0)
      continue;
    pAxis.Fields.push_back(lColumn);
    pAxis.Groups.push_back(FFields[lColumn].Kind == TFieldKind::fkDateTime
                               ? FLayout.FieldOptions(lName).DateGroup
                               : TPivotDateGroup::dgNone);
  }
  // Node 0 is the axis root: Aggregate hangs the groups under it, and it is the grand total's
  // node.
  pAxis.Nodes.assign(1, TNode());
}

void TPivotTable::Aggregate(const TDashboardDataSet& pDataSet, const TDashboardFilter& pRowFilter)
{
  TAxisBuilder lRows(FRows, AxisIndexes(FFields, FLayout, FRows));
  TAxisBuilder lColumns(FColumns, AxisIndexes(FFields, FLayout, FColumns));
  std::vector<TValueIndex> lFilters = FilterIndexes(FFields, FLayout);
  const bool lRowFiltered = !pRowFilter.IsEmpty();
  const TDashboardFilter::TMatcher lMatcher = pRowFilter.Bind(pDataSet);
  const int lRowCount = pDataSet.RowCount();
  for (int lRow = 0; lRow < lRowCount; ++lRow)
  {
    if (lRowFiltered && !lMatcher.Matches(pDataSet, lRow))
      continue;
    // The && chain runs the field filters, then the row axis, then the column axis. Node runs only
    // after all three pass, so a row that is left out creates no group and no cell.
    if (Passes(lFilters, pDataSet, lRow) && lRows.Read(pDataSet, lRow) && lColumns.Read(pDataSet, lRow))
      Accumulate(pDataSet, lRow, CellOffset(lRows.Node(), lColumns.Node()));
  }
  AddTotals();
}

qsizetype TPivotTable::CellOffset(int pRowNode, int pColumnNode)
{
  const quint64 lKey = CellKey(pRowNode, pColumnNode);
  auto lIt = FCells.constFind(lKey);
  if (lIt == FCells.constEnd())
  {
    // A new cell takes the next FData.size() accumulators at the end of the vector: with 2 data
    // fields, the third cell gets offset 4. Offsets stay valid after resize, where pointers would
    // not.
    lIt = FCells.insert(lKey, static_cast<qsizetype>(FAccumulators.size()));
    FAccumulators.resize(FAccumulators.size() + FData.size());
  }
  return lIt.value();
}

void TPivotTable::Accumulate(const TDashboardDataSet& pDataSet, int pRow, qsizetype pCell)
{
  TAccumulator* lCell = FAccumulators.data() + pCell;
  for (size_t d = 0; d < FData.size(); ++d)
  {
    const QVariant lValue = pDataSet.Value(pRow, FData[d]);
    // Null values are skipped, so Count counts only non-null values.
    if (lValue.isNull())
      continue;
    switch (FFields[static_cast<size_t>(FData[d])].Kind)
    {
    case TFieldKind::fkText:
      lCell[d].Add(0); // counted only
      break;
    case TFieldKind::fkDateTime:
      // Date-times go in as wall-clock milliseconds, so min and max compare them in time order.
      lCell[d].Add(WallClockMSecs(lValue.toDateTime()));
      break;
    case TFieldKind::fkInteger:
    case TFieldKind::fkMoney:
      lCell[d].Add(lValue.toLongLong());
      break;
    }
  }
}

// Every cell of the rows adds itself to the cells of all its parent groups.
void TPivotTable::AddTotals()
{
  // The keys are copied first because CellOffset inserts into FCells while the totals are made.
  std::vector<std::pair<quint64, qsizetype>> lLeaves;
  lLeaves.reserve(static_cast<size_t>(FCells.size()));
  for (auto lIt = FCells.cbegin(); lIt != FCells.cend(); ++lIt)
    lLeaves.emplace_back(lIt.key(), lIt.value());
  for (const auto& [lKey, lOffset] : lLeaves)
  {
    const int lLeafRow = static_cast<int>(lKey >> 32);
    const int lLeafColumn = static_cast<int>(lKey & 0xFFFFFFFFu);
    // Each leaf merges into every pair formed from its row node or an ancestor and its column node
    // or an ancestor, except the leaf itself. This includes (0, 0), the grand total. Example: rows
    // r2 → r1 → 0 and columns c3 → 0 give five target cells.
    for (int lRowNode = lLeafRow; lRowNode >= 0; lRowNode = FRows.Nodes[static_cast<size_t>(lRowNode)].Parent)
      for (int lColumnNode = lLeafColumn; lColumnNode >= 0;
           lColumnNode = FColumns.Nodes[static_cast<size_t>(lColumnNode)].Parent)
      {
        if (lRowNode == lLeafRow && lColumnNode == lLeafColumn)
          continue;
        const qsizetype lTotal = CellOffset(lRowNode, lColumnNode);
        for (size_t d = 0; d < FData.size(); ++d)
          FAccumulators[static_cast<size_t>(lTotal) + d].Merge(
              FAccumulators[static_cast<size_t>(lOffset) + d]);
      }
  }
}

void TPivotTable::Sort(TAxis& pAxis, bool pRowAxis)
{
  for (size_t lLevel = 0; lLevel < pAxis.Fields.size(); ++lLevel)
  {
    const TDashboardField& lField = FFields[static_cast<size_t>(pAxis.Fields[lLevel])];
    const TPivotFieldOptions lOptions = FLayout.FieldOptions(lField.Name);
    // The index in FData of the data field SortByData names, or -1 to sort by the values alone.
    int lSortData = -1;
    for (size_t d = 0; d < FData.size(); ++d)
      if (FFields[static_cast<size_t>(FData[d])].Name == lOptions.SortByData)
        lSortData = static_cast<int>(d);
    const bool lDescending = lOptions.SortOrder == Qt::DescendingOrder;

    const auto lTotal = [&](int pNode) {
      // On the row axis, a node's total across all columns is its cell with column root 0; on the
      // column axis it is the reverse. Date-time results compare as milliseconds.
      const QVariant lValue = pRowAxis ? Value(pNode, 0, lSortData) : Value(0, pNode, lSortData);
      return lValue.typeId() == QMetaType::QDateTime
                 ? static_cast<double>(WallClockMSecs(lValue.toDateTime()))
                 : lValue.toDouble();
    };
    const auto lLess = [&](int pLeft, int pRight) {
      const TNode& lLeft = pAxis.Nodes[static_cast<size_t>(pLeft)];
      const TNode& lRight = pAxis.Nodes[static_cast<size_t>(pRight)];
      int lOrder = 0;
      if (lSortData >= 0)
      {
        const double lLeftTotal = lTotal(pLeft);
        const double lRightTotal = lTotal(pRight);
        lOrder = lLeftTotal < lRightTotal ? -1 : (lLeftTotal > lRightTotal ? 1 : 0);
      }
      // Equal totals fall back to the values, and descending order flips both comparisons.
      if (lOrder == 0)
        lOrder = CompareCells(lField.Kind, lLeft.Value, lRight.Value);
      return lDescending ? lOrder > 0 : lOrder < 0;
    };
    // The nodes at this level are the children of the nodes one level up (the root's, for level
    // 0). stable_sort keeps first-seen order on full ties.
    for (TNode& lNode : pAxis.Nodes)
      if (lNode.Level == static_cast<int>(lLevel) - 1)
        std::stable_sort(lNode.Children.begin(), lNode.Children.end(), lLess);
  }
}

const TPivotTable::TAccumulator* TPivotTable::Cell(int pRowNode, int pColumnNode) const
{
  const auto lIt = FCells.constFind(CellKey(pRowNode, pColumnNode));
  // Null when no source row reached the pair.
  return lIt == FCells.constEnd() ? nullptr : FAccumulators.data() + lIt.value();
}

QVariant TPivotTable::Value(int pRowNode, int pColumnNode, int pData) const
{
  const TAccumulator* lCell = Cell(pRowNode, pColumnNode);
  // Null also for a data index out of range, and when every value in the cell was null.
  if (!lCell || pData < 0 || pData >= DataCount())
    return QVariant();
  const TAccumulator& lAcc = lCell[pData];
  if (lAcc.Count == 0)
    return QVariant();
  const TFieldKind lKind = FFields[static_cast<size_t>(FData[static_cast<size_t>(pData)])].Kind;
  const bool lMoney = lKind == TFieldKind::fkMoney;
  const auto lNumber = [&](qint64 pValue) -> QVariant {
    if (lMoney)
      return CentsToDouble(pValue);
    if (lKind == TFieldKind::fkDateTime)
      return FromWallClockMSecs(pValue);
    return pValue;
  };
  // Money sums and extremes are cents turned back into reais, and date extremes are turned back
  // into QDateTime. An average divides the sum by the count, and by 100 for money: 1050 cents over
  // 2 values give 5.25.
  switch (FSummaries[static_cast<size_t>(pData)])
  {
  case TPivotSummary::psSum:
    return lNumber(lAcc.Sum);
  case TPivotSummary::psCount:
    return lAcc.Count;
  case TPivotSummary::psAverage:
    return static_cast<double>(lAcc.Sum) / static_cast<double>(lAcc.Count) / (lMoney ? 100.0 : 1.0);
  case TPivotSummary::psMin:
    return lNumber(lAcc.Min);
  case TPivotSummary::psMax:
    return lNumber(lAcc.Max);
  }
  return QVariant();
}

QString TPivotTable::ValueText(int pData, const QVariant& pValue) const
{
  if (pValue.isNull() || pData < 0 || pData >= DataCount())
    return QString();
  const TPivotSummary lSummary = FSummaries[static_cast<size_t>(pData)];
  const TFieldKind lKind = FFields[static_cast<size_t>(FData[static_cast<size_t>(pData)])].Kind;
  // Counts print as whole numbers, whatever the field kind.
  if (lSummary == TPivotSummary::psCount)
    return QString::number(pValue.toLongLong());
  switch (lKind)
  {
  case TFieldKind::fkMoney:
    return FormatMask(MoneyMask(), pValue.toDouble());
  case TFieldKind::fkDateTime:
    return DisplayText(lKind, pValue);
  case TFieldKind::fkInteger:
  case TFieldKind::fkText:
    break;
  }
  // An integer average is a double and prints with two decimals in the locale; other integers
  // print whole.
  if (pValue.typeId() == QMetaType::Double)
    return QLocale().toString(pValue.toDouble(), 'f', 2);
  return QString::number(pValue.toLongLong());
}

std::vector<TPivotTable::TItem> TPivotTable::RowItems(bool pExpandAll) const
{
  return Items(FRows, pExpandAll);
}

std::vector<TPivotTable::TItem> TPivotTable::ColumnItems(bool pExpandAll) const
{
  return Items(FColumns, pExpandAll);
}

// Walks each tree depth first. A node at the last level, or a collapsed node unless pExpandAll is
// set, becomes one value item. Any other node lists its children's items and then its own
// subtotal, and the grand total comes last. Example: A with children X and Y, then a collapsed B,
// gives X, Y, A total, B, grand total. With no axis fields, only the grand total remains.
std::vector<TPivotTable::TItem> TPivotTable::Items(const TAxis& pAxis, bool pExpandAll) const
{
  std::vector<TItem> lItems;
  const int lLast = static_cast<int>(pAxis.Fields.size()) - 1;
  const auto lVisit = [&](const auto& pSelf, int pNode) -> void {
    const TNode& lNode = pAxis.Nodes[static_cast<size_t>(pNode)];
    if (lNode.Level == lLast || (!pExpandAll && IsCollapsed(pAxis, pNode)))
    {
      lItems.push_back({pNode, TItemKind::ikValue});
      return;
    }
    for (const int lChild : lNode.Children)
      pSelf(pSelf, lChild);
    lItems.push_back({pNode, TItemKind::ikTotal});
  };
  for (const int lChild : pAxis.Nodes.front().Children)
    lVisit(lVisit, lChild);
  lItems.push_back({0, TItemKind::ikGrandTotal});
  return lItems;
}

QString TPivotTable::NodeText(const TAxis& pAxis, int pNode) const
{
  const TNode& lNode = pAxis.Nodes[static_cast<size_t>(pNode)];
  // The root, whose level is negative, names the grand total.
  if (lNode.Level < 0)
    return QStringLiteral("Total Geral");
  const TDashboardField& lField =
      FFields[static_cast<size_t>(pAxis.Fields[static_cast<size_t>(lNode.Level)])];
  return PivotValueText(lField.Kind, pAxis.Groups[static_cast<size_t>(lNode.Level)], lNode.Value);
}

QString TPivotTable::NodePath(const TAxis& pAxis, int pNode) const
{
  QStringList lKeys;
  // Climbs to just below the root and prepends each key, so the path lists the outermost group
  // first.
  for (int lNode = pNode; lNode > 0; lNode = pAxis.Nodes[static_cast<size_t>(lNode)].Parent)
    lKeys.prepend(pAxis.Nodes[static_cast<size_t>(lNode)].Key);
  return PivotGroupPath(lKeys);
}

bool TPivotTable::IsCollapsed(const TAxis& pAxis, int pNode) const
{
  const int lLevel = pAxis.Nodes[static_cast<size_t>(pNode)].Level;
  // Only groups that have a level below them can collapse.
  if (lLevel < 0 || lLevel >= static_cast<int>(pAxis.Fields.size()) - 1)
    return false;
  // The axis is told apart by its address, so pAxis must be this table's FRows or FColumns.
  const QSet<QString>& lCollapsed = &pAxis == &FRows ? FLayout.CollapsedRows : FLayout.CollapsedColumns;
  return lCollapsed.contains(NodePath(pAxis, pNode));
}

std::vector<std::pair<QString, QString>>
TPivotTable::FieldValues(const TDashboardDataSet& pDataSet, const QString& pField, TPivotDateGroup pGroup)
{
  // Lists the distinct values one field takes across all rows of pDataSet, ignoring every filter,
  // sorted by CompareCells, as pairs of key and display text. pGroup applies to date-time fields
  // only.
  const int lColumn = pDataSet.FieldIndex(pField);
  if (lColumn < 0)
    return {};
  const TFieldKind lKind = pDataSet.Field(lColumn).Kind;
  if (lKind != TFieldKind::fkDateTime)
    pGroup = TPivotDateGroup::dgNone;
  TValueIndex lIndex(lColumn, lKind, pGroup);
  for (int lRow = 0; lRow < pDataSet.RowCount(); ++lRow)
    lIndex.Id(pDataSet.Value(lRow, lColumn));
  std::vector<int> lIds(static_cast<size_t>(lIndex.Count()));
  for (int i = 0; i < lIndex.Count(); ++i)
    lIds[static_cast<size_t>(i)] = i;
  std::sort(lIds.begin(), lIds.end(), [&](int pLeft, int pRight) {
    return CompareCells(lKind, lIndex.Value(pLeft), lIndex.Value(pRight)) < 0;
  });
  std::vector<std::pair<QString, QString>> lValues;
  for (const int lId : lIds)
    lValues.emplace_back(lIndex.Key(lId), PivotValueText(lKind, pGroup, lIndex.Value(lId)));
  return lValues;
}
