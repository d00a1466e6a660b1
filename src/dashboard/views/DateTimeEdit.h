#pragma once

#include <QDateTime>
#include <QLineEdit>

// A date-and-time field in the notation "dd/mm/aaaa hh:mm:ss". It may be left
// empty; Value raises EConvertError when the text is not a date and time.
class TDateTimeEdit : public QLineEdit
{
  Q_OBJECT

public:
  explicit TDateTimeEdit(QWidget* pParent = nullptr);

  bool IsEmpty() const { return text().trimmed().isEmpty(); }
  QDateTime Value() const;
  void SetValue(const QDateTime& pValue);
};
