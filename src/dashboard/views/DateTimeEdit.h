#pragma once

#include <QDateTime>
#include <QLineEdit>

#include <optional>

class QAction;
class QCalendarWidget;

// A date-and-time field in the notation "dd/mm/aaaa hh:mm:ss". It may be left
// empty; Value raises EConvertError when the text is not a date and time.
// The calendar button at its end (or Alt+Down, F4) opens a calendar on the
// field's date; the date picked replaces the field's, its time stays
// (00:00:00 when the field held none).
class TDateTimeEdit : public QLineEdit
{
  Q_OBJECT

public:
  explicit TDateTimeEdit(QWidget* pParent = nullptr);

  bool IsEmpty() const { return text().trimmed().isEmpty(); }
  QDateTime Value() const;
  void SetValue(const QDateTime& pValue);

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
};
