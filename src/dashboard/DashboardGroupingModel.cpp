/*
 * Shows a data set to item views as a flat list, or as a tree of groups with an optional one-cell
 * detail row under each data row. Build runs on every layout, link or data change. It keeps the
 * rows that pass the link and the filter, sorts them by rank into FOrder, splits runs of equal
 * group ranks into nodes level by level, and totals the summaries per node and for the footer.
 * Each index carries its place in internalId: 0 for top-level rows, node+1 for children of a node,
 * and the detail tag plus the parent's sorted position for detail rows. The data set's change
 * signals bracket a model reset around each rebuild.
 */
#include "dashboard/DashboardGroupingModel.h"

#include "dashboard/DisplayMask.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace
{
// Detail rows are told apart from the children of group nodes by this bit.
constexpr quintptr CDetailTag = quintptr(1) << (sizeof(quintptr) * 8 - 2);

// Numbers the distinct values of one column over the listed rows (null is a
// value of its own), by the column's keys: texts by their code, so no text
// is hashed per row.
std::vector<int> DistinctIds(const TDashboardDataSet& pDataSet, int pColumn, const std::vector<int>& pRows,
                             std::vector<QVariant>& pDistinct)
{
  std::vector<int> lIds(pRows.size());
  const TDashboardColumn& lColumn = pDataSet.Column(pColumn);
  if (lColumn.Kind() == TFieldKind::fkText)
  {
    // For text, the interned code indexes a vector directly, which grows on demand with -1 for
    // unseen codes, so no hashing is needed. Ids follow the order of first appearance in pRows.
    std::vector<int> lIdOfCode;
    for (size_t i = 0; i < pRows.size(); ++i)
    {
      const quint32 lCode = lColumn.Code(static_cast<size_t>(pRows[i]));
      if (lCode >= lIdOfCode.size())
        lIdOfCode.resize(lCode + 1, -1);
      if (lIdOfCode[lCode] < 0)
      {
        lIdOfCode[lCode] = static_cast<int>(pDistinct.size());
        pDistinct.push_back(lColumn.Value(static_cast<size_t>(pRows[i])));
      }
      lIds[i] = lIdOfCode[lCode];
    }
    return lIds;
  }
  // Other kinds go through a hash of the column key, which is equal for equal values, null
  // included.
  QHash<qint64, int> lSeen;
  for (size_t i = 0; i < pRows.size(); ++i)
  {
    const qint64 lKey = lColumn.Key(static_cast<size_t>(pRows[i]));
    auto lIt = lSeen.find(lKey);
    if (lIt == lSeen.end())
    {
      lIt = lSeen.insert(lKey, static_cast<int>(pDistinct.size()));
      pDistinct.push_back(lColumn.Value(static_cast<size_t>(pRows[i])));
    }
    lIds[i] = lIt.value();
  }
  return lIds;
}

// The rank of every listed row's value in one column, in the asked order:
// equal values share a rank, so rows sort and group by plain integers.
std::vector<int> Ranks(const TDashboardDataSet& pDataSet, int pColumn, const std::vector<int>& pRows,
                       Qt::SortOrder pOrder)
{
  const TFieldKind lKind = pDataSet.Field(pColumn).Kind;
  std::vector<QVariant> lDistinct;
  std::vector<int> lIds = DistinctIds(pDataSet, pColumn, pRows, lDistinct);
  std::vector<int> lSorted(lDistinct.size());
  std::iota(lSorted.begin(), lSorted.end(), 0);
  // Distinct values are sorted instead of rows, so the comparison runs on values only. For
  // example, rows B, a, B, C get ids 0, 1, 0, 2; ascending and ignoring case, a sorts before B,
  // which gives the rows ranks 1, 0, 1, 2.
  std::sort(lSorted.begin(), lSorted.end(), [&](int pLeft, int pRight) {
    const int lOrder = CompareCells(lKind, lDistinct[pLeft], lDistinct[pRight]);
    if (lOrder != 0)
      return pOrder == Qt::AscendingOrder ? lOrder < 0 : lOrder > 0;
    // Values equal but for letter case keep a fixed order of their own.
    return lDistinct[pLeft].toString() < lDistinct[pRight].toString();
  });
  // Maps each id to its position in the sorted list, then replaces every row's id with that rank.
  std::vector<int> lRankOfId(lDistinct.size());
  for (size_t i = 0; i < lSorted.size(); ++i)
    lRankOfId[lSorted[i]] = static_cast<int>(i);
  for (auto& lId : lIds)
    lId = lRankOfId[lId];
  return lIds;
}
} // namespace

TDashboardGroupingModel::TDashboardGroupingModel(TDashboardDataSet* pDataSet, QObject* pParent)
    : QAbstractItemModel(pParent), FDataSet(pDataSet)
{
  // The reset opens before the data set changes its columns and closes in Changed, after Build has
  // read the new rows, so views never see stale positions.
  connect(FDataSet, &TDashboardDataSet::AboutToChange, this, [this] { beginResetModel(); });
  connect(FDataSet, &TDashboardDataSet::Changed, this, [this] {
    Build();
    endResetModel();
    Q_EMIT Rebuilt();
  });
  // Built without a reset, because no view can be attached to the model yet.
  Build();
}

void TDashboardGroupingModel::SetLayout(const TDashboardListLayout& pLayout)
{
  FLayout = pLayout;
  Rebuild();
}

void TDashboardGroupingModel::SetPresentation(const QStringList& pColumns, const QHash<QString, int>& pWidths)
{
  // Only column choice and widths change here. Build does not read them, so no rebuild or reset is
  // made.
  FLayout.Columns = pColumns;
  FLayout.Widths = pWidths;
}

void TDashboardGroupingModel::SetLink(const QString& pField, const QVariant& pValue)
{
  // With a link field, only rows whose value equals pValue by CompareCells are kept, so text
  // matches ignoring case.
  FLinkField = pField;
  FLinkValue = pValue;
  Rebuild();
}

void TDashboardGroupingModel::SetDetailRows(bool pDetailRows)
{
  FDetailRows = pDetailRows;
  Rebuild();
}

void TDashboardGroupingModel::Rebuild()
{
  beginResetModel();
  Build();
  endResetModel();
  Q_EMIT Rebuilt();
}

void TDashboardGroupingModel::Build()
{
  // Everything derived from the rows is cleared first, so Build can run again at any time.
  FOrder.clear();
  FNodes.clear();
  FPositionNode.clear();
  FTopCount = 0;
  FGroupColumns.clear();
  FSummaryColumns.clear();
  // Group names without a field are skipped. A summary on an unknown field keeps -1, so summary
  // indexes stay aligned with FLayout.Summaries.
  for (const QString& lName : FLayout.GroupColumns)
    if (const int lColumn = FDataSet->FieldIndex(lName); lColumn >= 0)
      FGroupColumns.push_back(lColumn);
  for (const auto& lItem : FLayout.Summaries)
    FSummaryColumns.push_back(FDataSet->FieldIndex(lItem.Field));

  FilterRows();
  // The returned group ranks are aligned with the sorted FOrder, position by position.
  const std::vector<std::vector<int>> lGroupKeys = SortRows();
  if (!FGroupColumns.empty())
    BuildGroups(lGroupKeys);
  ComputeSummaries();
}

void TDashboardGroupingModel::FilterRows()
{
  const auto lMatcher = FLayout.Filter.Bind(*FDataSet);
  const int lLinkColumn = FLinkField.isEmpty() ? -1 : FDataSet->FieldIndex(FLinkField);
  const int lRows = FDataSet->RowCount();
  FOrder.reserve(lRows);
  for (int lRow = 0; lRow < lRows; ++lRow)
  {
    // The link is tested before the filter, and a row failing it is skipped without running the
    // matcher.
    if (lLinkColumn >= 0 &&
        CompareCells(FDataSet->Field(lLinkColumn).Kind, FDataSet->Value(lRow, lLinkColumn), FLinkValue) != 0)
      continue;
    if (lMatcher.Matches(*FDataSet, lRow))
      FOrder.push_back(lRow);
  }
}

std::vector<std::vector<int>> TDashboardGroupingModel::SortRows()
{
  std::vector<std::vector<int>> lKeys;
  // There is one rank vector per group level and then one for the sort column, all indexed by
  // position in the filtered FOrder. Comparing them in turn orders the groups and lets the sort
  // column decide within the innermost group.
  for (size_t lLevel = 0; lLevel < FGroupColumns.size(); ++lLevel)
    lKeys.push_back(
        Ranks(*FDataSet, FGroupColumns[lLevel], FOrder, FLayout.GroupOrder(static_cast<int>(lLevel))));
  if (const int lSortColumn = FDataSet->FieldIndex(FLayout.SortColumn); lSortColumn >= 0)
    lKeys.push_back(Ranks(*FDataSet, lSortColumn, FOrder, FLayout.SortOrder));
  // With neither grouping nor sort column, FOrder keeps the data set's own row order.
  if (lKeys.empty())
    return lKeys;
  std::vector<int> lPositions(FOrder.size());
  std::iota(lPositions.begin(), lPositions.end(), 0);
  // The stable sort keeps equal rows in their data set order.
  std::stable_sort(lPositions.begin(), lPositions.end(), [&lKeys](int pLeft, int pRight) {
    for (const auto& lKey : lKeys)
      if (lKey[pLeft] != lKey[pRight])
        return lKey[pLeft] < lKey[pRight];
    return false;
  });
  std::vector<int> lOrder(FOrder.size());
  // FOrder and the group ranks are rearranged by the sorted positions. The sort column's ranks are
  // not returned, because only grouping needs them after this.
  std::vector<std::vector<int>> lGroupKeys(FGroupColumns.size(), std::vector<int>(FOrder.size()));
  for (size_t i = 0; i < lPositions.size(); ++i)
  {
    lOrder[i] = FOrder[lPositions[i]];
    for (size_t lLevel = 0; lLevel < FGroupColumns.size(); ++lLevel)
      lGroupKeys[lLevel][i] = lKeys[lLevel][lPositions[i]];
  }
  FOrder = std::move(lOrder);
  return lGroupKeys;
}

void TDashboardGroupingModel::BuildGroups(const std::vector<std::vector<int>>& pGroupKeys)
{
  // Top-level nodes come from level 0 over all positions. The loop below also visits the nodes it
  // appends, so the tree is built breadth-first and each node's children form one contiguous range
  // from ChildBegin to ChildEnd.
  SplitGroup(pGroupKeys[0], -1, 0, 0, static_cast<int>(FOrder.size()));
  FTopCount = static_cast<int>(FNodes.size());
  const int lLevels = static_cast<int>(FGroupColumns.size());
  for (size_t lNode = 0; lNode < FNodes.size(); ++lNode)
  {
    const int lLevel = FNodes[lNode].Level + 1;
    if (lLevel >= lLevels)
      continue;
    const int lBegin = static_cast<int>(FNodes.size());
    SplitGroup(pGroupKeys[lLevel], static_cast<int>(lNode), lLevel, FNodes[lNode].First, FNodes[lNode].Last);
    FNodes[lNode].ChildBegin = lBegin;
    FNodes[lNode].ChildEnd = static_cast<int>(FNodes.size());
  }
  // Maps each sorted position to its last-level node, which DataIndex needs to find a data row's
  // parent.
  FPositionNode.assign(FOrder.size(), -1);
  for (size_t lNode = 0; lNode < FNodes.size(); ++lNode)
    if (FNodes[lNode].Level == lLevels - 1)
      for (int lPosition = FNodes[lNode].First; lPosition < FNodes[lNode].Last; ++lPosition)
        FPositionNode[lPosition] = static_cast<int>(lNode);
}

void TDashboardGroupingModel::SplitGroup(const std::vector<int>& pKey, int pParent, int pLevel, int pFirst,
                                         int pLast)
{
  int lRowInParent = 0;
  // Rows are already sorted by every level above, so equal ranks here are contiguous within the
  // parent's range. For example, keys 0, 0, 1, 1, 1 over positions 0 to 5 give nodes covering 0 to
  // 2 and 2 to 5.
  for (int lStart = pFirst; lStart < pLast;)
  {
    int lEnd = lStart + 1;
    while (lEnd < pLast && pKey[lEnd] == pKey[lStart])
      ++lEnd;
    TGroupNode lNode;
    lNode.Level = pLevel;
    lNode.Parent = pParent;
    lNode.RowInParent = lRowInParent++;
    lNode.First = lStart;
    lNode.Last = lEnd;
    FNodes.push_back(std::move(lNode));
    lStart = lEnd;
  }
}

qint64 TDashboardGroupingModel::SummaryOver(int pItem, int pFirst, int pLast) const
{
  const int lColumn = FSummaryColumns[pItem];
  // A summary on an unknown field totals 0.
  if (lColumn < 0)
    return 0;
  const bool lCount = FLayout.Summaries[pItem].Kind == TSummaryKind::skCount;
  const TDashboardColumn& lValues = FDataSet->Column(lColumn);
  const bool lNumbers = lValues.Kind() == TFieldKind::fkInteger || lValues.Kind() == TFieldKind::fkMoney;
  qint64 lTotal = 0;
  for (int lPosition = pFirst; lPosition < pLast; ++lPosition)
  {
    const auto lRow = static_cast<size_t>(FOrder[lPosition]);
    // Null cells are skipped both when counting and when summing. Integer and money cells add
    // their column key; other kinds add their value converted with toLongLong.
    if (lValues.IsNull(lRow))
      continue;
    if (lCount)
      ++lTotal;
    else
      lTotal += lNumbers ? lValues.Key(lRow) : lValues.Value(lRow).toLongLong();
  }
  return lTotal;
}

void TDashboardGroupingModel::ComputeSummaries()
{
  const int lItems = static_cast<int>(FLayout.Summaries.size());
  // The footer covers every filtered row, and each node covers its own position range.
  FFooter.assign(lItems, 0);
  for (int lItem = 0; lItem < lItems; ++lItem)
    FFooter[lItem] = SummaryOver(lItem, 0, static_cast<int>(FOrder.size()));
  for (auto& lNode : FNodes)
  {
    lNode.Summaries.assign(lItems, 0);
    for (int lItem = 0; lItem < lItems; ++lItem)
      lNode.Summaries[lItem] = SummaryOver(lItem, lNode.First, lNode.Last);
  }
}

QString TDashboardGroupingModel::FormatSummary(int pItem, qint64 pValue) const
{
  const TSummaryItem& lItem = FLayout.Summaries[pItem];
  const int lColumn = FSummaryColumns[pItem];
  // Only sums over money are converted from cents. Counts and other sums are formatted as whole
  // numbers, with "#" as the mask when none is given.
  const bool lMoney = lItem.Kind == TSummaryKind::skSum && lColumn >= 0 &&
                      FDataSet->Field(lColumn).Kind == TFieldKind::fkMoney;
  const double lValue = lMoney ? CentsToDouble(pValue) : static_cast<double>(pValue);
  return FormatMask(lItem.Mask.isEmpty() ? QStringLiteral("#") : lItem.Mask, lValue);
}

QString TDashboardGroupingModel::SummaryText(int pNode, int pItem) const
{
  // Node -1 stands for the footer.
  return FormatSummary(pItem, pNode < 0 ? FFooter[pItem] : FNodes[pNode].Summaries[pItem]);
}

QString TDashboardGroupingModel::FooterText(const QString& pColumn) const
{
  QStringList lTexts;
  for (int lItem = 0; lItem < static_cast<int>(FLayout.Summaries.size()); ++lItem)
    if (FLayout.Summaries[lItem].Column == pColumn)
      lTexts.append(SummaryText(-1, lItem));
  return lTexts.join(u'\n');
}

QString TDashboardGroupingModel::GroupCaption(int pNode) const
{
  const TGroupNode& lNode = FNodes[pNode];
  const int lColumn = FGroupColumns[lNode.Level];
  const TDashboardField& lField = FDataSet->Field(lColumn);
  // The value is read from the node's first row; every row in the node shares it, having the same
  // rank. The caption reads "Label: value (s1, s2)".
  QString lCaption = lField.Label + QStringLiteral(": ") +
                     DisplayText(lField.Kind, FDataSet->Value(FOrder[lNode.First], lColumn));
  QStringList lSummaries;
  for (int lItem = 0; lItem < static_cast<int>(FLayout.Summaries.size()); ++lItem)
    lSummaries.append(SummaryText(pNode, lItem));
  if (!lSummaries.isEmpty())
    lCaption += QStringLiteral(" (") + lSummaries.join(QStringLiteral(", ")) + u')';
  return lCaption;
}

TDashboardGroupingModel::TIdentity TDashboardGroupingModel::Identify(const QModelIndex& pIndex) const
{
  // The detail tag is checked first, then the top level. Otherwise the id is the parent node plus
  // one, and children of a last-level node are data rows at the parent's First plus the row.
  const quintptr lId = pIndex.internalId();
  if (lId & CDetailTag)
    return {TRowKind::rkDetail, -1, static_cast<int>(lId & ~CDetailTag)};
  if (lId == 0)
  {
    if (FGroupColumns.empty())
      return {TRowKind::rkData, -1, pIndex.row()};
    return {TRowKind::rkGroup, pIndex.row(), -1};
  }
  const TGroupNode& lParent = FNodes[lId - 1];
  if (lParent.Level + 1 >= static_cast<int>(FGroupColumns.size()))
    return {TRowKind::rkData, -1, lParent.First + pIndex.row()};
  return {TRowKind::rkGroup, lParent.ChildBegin + pIndex.row(), -1};
}

TDashboardGroupingModel::TRowKind TDashboardGroupingModel::RowKind(const QModelIndex& pIndex) const
{
  return Identify(pIndex).Kind;
}

int TDashboardGroupingModel::SourceRow(const QModelIndex& pIndex) const
{
  if (!pIndex.isValid())
    return -1;
  const TIdentity lIdentity = Identify(pIndex);
  return lIdentity.Kind == TRowKind::rkData ? FOrder[lIdentity.Position] : -1;
}

int TDashboardGroupingModel::NodeOf(const QModelIndex& pIndex) const
{
  if (!pIndex.isValid())
    return -1;
  const TIdentity lIdentity = Identify(pIndex);
  return lIdentity.Kind == TRowKind::rkGroup ? lIdentity.Node : -1;
}

QModelIndex TDashboardGroupingModel::index(int pRow, int pColumn, const QModelIndex& pParent) const
{
  // Checking rowCount also rejects rows beyond the parent, and columns other than 0 have no
  // children.
  if (pRow < 0 || pColumn < 0 || pColumn >= columnCount() || pRow >= rowCount(pParent))
    return QModelIndex();
  if (!pParent.isValid())
    return createIndex(pRow, pColumn, quintptr(0));
  const TIdentity lParent = Identify(pParent);
  if (lParent.Kind == TRowKind::rkGroup)
    return createIndex(pRow, pColumn, quintptr(lParent.Node + 1));
  // A data row's only child is its detail row, tagged with the data row's sorted position.
  return createIndex(pRow, pColumn, CDetailTag | quintptr(lParent.Position));
}

QModelIndex TDashboardGroupingModel::NodeIndex(int pNode) const
{
  if (pNode < 0 || pNode >= static_cast<int>(FNodes.size()))
    return QModelIndex();
  // A top-level node has Parent -1, which encodes as internal id 0.
  return createIndex(FNodes[pNode].RowInParent, 0, quintptr(FNodes[pNode].Parent + 1));
}

int TDashboardGroupingModel::PositionOf(const QModelIndex& pIndex) const
{
  if (!pIndex.isValid())
    return -1;
  const TIdentity lIdentity = Identify(pIndex);
  return lIdentity.Kind == TRowKind::rkData ? lIdentity.Position : -1;
}

QModelIndex TDashboardGroupingModel::DataIndex(int pPosition) const
{
  if (pPosition < 0 || pPosition >= static_cast<int>(FOrder.size()))
    return QModelIndex();
  if (FGroupColumns.empty())
    return createIndex(pPosition, 0, quintptr(0));
  const int lNode = FPositionNode[pPosition];
  // The row inside the leaf node is the position minus the node's first position.
  return createIndex(pPosition - FNodes[lNode].First, 0, quintptr(lNode + 1));
}

QModelIndex TDashboardGroupingModel::parent(const QModelIndex& pIndex) const
{
  if (!pIndex.isValid())
    return QModelIndex();
  const quintptr lId = pIndex.internalId();
  if (lId == 0)
    return QModelIndex();
  if (lId & CDetailTag)
    return DataIndex(static_cast<int>(lId & ~CDetailTag));
  return NodeIndex(static_cast<int>(lId - 1));
}

int TDashboardGroupingModel::rowCount(const QModelIndex& pParent) const
{
  if (!pParent.isValid())
    return FGroupColumns.empty() ? static_cast<int>(FOrder.size()) : FTopCount;
  if (pParent.column() > 0)
    return 0;
  const TIdentity lIdentity = Identify(pParent);
  switch (lIdentity.Kind)
  {
  case TRowKind::rkGroup:
  {
    const TGroupNode& lNode = FNodes[lIdentity.Node];
    if (lNode.Level + 1 >= static_cast<int>(FGroupColumns.size()))
      return lNode.Last - lNode.First;
    return lNode.ChildEnd - lNode.ChildBegin;
  }
  case TRowKind::rkData:
    // Data rows show one child only while detail rows are on.
    return FDetailRows ? 1 : 0;
  case TRowKind::rkDetail:
    break;
  }
  return 0;
}

int TDashboardGroupingModel::columnCount(const QModelIndex&) const
{
  return FDataSet->FieldCount();
}

QVariant TDashboardGroupingModel::data(const QModelIndex& pIndex, int pRole) const
{
  if (!pIndex.isValid())
    return QVariant();
  const TIdentity lIdentity = Identify(pIndex);
  // RowKindRole is answered for every kind of row before the other roles are checked.
  if (pRole == RowKindRole)
    return static_cast<int>(lIdentity.Kind);
  if (lIdentity.Kind == TRowKind::rkGroup)
  {
    if (pRole == Qt::DisplayRole)
      return GroupCaption(lIdentity.Node);
    if (pRole == SourceRowRole)
      return -1;
    return QVariant();
  }
  if (lIdentity.Kind == TRowKind::rkDetail)
    return QVariant();
  const int lRow = FOrder[lIdentity.Position];
  const TDashboardField& lField = FDataSet->Field(pIndex.column());
  const QVariant lValue = FDataSet->Value(lRow, pIndex.column());
  switch (pRole)
  {
  case Qt::DisplayRole:
    return DisplayText(lField.Kind, lValue);
  case Qt::EditRole:
    // EditRole gives money as a decimal amount, while ValueRole keeps the cents.
    if (lField.Kind == TFieldKind::fkMoney && !lValue.isNull())
      return CentsToDouble(lValue.toLongLong());
    return lValue;
  case ValueRole:
    return lValue;
  case SourceRowRole:
    return lRow;
  case Qt::TextAlignmentRole:
    if (lField.Kind == TFieldKind::fkMoney || lField.Kind == TFieldKind::fkInteger)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  default:
    break;
  }
  return QVariant();
}

QVariant TDashboardGroupingModel::headerData(int pSection, Qt::Orientation pOrientation, int pRole) const
{
  if (pOrientation != Qt::Horizontal || pSection < 0 || pSection >= columnCount())
    return QVariant();
  if (pRole == Qt::DisplayRole)
    return FDataSet->Field(pSection).Label;
  if (pRole == FieldNameRole)
    return FDataSet->Field(pSection).Name;
  return QVariant();
}

Qt::ItemFlags TDashboardGroupingModel::flags(const QModelIndex& pIndex) const
{
  if (!pIndex.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
