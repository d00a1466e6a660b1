/*
 * Shows one pivot area as a strip of field headers, between which fields move by drag and drop.
 * Each header shows a caption and keeps its field name in Qt::UserRole, and Fields reads those
 * names back in strip order. A drag carries the owner's address in hex, a newline and the field in
 * UTF-8, so DraggedField yields a field only for drags from areas with the same owner. A drop
 * never moves an item itself: it reports the field, this area and an insertion index through
 * FieldDropped, queued until the drop has returned, and the strip changes only when SetFields is
 * called again.
 */
#include "dashboard/pivotviews/PivotFieldArea.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMimeData>

TPivotFieldArea::TPivotFieldArea(TPivotArea pArea, QObject* pOwner, QWidget* pParent)
    : QListWidget(pParent), FArea(pArea), FOwner(pOwner)
{
  setObjectName(QStringLiteral("PivotArea_") + PivotAreaName(pArea));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setDropIndicatorShown(true);
  setSpacing(2);
  // Every area but the hidden one lays its headers out in rows that wrap to the widget's width, so
  // it needs no horizontal scroll bar; the hidden area keeps the default top-to-bottom list.
  if (pArea != TPivotArea::paHidden)
  {
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  setStyleSheet(QStringLiteral("QListWidget::item { border: 1px solid #9a9a9a; background: #e6e6e6; "
                               "padding: 1px 6px; color: black; }"
                               "QListWidget::item:selected { background: #c8d8ec; }"));
}

void TPivotFieldArea::SetFields(const QStringList& pFields, const QStringList& pCaptions,
                                const QStringList& pToolTips)
{
  clear();
  for (qsizetype i = 0; i < pFields.size(); ++i)
  {
    // A missing caption falls back to the field name, and a missing tool tip gives an empty one,
    // because QList::value returns a default past the end; fields {A, B} with captions {"Alpha"}
    // give the headers "Alpha" and "B".
    auto* lItem = new QListWidgetItem(pCaptions.value(i, pFields.at(i)), this);
    lItem->setData(Qt::UserRole, pFields.at(i));
    lItem->setToolTip(pToolTips.value(i));
  }
}

QStringList TPivotFieldArea::Fields() const
{
  QStringList lFields;
  // Returns the names from UserRole, not the shown captions, in the order of the rows.
  for (int i = 0; i < count(); ++i)
    lFields.append(item(i)->data(Qt::UserRole).toString());
  return lFields;
}

QStringList TPivotFieldArea::mimeTypes() const
{
  return {QString::fromLatin1(CMimeType)};
}

namespace
{
// Two areas with the same owner produce equal tags, and areas of different owners produce
// different tags while both owners exist.
QByteArray OwnerTag(const QObject* pOwner)
{
  return QByteArray::number(reinterpret_cast<quintptr>(pOwner), 16);
}

// The field a drag of one of pOwner's headers carries; empty for anything else.
QString DraggedField(const QMimeData* pData, const QObject* pOwner)
{
  const QByteArray lPayload = pData->data(QString::fromLatin1(TPivotFieldArea::CMimeType));
  const qsizetype lSeparator = lPayload.indexOf('\n');
  // A payload without a newline, or one with another owner's tag, gives an empty string, which
  // Accepts treats as a refusal; so does an empty field name.
  if (lSeparator < 0 || lPayload.left(lSeparator) != OwnerTag(pOwner))
    return QString();
  return QString::fromUtf8(lPayload.mid(lSeparator + 1));
}
} // namespace

// Allocates a new object on every call, and the receiver owns it; for mimeData, that receiver is
// Qt's drag.
QMimeData* TPivotFieldArea::NewFieldMimeData(const QObject* pOwner, const QString& pField)
{
  auto* lData = new QMimeData;
  lData->setData(QString::fromLatin1(CMimeType), OwnerTag(pOwner) + '\n' + pField.toUtf8());
  return lData;
}

QMimeData* TPivotFieldArea::mimeData(const QList<QListWidgetItem*>& pItems) const
{
  // With single selection at most one item is dragged, so only the first item's field is carried;
  // an empty selection starts no drag.
  if (pItems.isEmpty())
    return nullptr;
  return NewFieldMimeData(FOwner, pItems.first()->data(Qt::UserRole).toString());
}

bool TPivotFieldArea::Accepts(const QDropEvent* pEvent) const
{
  // Only headers of the same pivot view: a field of another pivot means nothing here.
  return !DraggedField(pEvent->mimeData(), FOwner).isEmpty();
}

// Forcing MoveAction matches the default drop action set in the constructor; ignoring the event
// marks the strip as no target for this drag.
void TPivotFieldArea::TakeAsMove(QDropEvent* pEvent) const
{
  if (!Accepts(pEvent))
  {
    pEvent->ignore();
    return;
  }
  pEvent->setDropAction(Qt::MoveAction);
  pEvent->accept();
}

void TPivotFieldArea::dragEnterEvent(QDragEnterEvent* pEvent)
{
  TakeAsMove(pEvent);
}

void TPivotFieldArea::dragMoveEvent(QDragMoveEvent* pEvent)
{
  TakeAsMove(pEvent);
}

void TPivotFieldArea::dropEvent(QDropEvent* pEvent)
{
  if (!Accepts(pEvent))
  {
    pEvent->ignore();
    return;
  }
  const QString lField = DraggedField(pEvent->mimeData(), FOwner);
  const QPoint lAt = pEvent->position().toPoint();
  // The index defaults to the end, so a drop on empty space appends. On a header, the half that is
  // hit decides: in a left-to-right strip, a point right of the item's centre inserts after it.
  // Example: a drop on row 2 at x=50, whose rect spans 20..60 with its centre at 40, gives index
  // 3.
  int lIndex = count();
  if (QListWidgetItem* lItem = itemAt(lAt))
  {
    lIndex = row(lItem);
    const QRect lRect = visualItemRect(lItem);
    const bool lAfter =
        flow() == QListView::LeftToRight ? lAt.x() > lRect.center().x() : lAt.y() > lRect.center().y();
    if (lAfter)
      ++lIndex;
  }
  // The view rebuilds the strips itself, after the drag has ended; the list
  // must not move the item.
  pEvent->setDropAction(Qt::IgnoreAction);
  pEvent->accept();
  // Queued, so the handler runs from the event loop after this drop returns; the field and index
  // are captured by value, and this area is the context object of the call.
  QMetaObject::invokeMethod(
      this, [this, lField, lIndex] { Q_EMIT FieldDropped(lField, FArea, lIndex); }, Qt::QueuedConnection);
}

void TPivotFieldArea::contextMenuEvent(QContextMenuEvent* pEvent)
{
  // Only a right-click on a header asks for a menu; ignoring elsewhere lets the event go on to the
  // parent.
  QListWidgetItem* lItem = itemAt(pEvent->pos());
  if (!lItem)
  {
    pEvent->ignore();
    return;
  }
  // The global position lets the handler pop a menu up at the cursor without mapping coordinates.
  Q_EMIT FieldMenuRequested(lItem->data(Qt::UserRole).toString(), pEvent->globalPos());
}
