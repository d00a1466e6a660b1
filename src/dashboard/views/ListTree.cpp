/*
 * A header and a tree view for the dashboard lists. The header turns a vertical pull of a column
 * out of its strip into a drag carrying that column's field name, which the group-by box accepts.
 * The view paints group rows itself across the whole viewport, marks the current data row with a
 * small triangle, and keeps its sideways scroll when going to a row. Both read custom roles of
 * TDashboardGroupingModel (FieldNameRole, RowKindRole), so they expect a model that answers them.
 */
#include "dashboard/views/ListTree.h"

#include "dashboard/DashboardGroupingModel.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

TListHeader::TListHeader(QWidget* pParent) : QHeaderView(Qt::Horizontal, pParent)
{
  setSectionsMovable(true);
  setSectionsClickable(true);
  setSortIndicatorShown(true);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void TListHeader::mousePressEvent(QMouseEvent* pEvent)
{
  // The section under the press is kept for mouseMoveEvent; it is -1 when the press falls outside
  // every section.
  FPressedSection = logicalIndexAt(pEvent->position().toPoint());
  FPressedAt = pEvent->position().toPoint();
  QHeaderView::mousePressEvent(pEvent);
}

void TListHeader::mouseMoveEvent(QMouseEvent* pEvent)
{
  const QPoint lAt = pEvent->position().toPoint();
  // A drag needs the left button held, a pressed section, the pointer above or below the strip,
  // and more than half the header height from the press. With a 24-pixel header, moving to y = 30
  // from a press at y = 10 is 20 > 12 and starts a drag. Moves that stay inside the strip remain
  // ordinary section moves.
  if ((pEvent->buttons() & Qt::LeftButton) && FPressedSection >= 0 && (lAt.y() < 0 || lAt.y() > height()) &&
      qAbs(lAt.y() - FPressedAt.y()) > height() / 2)
  {
    const int lSection = FPressedSection;
    // Cleared so that one press starts at most one drag.
    FPressedSection = -1;
    // End the header's own move before the drag takes the mouse.
    QMouseEvent lRelease(QEvent::MouseButtonRelease, FPressedAt, pEvent->globalPosition(), Qt::LeftButton,
                         Qt::NoButton, pEvent->modifiers());
    QHeaderView::mouseReleaseEvent(&lRelease);
    // The payload is the field name from the model's header data, encoded as UTF-8, and
    // TGroupByBox::dropEvent decodes it the same way.
    auto* lMime = new QMimeData;
    lMime->setData(ColumnMimeType(),
                   model()
                       ->headerData(lSection, Qt::Horizontal, TDashboardGroupingModel::FieldNameRole)
                       .toString()
                       .toUtf8());
    auto* lDrag = new QDrag(this);
    lDrag->setMimeData(lMime);
    // exec runs until the drop ends, and this move event is not passed on to the base class.
    lDrag->exec(Qt::MoveAction);
    return;
  }
  QHeaderView::mouseMoveEvent(pEvent);
}

TListTree::TListTree(QWidget* pParent) : QTreeView(pParent)
{
  // Every TListTree gets the dragging header.
  setHeader(new TListHeader(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(false);
  setAlternatingRowColors(true);
  setAllColumnsShowFocus(true);
  setIndentation(14);
  // The branches go with the first visible column: the key column of a list
  // is hidden and the others move.
  setTreePosition(-1);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void TListTree::scrollTo(const QModelIndex& pIndex, ScrollHint pHint)
{
  // The horizontal position is saved and put back around the base scroll, so going to a row
  // scrolls only vertically.
  const int lSideways = horizontalScrollBar()->value();
  QTreeView::scrollTo(pIndex, pHint);
  horizontalScrollBar()->setValue(lSideways);
}

void TListTree::drawRow(QPainter* pPainter, const QStyleOptionViewItem& pOption,
                        const QModelIndex& pIndex) const
{
  const auto lKind = static_cast<TDashboardGroupingModel::TRowKind>(
      pIndex.data(TDashboardGroupingModel::RowKindRole).toInt());
  // Group rows skip the base painting entirely, so their cells are never drawn column by column.
  if (lKind == TDashboardGroupingModel::TRowKind::rkGroup)
  {
    DrawGroupRow(pPainter, pOption, pIndex);
    return;
  }
  QTreeView::drawRow(pPainter, pOption, pIndex);
  const QModelIndex lCurrent = currentIndex();
  // The indicator goes on a data row when it matches the current index's row and parent, whichever
  // column holds the current index.
  if (lKind == TDashboardGroupingModel::TRowKind::rkData && lCurrent.isValid() &&
      lCurrent.row() == pIndex.row() && lCurrent.parent() == pIndex.parent())
    DrawRowIndicator(pPainter, pOption.rect);
}

void TListTree::DrawGroupRow(QPainter* pPainter, const QStyleOptionViewItem& pOption,
                             const QModelIndex& pIndex) const
{
  // The band spans the viewport from x = 0 rather than the cells, so hidden or scrolled-away
  // columns leave no gaps in it.
  const QRect lRow(0, pOption.rect.top(), viewport()->width(), pOption.rect.height());
  const bool lSelected = selectionModel() && selectionModel()->isRowSelected(pIndex.row(), pIndex.parent());
  pPainter->save();
  pPainter->fillRect(lRow,
                     lSelected ? palette().brush(QPalette::Highlight) : palette().brush(QPalette::Button));
  // Depth counts parents up to the root. A group inside one other group has level 1, so with the
  // indentation of 14 its branch area is 28 pixels wide.
  int lLevel = 0;
  for (QModelIndex lParent = pIndex.parent(); lParent.isValid(); lParent = lParent.parent())
    ++lLevel;
  const int lBranchWidth = indentation() * (lLevel + 1);
  // Branches start at the viewport position of the first visual column, which goes negative when
  // the view is scrolled sideways.
  const int lTreeLeft = header()->sectionViewportPosition(header()->logicalIndex(0));
  drawBranches(pPainter, QRect(lTreeLeft, lRow.top(), lBranchWidth, lRow.height()), pIndex);
  // The text stays readable when the columns are scrolled sideways.
  const int lTextLeft = std::max(lTreeLeft + lBranchWidth, 0) + 4;
  const QRect lText(lTextLeft, lRow.top(), lRow.width() - lTextLeft - 4, lRow.height());
  QFont lFont = font();
  lFont.setBold(true);
  pPainter->setFont(lFont);
  pPainter->setPen(palette().color(lSelected ? QPalette::HighlightedText : QPalette::ButtonText));
  // The caption is cut with an ellipsis to the width left after the branches and 4-pixel margins.
  pPainter->drawText(lText, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(lFont).elidedText(pIndex.data().toString(), Qt::ElideRight, lText.width()));
  pPainter->restore();
}

void TListTree::DrawRowIndicator(QPainter* pPainter, const QRect& pRow) const
{
  // A small triangle at the left edge of the current row.
  const double lMid = pRow.center().y();
  QPainterPath lTriangle;
  lTriangle.moveTo(2, lMid - 4);
  lTriangle.lineTo(8, lMid);
  lTriangle.lineTo(2, lMid + 4);
  lTriangle.closeSubpath();
  // save/restore keeps antialiasing from affecting the rest of the row painting.
  pPainter->save();
  pPainter->setRenderHint(QPainter::Antialiasing);
  pPainter->fillPath(lTriangle, palette().color(QPalette::Text));
  pPainter->restore();
}
