/*
 * Gives the date-and-time field its placeholder, a clear button and a width that fits a full
 * value, and converts its trimmed text to and from QDateTime.
 */
#include "dashboard/views/DateTimeEdit.h"

#include "common/Conversions.h"

TDateTimeEdit::TDateTimeEdit(QWidget* pParent) : QLineEdit(pParent)
{
  setPlaceholderText(QStringLiteral("dd/mm/aaaa hh:mm:ss"));
  setClearButtonEnabled(true);
  setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 40);
}

QDateTime TDateTimeEdit::Value() const
{
  return TextToDateTime(text().trimmed());
}

void TDateTimeEdit::SetValue(const QDateTime& pValue)
{
  setText(DateTimeToText(pValue));
}
