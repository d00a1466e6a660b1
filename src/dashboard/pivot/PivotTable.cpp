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
const QChar cPathSeparator(0x1F);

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
      return lDate.toJulianDay() * cMSecsPerDay + qint64(pValue.time().hour()) * 3600000;
    case TPivotDateGroup::dgNone:
      break;
    }
    return WallClockMSecs(pValue);
  }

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

quint64 CellKey(int pRowNode, int pColumnNode)
{
  return (static_cast<quint64>(static_cast<quint32>(pRowNode)) << 32) | static_cast<quint32>(pColumnNode);
}
} // namespace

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
  return pKeys.join(cPathSeparator);
}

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
  BuildAxis(FRows, FLayout.RowArea);
  BuildAxis(FColumns, FLayout.ColumnArea);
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
  pAxis.Nodes.assign(1, TNode());
}

void TPivotTable::Aggregate(const TDashboardDataSet& pDataSet, const TDashboardFilter& pRowFilter)
{
  const auto lIndexFor = [this](int pColumn, TPivotDateGroup pGroup) {
    const TDashboardField& lField = FFields[pColumn];
    return TValueIndex(pColumn, lField.Kind, pGroup, FLayout.FieldOptions(lField.Name).Excluded);
  };
  std::vector<TValueIndex> lRowIndex;
  std::vector<TValueIndex> lColumnIndex;
  for (size_t i = 0; i < FRows.Fields.size(); ++i)
    lRowIndex.push_back(lIndexFor(FRows.Fields[i], FRows.Groups[i]));
  for (size_t i = 0; i < FColumns.Fields.size(); ++i)
    lColumnIndex.push_back(lIndexFor(FColumns.Fields[i], FColumns.Groups[i]));
  // Filters of the fields outside the row and column areas; those of row and
  // column fields are checked while the row's groups are looked up.
  std::vector<TValueIndex> lFilterIndex;
  QStringList lFiltered = FLayout.Options.keys();
  lFiltered.sort();
  for (const QString& lName : lFiltered)
  {
    const int lColumn = FieldColumn(FFields, lName);
    const TPivotFieldOptions lOptions = FLayout.FieldOptions(lName);
    if (lColumn >= 0 && !lOptions.Excluded.isEmpty() && !FLayout.RowArea.contains(lName) &&
        !FLayout.ColumnArea.contains(lName))
      lFilterIndex.push_back(lIndexFor(lColumn, FFields[lColumn].Kind == TFieldKind::fkDateTime
                                                    ? lOptions.DateGroup
                                                    : TPivotDateGroup::dgNone));
  }

  // Child lookup of both trees: (parent node, value id) -> node.
  QHash<quint64, int> lRowChildren;
  QHash<quint64, int> lColumnChildren;
  const auto lChild = [](TAxis& pAxis, QHash<quint64, int>& pChildren, const TValueIndex& pIndex, int pParent,
                         int pId) {
    const quint64 lKey = CellKey(pParent, pId);
    auto lIt = pChildren.constFind(lKey);
    if (lIt != pChildren.constEnd())
      return lIt.value();
    TNode lNode;
    lNode.Parent = pParent;
    lNode.Level = pAxis.Nodes[static_cast<size_t>(pParent)].Level + 1;
    lNode.Value = pIndex.Value(pId);
    lNode.Key = pIndex.Key(pId);
    const int lIndex = static_cast<int>(pAxis.Nodes.size());
    pAxis.Nodes.push_back(std::move(lNode));
    pAxis.Nodes[static_cast<size_t>(pParent)].Children.push_back(lIndex);
    pChildren.insert(lKey, lIndex);
    return lIndex;
  };

  const size_t lDataCount = FData.size();
  std::vector<TFieldKind> lDataKinds;
  for (const int lColumn : FData)
    lDataKinds.push_back(FFields[lColumn].Kind);
  std::vector<int> lRowIds(lRowIndex.size());
  std::vector<int> lColumnIds(lColumnIndex.size());

  const int lRowCount = pDataSet.RowCount();
  const bool lRowFiltered = !pRowFilter.IsEmpty();
  const TDashboardFilter::TMatcher lMatcher = pRowFilter.Bind(pDataSet);
  for (int lRow = 0; lRow < lRowCount; ++lRow)
  {
    bool lSkip = lRowFiltered && !lMatcher.Matches(pDataSet, lRow);
    for (auto& lIndex : lFilterIndex)
      lSkip = lSkip || lIndex.Excluded(lIndex.Id(pDataSet.Value(lRow, lIndex.Column)));
    for (size_t i = 0; i < lRowIndex.size() && !lSkip; ++i)
    {
      lRowIds[i] = lRowIndex[i].Id(pDataSet.Value(lRow, lRowIndex[i].Column));
      lSkip = lRowIndex[i].Excluded(lRowIds[i]);
    }
    for (size_t i = 0; i < lColumnIndex.size() && !lSkip; ++i)
    {
      lColumnIds[i] = lColumnIndex[i].Id(pDataSet.Value(lRow, lColumnIndex[i].Column));
      lSkip = lColumnIndex[i].Excluded(lColumnIds[i]);
    }
    if (lSkip)
      continue;

    int lRowNode = 0;
    for (size_t i = 0; i < lRowIndex.size(); ++i)
      lRowNode = lChild(FRows, lRowChildren, lRowIndex[i], lRowNode, lRowIds[i]);
    int lColumnNode = 0;
    for (size_t i = 0; i < lColumnIndex.size(); ++i)
      lColumnNode = lChild(FColumns, lColumnChildren, lColumnIndex[i], lColumnNode, lColumnIds[i]);

    const quint64 lKey = CellKey(lRowNode, lColumnNode);
    auto lIt = FCells.constFind(lKey);
    if (lIt == FCells.constEnd())
    {
      lIt = FCells.insert(lKey, static_cast<qsizetype>(FAccumulators.size()));
      FAccumulators.resize(FAccumulators.size() + lDataCount);
    }
    TAccumulator* lCell = FAccumulators.data() + lIt.value();
    for (size_t d = 0; d < lDataCount; ++d)
    {
      const QVariant lValue = pDataSet.Value(lRow, FData[d]);
      if (lValue.isNull())
        continue;
      TAccumulator& lAcc = lCell[d];
      if (lDataKinds[d] == TFieldKind::fkText)
      {
        ++lAcc.Count;
        continue;
      }
      const qint64 lNumber =
          lDataKinds[d] == TFieldKind::fkDateTime ? WallClockMSecs(lValue.toDateTime()) : lValue.toLongLong();
      if (lAcc.Count == 0)
        lAcc.Min = lAcc.Max = lNumber;
      else
      {
        lAcc.Min = std::min(lAcc.Min, lNumber);
        lAcc.Max = std::max(lAcc.Max, lNumber);
      }
      ++lAcc.Count;
      lAcc.Sum += lNumber;
    }
  }

  // Totals: every cell adds itself to the cells of all its parent groups.
  std::vector<std::pair<quint64, qsizetype>> lLeaves;
  lLeaves.reserve(static_cast<size_t>(FCells.size()));
  for (auto lIt = FCells.cbegin(); lIt != FCells.cend(); ++lIt)
    lLeaves.emplace_back(lIt.key(), lIt.value());
  for (const auto& [lKey, lOffset] : lLeaves)
  {
    const int lLeafRow = static_cast<int>(lKey >> 32);
    const int lLeafColumn = static_cast<int>(lKey & 0xFFFFFFFFu);
    for (int lRowNode = lLeafRow; lRowNode >= 0; lRowNode = FRows.Nodes[static_cast<size_t>(lRowNode)].Parent)
      for (int lColumnNode = lLeafColumn; lColumnNode >= 0;
           lColumnNode = FColumns.Nodes[static_cast<size_t>(lColumnNode)].Parent)
      {
        if (lRowNode == lLeafRow && lColumnNode == lLeafColumn)
          continue;
        const quint64 lTotalKey = CellKey(lRowNode, lColumnNode);
        auto lIt = FCells.constFind(lTotalKey);
        if (lIt == FCells.constEnd())
        {
          lIt = FCells.insert(lTotalKey, static_cast<qsizetype>(FAccumulators.size()));
          FAccumulators.resize(FAccumulators.size() + lDataCount);
        }
        for (size_t d = 0; d < lDataCount; ++d)
        {
          const TAccumulator& lFrom = FAccumulators[static_cast<size_t>(lOffset) + d];
          TAccumulator& lTo = FAccumulators[static_cast<size_t>(lIt.value()) + d];
          if (lFrom.Count == 0)
            continue;
          lTo.Min = lTo.Count == 0 ? lFrom.Min : std::min(lTo.Min, lFrom.Min);
          lTo.Max = lTo.Count == 0 ? lFrom.Max : std::max(lTo.Max, lFrom.Max);
          lTo.Count += lFrom.Count;
          lTo.Sum += lFrom.Sum;
        }
      }
  }
}

void TPivotTable::Sort(TAxis& pAxis, bool pRowAxis)
{
  for (size_t lLevel = 0; lLevel < pAxis.Fields.size(); ++lLevel)
  {
    const TDashboardField& lField = FFields[static_cast<size_t>(pAxis.Fields[lLevel])];
    const TPivotFieldOptions lOptions = FLayout.FieldOptions(lField.Name);
    int lSortData = -1;
    for (size_t d = 0; d < FData.size(); ++d)
      if (FFields[static_cast<size_t>(FData[d])].Name == lOptions.SortByData)
        lSortData = static_cast<int>(d);
    const bool lDescending = lOptions.SortOrder == Qt::DescendingOrder;

    const auto lTotal = [&](int pNode) {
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
      if (lOrder == 0)
        lOrder = CompareCells(lField.Kind, lLeft.Value, lRight.Value);
      return lDescending ? lOrder > 0 : lOrder < 0;
    };
    for (TNode& lNode : pAxis.Nodes)
      if (lNode.Level == static_cast<int>(lLevel) - 1)
        std::stable_sort(lNode.Children.begin(), lNode.Children.end(), lLess);
  }
}

const TPivotTable::TAccumulator* TPivotTable::Cell(int pRowNode, int pColumnNode) const
{
  const auto lIt = FCells.constFind(CellKey(pRowNode, pColumnNode));
  return lIt == FCells.constEnd() ? nullptr : FAccumulators.data() + lIt.value();
}

QVariant TPivotTable::Value(int pRowNode, int pColumnNode, int pData) const
{
  const TAccumulator* lCell = Cell(pRowNode, pColumnNode);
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
  if (lNode.Level < 0)
    return QStringLiteral("Total Geral");
  const TDashboardField& lField =
      FFields[static_cast<size_t>(pAxis.Fields[static_cast<size_t>(lNode.Level)])];
  return PivotValueText(lField.Kind, pAxis.Groups[static_cast<size_t>(lNode.Level)], lNode.Value);
}

QString TPivotTable::NodePath(const TAxis& pAxis, int pNode) const
{
  QStringList lKeys;
  for (int lNode = pNode; lNode > 0; lNode = pAxis.Nodes[static_cast<size_t>(lNode)].Parent)
    lKeys.prepend(pAxis.Nodes[static_cast<size_t>(lNode)].Key);
  return PivotGroupPath(lKeys);
}

bool TPivotTable::IsCollapsed(const TAxis& pAxis, int pNode) const
{
  const int lLevel = pAxis.Nodes[static_cast<size_t>(pNode)].Level;
  if (lLevel < 0 || lLevel >= static_cast<int>(pAxis.Fields.size()) - 1)
    return false;
  const QSet<QString>& lCollapsed = &pAxis == &FRows ? FLayout.CollapsedRows : FLayout.CollapsedColumns;
  return lCollapsed.contains(NodePath(pAxis, pNode));
}

std::vector<std::pair<QString, QString>>
TPivotTable::FieldValues(const TDashboardDataSet& pDataSet, const QString& pField, TPivotDateGroup pGroup)
{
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
