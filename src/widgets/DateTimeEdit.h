#pragma once

#include <QDateTime>
#include <QLineEdit>

#include <optional>

class QAction;
class QCalendarWidget;

// A date-and-time field in the notation "dd/mm/aaaa hh:mm:ss". It may be left
// empty; Value raises EConvertError when the text is not a date and time.
// The calendar button at its end (or Alt+Down, F4) opens a calendar on the
// field's date; a day picked there covers the whole day: the start of a
// period at 00:00:00, its end (SetPickedTime) at 23:59:59.
class TDateTimeEdit : public QLineEdit
{
  Q_OBJECT

public:
  explicit TDateTimeEdit(QWidget* pParent = nullptr);

  bool IsEmpty() const { return text().trimmed().isEmpty(); }
  QDateTime Value() const;
  void SetValue(const QDateTime& pValue);

  // The time of day a date picked in the calendar gets.
  void SetPickedTime(const QTime& pTime) { FPickedTime = pTime; }

  QAction* CalendarAction() const { return FCalendarAction; }
  QCalendarWidget* Calendar() const { return FCalendar; }
  void ShowCalendar();

protected:
  void keyPressEvent(QKeyEvent* pEvent) override;

private:
  // The field's date and time; none when it is empty or not one.
  std::optional<QDateTime> TypedValue() const;
  void PickDate(const QDate& pDate);

  QAction* FCalendarAction;
  QCalendarWidget* FCalendar;
  QTime FPickedTime{0, 0};
};
