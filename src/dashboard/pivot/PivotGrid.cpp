/*
 * Lays a TPivotTable out as a flat grid of cells, stored row by row in FCells. The constructor
 * sizes the grid from the counts of fields, data fields and axis items, then writes in turn the
 * field captions, the data captions, the column bands, the row bands and the data cells. Bands
 * turns one axis's item list into spanning header cells, using EnclosingGroup to find where each
 * expanded group starts and how many items it covers. Cells under a span stay crEmpty.
 */
#include "dashboard/pivot/PivotGrid.h"

#include <algorithm>

namespace
{
using TItem = TPivotTable::TItem;
using TItemKind = TPivotTable::TItemKind;

// One header cell along an axis: at item Item and header level Level,
// covering ItemSpan items and LevelSpan levels.
struct TBand
{
  int Item;
  int Level;
  int ItemSpan;
  int LevelSpan;
  QString Text;
  // Node is the axis node the header stands for, and 0 (the root) for the grand total. Total marks
  // subtotal and grand-total headers.
  int Node;
  bool Expandable;
  bool Collapsed;
  bool Total;
};

// The group at level pLevel that an item lies inside (not the item's own
// group), or -1.
int EnclosingGroup(const TPivotTable::TAxis& pAxis, const TItem& pItem, int pLevel)
{
  // The grand total lies in no group, and neither does an item whose own node is at level pLevel
  // or less.
  int lNode = pItem.Node;
  if (pItem.Kind == TItemKind::ikGrandTotal || pAxis.Nodes[static_cast<size_t>(lNode)].Level <= pLevel)
    return -1;
  // Climbs parents until level pLevel, e.g. a node at level 2 with pLevel 0 climbs two parents.
  while (pAxis.Nodes[static_cast<size_t>(lNode)].Level > pLevel)
    lNode = pAxis.Nodes[static_cast<size_t>(lNode)].Parent;
  return lNode;
}

std::vector<TBand> Bands(const TPivotTable& pTable, const TPivotTable::TAxis& pAxis,
                         const std::vector<TItem>& pItems)
{
  std::vector<TBand> lBands;
  const int lLevels = static_cast<int>(pAxis.Fields.size());
  const int lItems = static_cast<int>(pItems.size());
  for (int i = 0; i < lItems; ++i)
  {
    const TItem& lItem = pItems[static_cast<size_t>(i)];
    const int lDepth = pAxis.Nodes[static_cast<size_t>(lItem.Node)].Level;
    // Headers of the expanded groups this item starts.
    for (int k = 0; k < lDepth; ++k)
    {
      const int lGroup = EnclosingGroup(pAxis, lItem, k);
      // A group's header is written only at its first item.
      if (i > 0 && EnclosingGroup(pAxis, pItems[static_cast<size_t>(i - 1)], k) == lGroup)
        continue;
      // The span stops before the group's subtotal: that item's node sits at level k, so
      // EnclosingGroup gives -1 there. Example: expanded group A with children X and Y yields
      // items X, Y, A Total, and at X the span is 2.
      int lSpan = 1;
      while (i + lSpan < lItems && EnclosingGroup(pAxis, pItems[static_cast<size_t>(i + lSpan)], k) == lGroup)
        ++lSpan;
      lBands.push_back({i, k, lSpan, 1, pTable.NodeText(pAxis, lGroup), lGroup, true, false, false});
    }
    switch (lItem.Kind)
    {
    case TItemKind::ikValue:
    {
      // A value item above the last level is a collapsed group. Its header spans the levels its
      // hidden children would fill, e.g. all 3 levels for an item at level 0 of 3 fields.
      const bool lGroupLevel = lDepth < lLevels - 1;
      lBands.push_back({i, lDepth, 1, lLevels - lDepth, pTable.NodeText(pAxis, lItem.Node), lItem.Node,
                        lGroupLevel, lGroupLevel, false});
      break;
    }
    case TItemKind::ikTotal:
      lBands.push_back({i, lDepth, 1, lLevels - lDepth,
                        pTable.NodeText(pAxis, lItem.Node) + QStringLiteral(" Total"), lItem.Node, false,
                        false, true});
      break;
    case TItemKind::ikGrandTotal:
      // The grand total spans one level when the axis has no fields, matching the single header
      // row or column the grid keeps then.
      lBands.push_back({i, 0, 1, std::max(lLevels, 1), pTable.NodeText(pAxis, 0), 0, false, false, true});
      break;
    }
  }
  return lBands;
}

bool IsTotal(const TItem& pItem)
{
  return pItem.Kind != TItemKind::ikValue;
}
} // namespace

TPivotGrid::TPivotGrid(const TPivotTable& pTable, bool pExpandAll)
{
  const std::vector<TItem> lRowItems = pTable.RowItems(pExpandAll);
  const std::vector<TItem> lColumnItems = pTable.ColumnItems(pExpandAll);
  const int lRowFields = static_cast<int>(pTable.Rows().Fields.size());
  const int lColumnFields = static_cast<int>(pTable.Columns().Fields.size());
  const int lDataCount = pTable.DataCount();

  // At least one header column, so the grand-total row header has a place without row fields.
  // There is one header row per column field, plus the captions row.
  FHeaderColumns = std::max(lRowFields, 1);
  FHeaderRows = lColumnFields + 1;
  // Example: 2 row fields, 1 column field with 3 items and 2 data fields give 2 + 3 × 2 = 8
  // columns. Without data fields each column item keeps one empty column.
  FDataColumns = std::max(lDataCount, 1);
  FRowCount = FHeaderRows + static_cast<int>(lRowItems.size());
  FColumnCount = FHeaderColumns + static_cast<int>(lColumnItems.size()) * FDataColumns;
  FCells.assign(static_cast<size_t>(FRowCount) * static_cast<size_t>(FColumnCount), TPivotGridCell());

  const TDashboardFields& lFields = pTable.Fields();
  // Corner: the column fields' captions above, the row fields' captions in
  // the last header row.
  for (int k = 0; k < lColumnFields; ++k)
  {
    TPivotGridCell& lCell = At(k, 0);
    lCell.Role = TPivotCellRole::crFieldCaption;
    lCell.Text = lFields[static_cast<size_t>(pTable.Columns().Fields[static_cast<size_t>(k)])].Label;
    lCell.ColumnSpan = FHeaderColumns;
  }
  for (int k = 0; k < lRowFields; ++k)
  {
    TPivotGridCell& lCell = At(FHeaderRows - 1, k);
    lCell.Role = TPivotCellRole::crFieldCaption;
    lCell.Text = lFields[static_cast<size_t>(pTable.Rows().Fields[static_cast<size_t>(k)])].Label;
  }

  for (size_t i = 0; i < lColumnItems.size(); ++i)
    for (int d = 0; d < lDataCount; ++d)
    {
      TPivotGridCell& lCell = At(FHeaderRows - 1, FHeaderColumns + static_cast<int>(i) * FDataColumns + d);
      lCell.Role = TPivotCellRole::crFieldCaption;
      const TDashboardField& lField =
          lFields[static_cast<size_t>(pTable.DataFields()[static_cast<size_t>(d)])];
      lCell.Text = PivotDataCaption(lField, pTable.Layout().FieldOptions(lField.Name).Summary);
      lCell.Total = IsTotal(lColumnItems[i]);
    }

  // With no column fields the only header row is the captions row, and a grand-total band at level
  // 0 would overwrite the data captions there.
  if (lColumnFields > 0)
    for (const TBand& lBand : Bands(pTable, pTable.Columns(), lColumnItems))
    {
      // Each item covers FDataColumns columns, so a band starts at its item's first data column
      // and widens by that factor.
      TPivotGridCell& lCell = At(lBand.Level, FHeaderColumns + lBand.Item * FDataColumns);
      lCell = {TPivotCellRole::crColumnHeader, lBand.Text, QVariant(),       lBand.Total,    lBand.LevelSpan,
               lBand.ItemSpan * FDataColumns,  lBand.Node, lBand.Expandable, lBand.Collapsed};
    }
  for (const TBand& lBand : Bands(pTable, pTable.Rows(), lRowItems))
  {
    // Row bands are transposed: Level picks the column and ItemSpan becomes RowSpan.
    TPivotGridCell& lCell = At(FHeaderRows + lBand.Item, lBand.Level);
    lCell = {TPivotCellRole::crRowHeader,
             lBand.Text,
             QVariant(),
             lBand.Total,
             lBand.ItemSpan,
             lBand.LevelSpan,
             lBand.Node,
             lBand.Expandable,
             lBand.Collapsed};
  }

  for (size_t r = 0; r < lRowItems.size(); ++r)
    for (size_t c = 0; c < lColumnItems.size(); ++c)
      for (int d = 0; d < lDataCount; ++d)
      {
        TPivotGridCell& lCell =
            At(FHeaderRows + static_cast<int>(r), FHeaderColumns + static_cast<int>(c) * FDataColumns + d);
        lCell.Role = TPivotCellRole::crData;
        // A pair of row node and column node that no source row reached gives a null value and
        // empty text.
        lCell.Value = pTable.Value(lRowItems[r].Node, lColumnItems[c].Node, d);
        lCell.Text = pTable.ValueText(d, lCell.Value);
        lCell.Total = IsTotal(lRowItems[r]) || IsTotal(lColumnItems[c]);
      }
}

// Example: with 2 header columns and 3 data fields, column 7 gives (7 - 2) % 3 = 2. With no data
// fields each data column gives 0.
int TPivotGrid::DataOfColumn(int pColumn) const
{
  if (pColumn < FHeaderColumns)
    return -1;
  return (pColumn - FHeaderColumns) % FDataColumns;
}

std::vector<std::vector<QString>> TPivotGrid::Texts() const
{
  std::vector<std::vector<QString>> lTexts(static_cast<size_t>(FRowCount));
  for (int r = 0; r < FRowCount; ++r)
    for (int c = 0; c < FColumnCount; ++c)
      lTexts[static_cast<size_t>(r)].push_back(Cell(r, c).Text);
  return lTexts;
}
