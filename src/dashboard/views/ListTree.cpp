#include "dashboard/views/ListTree.h"

#include "dashboard/DashboardGroupingModel.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TListHeader::TListHeader(QWidget* pParent) : QHeaderView(Qt::Horizontal, pParent)
{
  setSectionsMovable(true);
  setSectionsClickable(true);
  setSortIndicatorShown(true);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void TListHeader::mousePressEvent(QMouseEvent* pEvent)
{
  FPressedSection = logicalIndexAt(pEvent->position().toPoint());
  FPressedAt = pEvent->position().toPoint();
  QHeaderView::mousePressEvent(pEvent);
}

void TListHeader::mouseMoveEvent(QMouseEvent* pEvent)
{
  const QPoint lAt = pEvent->position().toPoint();
  if ((pEvent->buttons() & Qt::LeftButton) && FPressedSection >= 0 && (lAt.y() < 0 || lAt.y() > height()) &&
      qAbs(lAt.y() - FPressedAt.y()) > height() / 2)
  {
    const int lSection = FPressedSection;
    FPressedSection = -1;
    // End the header's own move before the drag takes the mouse.
    QMouseEvent lRelease(QEvent::MouseButtonRelease, FPressedAt, pEvent->globalPosition(), Qt::LeftButton,
                         Qt::NoButton, pEvent->modifiers());
    QHeaderView::mouseReleaseEvent(&lRelease);
    auto* lMime = new QMimeData;
    lMime->setData(ColumnMimeType(),
                   model()
                       ->headerData(lSection, Qt::Horizontal, TDashboardGroupingModel::FieldNameRole)
                       .toString()
                       .toUtf8());
    auto* lDrag = new QDrag(this);
    lDrag->setMimeData(lMime);
    lDrag->exec(Qt::MoveAction);
    return;
  }
  QHeaderView::mouseMoveEvent(pEvent);
}

TListTree::TListTree(QWidget* pParent) : QTreeView(pParent)
{
  setHeader(new TListHeader(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(false);
  setAlternatingRowColors(true);
  setAllColumnsShowFocus(true);
  setIndentation(14);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void TListTree::drawRow(QPainter* pPainter, const QStyleOptionViewItem& pOption,
                        const QModelIndex& pIndex) const
{
  QTreeView::drawRow(pPainter, pOption, pIndex);
  const QModelIndex lCurrent = currentIndex();
  if (!lCurrent.isValid() || lCurrent.row() != pIndex.row() || lCurrent.parent() != pIndex.parent() ||
      pIndex.data(TDashboardGroupingModel::RowKindRole).toInt() !=
          static_cast<int>(TDashboardGroupingModel::TRowKind::rkData))
    return;
  // The indicator: a small triangle at the left edge of the current row.
  const QRect lRow = pOption.rect;
  const double lMid = lRow.center().y();
  QPainterPath lTriangle;
  lTriangle.moveTo(2, lMid - 4);
  lTriangle.lineTo(8, lMid);
  lTriangle.lineTo(2, lMid + 4);
  lTriangle.closeSubpath();
  pPainter->save();
  pPainter->setRenderHint(QPainter::Antialiasing);
  pPainter->fillPath(lTriangle, palette().color(QPalette::Text));
  pPainter->restore();
}
