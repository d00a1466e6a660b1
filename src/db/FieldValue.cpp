/*
 * Converts column values between what callers assign, the held form datasets keep, what the driver
 * binds or returns, and what callers read, choosing each step by the column's TFieldDef type.
 * StoredValue and StoredMoney take values in, ValueFromDatabase and ValueToDatabase cross to and
 * from the driver, and PublicValue and the ValueAs functions give them out. Money stays a
 * qlonglong of cents in between, and single-byte text goes through the Windows-1252 helpers.
 */
#include "db/FieldValue.h"

#include "common/Conversions.h"
#include "common/Exception.h"
#include "common/Windows1252.h"

#include <cmath>

namespace
{
// Never returns; the message names the column and the value it refused.
[[noreturn]] void RaiseConversion(const TFieldDef& pDef, const QString& pWhat)
{
  throw EConvertError(QStringLiteral("Field '%1' cannot hold %2").arg(pDef.FieldName(), pWhat));
}

// Raises when TMoney::FromDouble gives no value for the double.
TMoney MoneyOf(double pValue, const TFieldDef& pDef)
{
  const std::optional<TMoney> lMoney = TMoney::FromDouble(pValue);
  if (!lMoney)
    RaiseConversion(pDef, QStringLiteral("%1").arg(pValue));
  return *lMoney;
}

// Only trailing spaces go: "AB  " becomes "AB", while tabs and leading blanks stay.
QString RightTrimmed(const QString& pText)
{
  qsizetype lEnd = pText.size();
  while (lEnd > 0 && pText.at(lEnd - 1) == u' ')
    --lEnd;
  return pText.left(lEnd);
}

qint64 Power10(int pExponent)
{
  qint64 lValue = 1;
  for (int i = 0; i < pExponent; ++i)
    lValue *= 10;
  return lValue;
}

// Only the low byte names the set; only UTF8 and UNICODE_FSS are multi-byte, so any other or
// unknown set is read as Windows-1252.
bool IsSingleByteCharset(int pCharset)
{
  switch (TCharset(pCharset & 0xFF))
  {
  case TCharset::csUtf8:
  case TCharset::csUnicodeFss:
    return false;
  default:
    return true;
  }
}

// A text or single-byte value as it reads back once stored.
QString StoredText(const QVariant& pValue)
{
  // Bytes are first decoded from Windows-1252 and other variants taken by toString; both then pass
  // one Windows-1252 round trip.
  return RoundTripWindows1252(pValue.typeId() == QMetaType::QByteArray ? FromWindows1252(pValue.toByteArray())
                                                                       : pValue.toString());
}
} // namespace

QString TextFromBytes(QByteArrayView pBytes, int pCharset)
{
  return IsSingleByteCharset(pCharset) ? FromWindows1252(pBytes) : QString::fromUtf8(pBytes);
}

QByteArray TextToBytes(QStringView pText, int pCharset)
{
  return IsSingleByteCharset(pCharset) ? ToWindows1252(pText) : pText.toUtf8();
}

// Scale -2 and coarser multiply up: 12 at scale 0 is 1200 cents. Finer scales add half the divisor
// away from zero and let C++ division truncate: 123450 at scale -4 is (123450 + 50) / 100 = 1235
// cents, and -123450 gives -1235.
TMoney MoneyFromScaled(qint64 pScaled, int pScale)
{
  if (pScale >= -2)
    return TMoney::FromCents(pScaled * Power10(2 + pScale));
  const qint64 lDivisor = Power10(-2 - pScale);
  const qint64 lHalf = lDivisor / 2;
  return TMoney::FromCents((pScaled + (pScaled < 0 ? -lHalf : lHalf)) / lDivisor);
}

// The inverse: finer scales multiply exactly (1234 cents at scale -4 is 123400), coarser ones
// round halves away from zero (1250 cents at scale 0 is (1250 + 50) / 100 = 13).
qint64 MoneyToScaled(TMoney pMoney, int pScale)
{
  if (pScale <= -2)
    return pMoney.Cents() * Power10(-2 - pScale);
  const qint64 lDivisor = Power10(2 + pScale);
  const qint64 lHalf = lDivisor / 2;
  return (pMoney.Cents() + (pMoney.Cents() < 0 ? -lHalf : lHalf)) / lDivisor;
}

bool IsTextField(TFieldType pType)
{
  return pType == TFieldType::ftString || pType == TFieldType::ftFixedChar || pType == TFieldType::ftMemo;
}

QVariant ValueFromDatabase(const QVariant& pValue, const TFieldDef& pDef)
{
  if (pValue.isNull())
    return QVariant();
  switch (pDef.Type)
  {
  case TFieldType::ftSmallInt:
  case TFieldType::ftInteger:
  case TFieldType::ftLargeInt:
    return QVariant(qlonglong(pValue.toLongLong()));
  case TFieldType::ftMoney:
    // The driver hands NUMERIC(p,2) over as a double; the cents it stood for
    // are the nearest whole number (exact while they fit a double's 53 bits,
    // far beyond NUMERIC(15,2)).
    return QVariant(qlonglong(std::llround(pValue.toDouble() * 100.0)));
  case TFieldType::ftFloat:
    return QVariant(pValue.toDouble());
  case TFieldType::ftString:
    return QVariant(pValue.toString());
  case TFieldType::ftFixedChar:
    return QVariant(RightTrimmed(pValue.toString()));
  case TFieldType::ftMemo:
    // Memo content is taken as bytes and decoded from Windows-1252, while VARCHAR comes as the
    // driver's text.
    return QVariant(FromWindows1252(pValue.toByteArray()));
  case TFieldType::ftBlob:
    return QVariant(pValue.toByteArray());
  case TFieldType::ftDate:
    return QVariant(pValue.toDate());
  case TFieldType::ftTime:
    return QVariant(pValue.toTime());
  case TFieldType::ftDateTime:
    return QVariant(pValue.toDateTime());
  }
  return pValue;
}

QVariant ValueToDatabase(const QVariant& pValue, const TFieldDef& pDef)
{
  if (pValue.isNull())
    return QVariant();
  switch (pDef.Type)
  {
  case TFieldType::ftMoney:
    // The driver scales a double by 100 and rounds; a whole number of cents
    // divided by 100 always comes back as the same cents.
    return QVariant(double(pValue.toLongLong()) / 100.0);
  case TFieldType::ftMemo:
    // Memo goes out as Windows-1252 bytes, the inverse of its decoding in ValueFromDatabase.
    return QVariant(ToWindows1252(pValue.toString()));
  default:
    return pValue;
  }
}

QString ValueAsString(const QVariant& pValue, const TFieldDef& pDef)
{
  if (pValue.isNull())
    return QString();
  switch (pDef.Type)
  {
  case TFieldType::ftMoney:
    return TMoney::FromCents(pValue.toLongLong()).ToText();
  case TFieldType::ftFloat:
    // Fifteen significant digits, so 0.1 prints as 0.1, not its binary expansion.
    return QString::number(pValue.toDouble(), 'g', 15);
  case TFieldType::ftBlob:
    return FromWindows1252(pValue.toByteArray());
  case TFieldType::ftDate:
    return pValue.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  case TFieldType::ftTime:
    return pValue.toTime().toString(QStringLiteral("hh:mm:ss"));
  case TFieldType::ftDateTime:
    return DateTimeToText(pValue.toDateTime());
  default:
    return pValue.toString();
  }
}

QVariant StoredValue(const QVariant& pValue, const TFieldDef& pDef)
{
  if (!pValue.isValid() || pValue.isNull())
    return QVariant();
  const bool lIsText = pValue.typeId() == QMetaType::QString;
  // An empty text clears a non-text column, so an emptied input for a number or date stores null.
  if (lIsText && pValue.toString().isEmpty() && !IsTextField(pDef.Type))
    return QVariant();
  bool lOk = true;
  switch (pDef.Type)
  {
  case TFieldType::ftSmallInt:
  case TFieldType::ftInteger:
  case TFieldType::ftLargeInt:
  {
    // A double is rounded with llround, halves away from zero: 2.5 gives 3, -2.5 gives -3.
    if (pValue.typeId() == QMetaType::Double)
      return QVariant(qlonglong(std::llround(pValue.toDouble())));
    // Anything else must convert whole; a text such as "12.5" raises.
    const qlonglong lValue = pValue.toLongLong(&lOk);
    if (!lOk)
      RaiseConversion(pDef, QStringLiteral("'%1'").arg(pValue.toString()));
    return QVariant(lValue);
  }
  case TFieldType::ftMoney:
    // Sources are tried in order: a TMoney, a decimal text, a double or float, then a whole number
    // taken as units (12 gives 1200 cents).
    if (pValue.metaType() == QMetaType::fromType<TMoney>())
      return QVariant(qlonglong(pValue.value<TMoney>().Cents()));
    if (lIsText)
      return QVariant(qlonglong(TMoney::FromText(pValue.toString()).Cents()));
    if (pValue.typeId() == QMetaType::Double || pValue.typeId() == QMetaType::Float)
      return QVariant(qlonglong(MoneyOf(pValue.toDouble(), pDef).Cents()));
    return QVariant(qlonglong(pValue.toLongLong(&lOk) * 100));
  case TFieldType::ftFloat:
  {
    const double lValue = pValue.toDouble(&lOk);
    if (!lOk)
      RaiseConversion(pDef, QStringLiteral("'%1'").arg(pValue.toString()));
    return QVariant(lValue);
  }
  case TFieldType::ftString:
  case TFieldType::ftFixedChar:
  {
    QString lText = StoredText(pValue);
    // Cut only when Size is positive: with Size 10, "ABCDEFGHIJKL" is stored as "ABCDEFGHIJ"; memo
    // text below is never cut.
    if (pDef.Size > 0 && lText.size() > pDef.Size)
      lText.truncate(pDef.Size);
    return QVariant(lText);
  }
  case TFieldType::ftMemo:
    return QVariant(StoredText(pValue));
  case TFieldType::ftBlob:
    return QVariant(pValue.toByteArray());
  case TFieldType::ftDate:
    // Texts go through the program's date parser; a date-time keeps only its date.
    return QVariant(lIsText ? TextToDate(pValue.toString()) : ValueAsDate(pValue));
  case TFieldType::ftTime:
    return QVariant(lIsText ? TextToTime(pValue.toString()) : ValueAsTime(pValue));
  case TFieldType::ftDateTime:
    if (lIsText)
      return QVariant(TextToDateTime(pValue.toString()));
    if (pValue.typeId() == QMetaType::QDate)
      return QVariant(QDateTime(pValue.toDate(), QTime(0, 0)));
    return QVariant(pValue.toDateTime());
  }
  return pValue;
}

int CompareValues(const QVariant& pLeft, const QVariant& pRight)
{
  // Nulls sort first: both null gives 0, only the left null gives -1, only the right null gives 1.
  if (pLeft.isNull() || pRight.isNull())
    return int(!pLeft.isNull()) - int(!pRight.isNull());
  if (pLeft.typeId() == QMetaType::QString)
    return pLeft.toString().compare(pRight.toString());
  // Values QVariant cannot order fall through to 0 and so count as equal.
  const QPartialOrdering lOrder = QVariant::compare(pLeft, pRight);
  if (lOrder == QPartialOrdering::Less)
    return -1;
  if (lOrder == QPartialOrdering::Greater)
    return 1;
  return 0;
}

QVariant PublicValue(const QVariant& pValue, const TFieldDef& pDef)
{
  if (!pValue.isNull() && pDef.Type == TFieldType::ftMoney)
    return QVariant(TMoney::FromCents(pValue.toLongLong()).ToDouble());
  return pValue;
}

qint64 ValueAsLargeInt(const QVariant& pValue, const TFieldDef& pDef)
{
  if (pValue.isNull())
    return 0;
  switch (pDef.Type)
  {
  case TFieldType::ftMoney:
  {
    const qint64 lCents = pValue.toLongLong();
    // Cents round to whole units, halves away from zero: 1250 gives 13, 1249 gives 12, -1250 gives
    // -13.
    return (lCents + (lCents < 0 ? -50 : 50)) / 100;
  }
  case TFieldType::ftFloat:
    return std::llround(pValue.toDouble());
  case TFieldType::ftString:
  case TFieldType::ftFixedChar:
  case TFieldType::ftMemo:
  {
    bool lOk = false;
    // Surrounding whitespace is trimmed; a text that is still no whole number, like "12.5",
    // raises.
    const qint64 lNumber = pValue.toString().trimmed().toLongLong(&lOk);
    if (!lOk)
      throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(pValue.toString()));
    return lNumber;
  }
  default:
    return pValue.toLongLong();
  }
}

double ValueAsFloat(const QVariant& pValue, const TFieldDef& pDef)
{
  if (pValue.isNull())
    return 0.0;
  if (pDef.Type == TFieldType::ftMoney)
    return TMoney::FromCents(pValue.toLongLong()).ToDouble();
  return pValue.toDouble();
}

TMoney ValueAsMoney(const QVariant& pValue, const TFieldDef& pDef)
{
  if (pValue.isNull())
    return TMoney();
  switch (pDef.Type)
  {
  case TFieldType::ftMoney:
    return TMoney::FromCents(pValue.toLongLong());
  case TFieldType::ftFloat:
    return MoneyOf(pValue.toDouble(), pDef);
  case TFieldType::ftString:
  case TFieldType::ftFixedChar:
  case TFieldType::ftMemo:
    return TMoney::FromText(pValue.toString());
  default:
    // Other types are taken as whole units: 12 gives 1200 cents.
    return TMoney::FromCents(pValue.toLongLong() * 100);
  }
}

QDate ValueAsDate(const QVariant& pValue)
{
  return pValue.typeId() == QMetaType::QDateTime ? pValue.toDateTime().date() : pValue.toDate();
}

QTime ValueAsTime(const QVariant& pValue)
{
  return pValue.typeId() == QMetaType::QDateTime ? pValue.toDateTime().time() : pValue.toTime();
}

QDateTime ValueAsDateTime(const QVariant& pValue)
{
  if (pValue.typeId() == QMetaType::QDate)
    return QDateTime(pValue.toDate(), QTime(0, 0));
  if (pValue.typeId() == QMetaType::QTime)
    return QDateTime(QDate(1899, 12, 30), pValue.toTime());
  return pValue.toDateTime();
}

QByteArray ValueAsBytes(const QVariant& pValue, const TFieldDef& pDef)
{
  if (IsTextField(pDef.Type))
    return ToWindows1252(pValue.toString());
  return pValue.toByteArray();
}

QVariant StoredMoney(TMoney pValue, const TFieldDef& pDef)
{
  // A money column keeps the cents; a text column gets TMoney's text and any other its double,
  // both through StoredValue, so text is cut to Size and an integer column rounds 12.50 to 13.
  if (pDef.Type == TFieldType::ftMoney)
    return QVariant(qlonglong(pValue.Cents()));
  if (IsTextField(pDef.Type))
    return StoredValue(QVariant(pValue.ToText()), pDef);
  return StoredValue(QVariant(pValue.ToDouble()), pDef);
}
