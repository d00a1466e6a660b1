#include "sync/FieldValues.h"

#include "common/Conversions.h"

namespace
{
bool HasContent(const QString& pText)
{
  return !pText.isEmpty() && pText != QStringLiteral("null");
}
} // namespace

void SetDateField(const TField& pField, const QString& pText)
{
  pField.Clear();
  if (!pText.isEmpty())
    pField.SetAsDate(TextToDate(pText));
}

void SetTimeField(const TField& pField, const QString& pText)
{
  pField.Clear();
  if (!pText.isEmpty())
    pField.SetAsTime(TextToTime(pText));
}

void SetOptionalTextField(const TField& pField, const QString& pText)
{
  pField.Clear();
  if (HasContent(pText))
    pField.SetAsString(pText);
}

void SetImageField(const TField& pField, const QString& pBase64)
{
  pField.Clear();
  if (HasContent(pBase64))
    pField.SetAsBytes(Base64ToStream(pBase64));
}

QString DateTimeFieldText(const TField& pField)
{
  if (pField.IsNull())
    return DateTimeToText(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  return DateTimeToText(pField.AsDateTime());
}
