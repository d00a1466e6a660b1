/*
 * Paints only as much of the label's text as fits, ending it with an ellipsis, while text() and
 * the tooltip keep the whole text; layouts may shrink the label to a few characters.
 */
#include "widgets/ElidedLabel.h"

#include <QPainter>

void TElidedLabel::SetText(const QString& pText)
{
  setText(pText);
  setToolTip(pText);
}

QSize TElidedLabel::minimumSizeHint() const
{
  // Example: with a frame width of 1 and a margin of 2, lFrame is 2 + 4 = 6 pixels added to the
  // short word's width.
  const int lFrame = 2 * frameWidth() + margin() * 2;
  return {fontMetrics().horizontalAdvance(QStringLiteral("Sistema…")) + lFrame,
          QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent* pEvent)
{
  // Only the frame is drawn here; QLabel's own painting is skipped, so the whole text is never
  // drawn under the elided one.
  QFrame::paintEvent(pEvent);
  QPainter lPainter(this);
  const QRect lRoom = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  lPainter.drawText(lRoom, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, lRoom.width()));
}
