/*
 * A line edit whose text is the date-and-time value, converted on demand by TextToDateTime and
 * DateTimeToText. A popup QCalendarWidget opens from the trailing action or from F4 or Alt+Down.
 * ShowCalendar seeds it with the typed date or today. PickDate hides it, writes the picked day
 * back as text with the stored time of day, and returns focus to the field.
 */
#include "widgets/DateTimeEdit.h"

#include "common/Clock.h"
#include "common/Conversions.h"
#include "common/Exception.h"
#include "widgets/ScreenFit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace
{
// A small calendar sheet: a frame, its coloured top and a grid of days.
QIcon CalendarIcon()
{
  QPixmap lPixmap(16, 16);
  lPixmap.fill(Qt::transparent);
  QPainter lPainter(&lPixmap);
  lPainter.setPen(QColor(80, 80, 80));
  lPainter.setBrush(Qt::white);
  lPainter.drawRect(1, 2, 13, 12);
  lPainter.fillRect(2, 3, 12, 3, QColor(200, 60, 50));
  // The loops draw a 3×3 grid of 2×1 marks, in rows at y 8, 10 and 12 and columns at x 3, 6 and 9.
  for (int y = 8; y <= 12; y += 2)
    for (int x = 3; x <= 11; x += 3)
      lPainter.fillRect(x, y, 2, 1, QColor(80, 80, 80));
  return QIcon(lPixmap);
}
} // namespace

TDateTimeEdit::TDateTimeEdit(QWidget* pParent) : QLineEdit(pParent)
{
  setPlaceholderText(QStringLiteral("dd/mm/aaaa hh:mm:ss"));
  setClearButtonEnabled(true);
  setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 64);
  FCalendarAction = addAction(CalendarIcon(), QLineEdit::TrailingPosition);
  FCalendarAction->setObjectName(QStringLiteral("Calendario"));
  FCalendarAction->setToolTip(QStringLiteral("Escolher a data no calendário (Alt+Seta para baixo)"));
  connect(FCalendarAction, &QAction::triggered, this, &TDateTimeEdit::ShowCalendar);

  FCalendar = new QCalendarWidget(this);
  FCalendar->setObjectName(QStringLiteral("Calendario"));
  // With Qt::Popup the calendar is a top-level window that closes on a click outside it.
  FCalendar->setWindowFlags(Qt::Popup);
  FCalendar->setGridVisible(true);
  connect(FCalendar, &QCalendarWidget::clicked, this, &TDateTimeEdit::PickDate);
  connect(FCalendar, &QCalendarWidget::activated, this, &TDateTimeEdit::PickDate);
}

QDateTime TDateTimeEdit::Value() const
{
  return TextToDateTime(text().trimmed());
}

void TDateTimeEdit::SetValue(const QDateTime& pValue)
{
  setText(DateTimeToText(pValue));
}

std::optional<QDateTime> TDateTimeEdit::TypedValue() const
{
  // Empty text yields none without attempting a conversion that would throw.
  if (IsEmpty())
    return std::nullopt;
  try
  {
    return Value();
  }
  catch (const EConvertError&)
  {
    return std::nullopt;
  }
}

void TDateTimeEdit::ShowCalendar()
{
  const std::optional<QDateTime> lTyped = TypedValue();
  FCalendar->setSelectedDate(lTyped ? lTyped->date() : Now().date());
  FCalendar->adjustSize();
  PlaceOnScreen(*FCalendar, mapToGlobal(QPoint(0, height())), *this);
  FCalendar->show();
  FCalendar->setFocus();
}

void TDateTimeEdit::PickDate(const QDate& pDate)
{
  FCalendar->hide();
  // Any typed time is dropped: the picked day always gets FPickedTime.
  SetValue(QDateTime(pDate, FPickedTime));
  setFocus();
}

void TDateTimeEdit::keyPressEvent(QKeyEvent* pEvent)
{
  // These keys are handled before QLineEdit, so they never reach the text.
  if (pEvent->key() == Qt::Key_F4 ||
      (pEvent->key() == Qt::Key_Down && pEvent->modifiers().testFlag(Qt::AltModifier)))
  {
    ShowCalendar();
    return;
  }
  QLineEdit::keyPressEvent(pEvent);
}
