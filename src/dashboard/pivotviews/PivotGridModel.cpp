/*
 * Exposes a shared, read-only pivot grid as a flat Qt table model. Row and column counts come from
 * the grid, and data maps each cell's role and flags to text, tool tip, alignment, font and
 * background. SetGrid swaps the grid inside a model reset, so attached views drop their indexes
 * before reading the new grid. Without a grid the model has no rows or columns.
 */
#include "dashboard/pivotviews/PivotGridModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

void TPivotGridModel::SetGrid(std::shared_ptr<const TPivotGrid> pGrid)
{
  beginResetModel();
  FGrid = std::move(pGrid);
  endResetModel();
}

int TPivotGridModel::rowCount(const QModelIndex& pParent) const
{
  // A valid parent would ask for the children of a cell; a flat table has none, so the count is 0.
  return pParent.isValid() || !FGrid ? 0 : FGrid->RowCount();
}

int TPivotGridModel::columnCount(const QModelIndex& pParent) const
{
  return pParent.isValid() || !FGrid ? 0 : FGrid->ColumnCount();
}

QVariant TPivotGridModel::data(const QModelIndex& pIndex, int pRole) const
{
  if (!FGrid || !pIndex.isValid())
    return QVariant();
  const TPivotGridCell& lCell = FGrid->Cell(pIndex.row(), pIndex.column());
  const bool lHeader =
      lCell.Role == TPivotCellRole::crRowHeader || lCell.Role == TPivotCellRole::crColumnHeader;
  switch (pRole)
  {
  case Qt::DisplayRole:
    // Expandable cells start with a triangle that points right while collapsed and down while
    // open.
    if (lCell.Expandable)
      return (lCell.Collapsed ? QStringLiteral("▸ ") : QStringLiteral("▾ ")) + lCell.Text;
    return lCell.Text;
  case Qt::ToolTipRole:
    if (lCell.Expandable)
      return lCell.Collapsed ? QStringLiteral("Clique para expandir")
                             : QStringLiteral("Clique para recolher");
    return QVariant();
  case Qt::TextAlignmentRole:
    if (lCell.Role == TPivotCellRole::crData)
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant(Qt::AlignLeft | Qt::AlignTop);
  case Qt::FontRole:
    if (lCell.Total || lCell.Role == TPivotCellRole::crFieldCaption)
    {
      QFont lFont;
      lFont.setBold(true);
      return lFont;
    }
    return QVariant();
  case Qt::BackgroundRole:
    if (lCell.Role == TPivotCellRole::crFieldCaption)
      return QBrush(QColor(205, 205, 205));
    // Every cell inside the header rows or header columns gets the header shade even when its role
    // is not a header role, so the whole header band reads as one; field captions are matched
    // first and keep their darker shade.
    if (lHeader || (pIndex.row() < FGrid->HeaderRows() || pIndex.column() < FGrid->HeaderColumns()))
      return QBrush(QColor(232, 232, 232));
    if (lCell.Total)
      return QBrush(QColor(245, 245, 245));
    return QVariant();
  default:
    break;
  }
  return QVariant();
}
