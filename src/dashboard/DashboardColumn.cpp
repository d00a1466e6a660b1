/*
 * Stores one column's values in whichever of three vectors matches its kind: numbers,
 * date-and-time values or text codes. Texts are interned into FTexts, and FCodeOf maps each text
 * back to its code. Equal texts therefore share one code, and Key() can compare rows as plain
 * numbers. The other two vectors stay empty, and every row access expects pRow below Size().
 */
#include "dashboard/DashboardColumn.h"

TDashboardColumn::TDashboardColumn(TFieldKind pKind) : FKind(pKind)
{
  // Slot 0 of FTexts is a null string standing for CNullCode, so the first real text gets code 1
  // and Text(CNullCode) returns a null string.
  if (FKind == TFieldKind::fkText)
    FTexts.emplace_back();
}

size_t TDashboardColumn::Size() const
{
  // Only the vector of the column's kind is filled, so its size is the row count.
  switch (FKind)
  {
  case TFieldKind::fkText:
    return FCodes.size();
  case TFieldKind::fkDateTime:
    return FDateTimes.size();
  default:
    return FNumbers.size();
  }
}

void TDashboardColumn::Reserve(size_t pRows)
{
  switch (FKind)
  {
  case TFieldKind::fkText:
    FCodes.reserve(pRows);
    break;
  case TFieldKind::fkDateTime:
    FDateTimes.reserve(pRows);
    break;
  default:
    FNumbers.reserve(pRows);
    break;
  }
}

void TDashboardColumn::AppendNull()
{
  // Each kind has its own null mark: code 0, an invalid QDateTime, or the lowest qint64.
  switch (FKind)
  {
  case TFieldKind::fkText:
    FCodes.push_back(CNullCode);
    break;
  case TFieldKind::fkDateTime:
    FDateTimes.emplace_back();
    break;
  default:
    FNumbers.push_back(CNullNumber);
    break;
  }
}

void TDashboardColumn::Append(const QVariant& pValue)
{
  if (pValue.isNull())
  {
    AppendNull();
    return;
  }
  switch (FKind)
  {
  case TFieldKind::fkText:
    FCodes.push_back(Intern(pValue.toString()));
    break;
  case TFieldKind::fkDateTime:
    FDateTimes.push_back(pValue.toDateTime());
    break;
  default:
    // Every kind other than text and date, money included, is held as a qint64 from toLongLong().
    FNumbers.push_back(pValue.toLongLong());
    break;
  }
}

void TDashboardColumn::Set(size_t pRow, const QVariant& pValue)
{
  switch (FKind)
  {
  case TFieldKind::fkText:
    // Replacing a text leaves the old one in FTexts, even when no row uses it any more.
    FCodes[pRow] = pValue.isNull() ? CNullCode : Intern(pValue.toString());
    break;
  case TFieldKind::fkDateTime:
    FDateTimes[pRow] = pValue.isNull() ? QDateTime() : pValue.toDateTime();
    break;
  default:
    FNumbers[pRow] = pValue.isNull() ? CNullNumber : pValue.toLongLong();
    break;
  }
}

quint32 TDashboardColumn::Intern(const QString& pText)
{
  // A null string maps to CNullCode, while an empty but non-null string gets a code of its own.
  if (pText.isNull())
    return CNullCode;
  auto lIt = FCodeOf.constFind(pText);
  if (lIt != FCodeOf.constEnd())
    return lIt.value();
  // The new code is the list's size before the push, so codes are dense: the texts "A", "B", "A"
  // get 1, 2, 1.
  const auto lCode = static_cast<quint32>(FTexts.size());
  FTexts.push_back(pText);
  FCodeOf.insert(pText, lCode);
  return lCode;
}

bool TDashboardColumn::IsNull(size_t pRow) const
{
  switch (FKind)
  {
  case TFieldKind::fkText:
    return FCodes[pRow] == CNullCode;
  case TFieldKind::fkDateTime:
    return !FDateTimes[pRow].isValid();
  default:
    return FNumbers[pRow] == CNullNumber;
  }
}

QVariant TDashboardColumn::Value(size_t pRow) const
{
  if (IsNull(pRow))
    return QVariant();
  switch (FKind)
  {
  case TFieldKind::fkText:
    return QVariant(FTexts[FCodes[pRow]]);
  case TFieldKind::fkDateTime:
    return QVariant(FDateTimes[pRow]);
  default:
    return QVariant(qlonglong(FNumbers[pRow]));
  }
}

qint64 TDashboardColumn::Key(size_t pRow) const
{
  switch (FKind)
  {
  case TFieldKind::fkText:
    return FCodes[pRow];
  case TFieldKind::fkDateTime:
  {
    // 2000-01-01 is Julian day 2451545, so its midnight gives 2451545 × 86400000 =
    // 211813488000000, and 00:00:01 adds 1000.
    const QDateTime& lValue = FDateTimes[pRow];
    // A null date-time yields the lowest qint64, the same mark that null numbers use.
    if (!lValue.isValid())
      return CNullNumber;
    // Date and time of the wall clock: no time zone look-up per row.
    return lValue.date().toJulianDay() * 86400000LL + lValue.time().msecsSinceStartOfDay();
  }
  default:
    return FNumbers[pRow];
  }
}

size_t TDashboardColumn::Bytes() const
{
  // Counts the capacity of all three vectors, plus each distinct text's object and its character
  // buffer at the size of one QChar per character.
  size_t lBytes = FNumbers.capacity() * sizeof(qint64) + FDateTimes.capacity() * sizeof(QDateTime) +
                  FCodes.capacity() * sizeof(quint32);
  for (const QString& lText : FTexts)
    lBytes += sizeof(QString) + static_cast<size_t>(lText.capacity()) * sizeof(QChar);
  return lBytes;
}
