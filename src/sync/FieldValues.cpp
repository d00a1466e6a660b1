/*
 * Converts the web system's texts into column values and back. Every setter clears the field
 * first, so an edited row never keeps an old value when the new text is empty.
 */
#include "sync/FieldValues.h"

#include "common/Conversions.h"
#include "common/Exception.h"
#include "logging/Logger.h"

namespace
{
// The literal text "null" counts as no value, like the empty text.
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

void SetImageField(const TField& pField, const QString& pBase64, const QString& pRow)
{
  pField.Clear();
  if (!HasContent(pBase64))
    return;
  QByteArray lImage;
  // Only a conversion error is absorbed here, leaving the field cleared; any other exception
  // passes on.
  try
  {
    lImage = Base64ToStream(pBase64);
  }
  catch (const EConvertError& lError)
  {
    Logger().Error(QStringLiteral("%1: a imagem de %2 não é Base64 válido e foi gravada sem imagem: %3")
                       .arg(pField.FieldName(), pRow, lError.Message()));
    return;
  }
  pField.SetAsBytes(lImage);
}

QString DateTimeFieldText(const TField& pField)
{
  if (pField.IsNull())
    return DateTimeToText(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  return DateTimeToText(pField.AsDateTime());
}
