/*
 * Converts between dates, times and the day-first text notation, writes ISO text, decodes base64,
 * splits text into lines and compares dotted versions. Parsing matches shared date and time regex
 * pieces, then ParseDate and ParseTime let QDate and QTime reject impossible values; every
 * rejection throws EConvertError. Writing goes through TwoDigitFields and falls back to Qt
 * formatting only when it returns a null text.
 */
#include "common/Conversions.h"

#include "common/Exception.h"

#include <QLocale>
#include <QRegularExpression>

namespace
{
const QString CDateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

[[noreturn]] void RaiseConvertError(const QString& pText, const char* pWhat)
{
  throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(pText, QLatin1String(pWhat)));
}

// Years of one or two digits take the century window of the fixed notation:
// 00-49 are 2000-2049, 50-99 are 1950-1999.
int FullYear(const QString& pYear)
{
  // Example: "5" gives 2005, "75" gives 1975, and "075" gives 75 as is.
  const int lYear = pYear.toInt();
  if (pYear.size() > 2)
    return lYear;
  return lYear < 50 ? 2000 + lYear : 1900 + lYear;
}

bool ParseDate(const QString& pDay, const QString& pMonth, const QString& pYear, QDate& pDate)
{
  pDate = QDate(FullYear(pYear), pMonth.toInt(), pDay.toInt());
  return pDate.isValid();
}

bool ParseTime(const QString& pHour, const QString& pMinute, const QString& pSecond, const QString& pMarker,
               QTime& pTime)
{
  int lHour = pHour.toInt();
  if (!pMarker.isEmpty())
  {
    // With AM or PM only 1 to 12 is accepted, so "0:30 PM" and "13:00 AM" fail.
    if (lHour < 1 || lHour > 12)
      return false;
    const bool lPm = pMarker.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
    // 12 AM becomes 0, 12 PM stays 12, 1 PM becomes 13.
    lHour = (lHour % 12) + (lPm ? 12 : 0);
  }
  // Missing seconds count as 0.
  pTime = QTime(lHour, pMinute.toInt(), pSecond.isEmpty() ? 0 : pSecond.toInt());
  return pTime.isValid();
}

const QString CDatePattern = QStringLiteral(R"((\d{1,2})/(\d{1,2})/(\d{1,4}))");
const QString CTimePattern = QStringLiteral(R"((\d{1,2}):(\d{1,2})(?::(\d{1,2}))?(?:\s*(AM|PM))?)");
} // namespace

namespace
{
// The fields of a date and time in a fixed order, two digits each, with the
// character after each (none for 0): exports write these texts for millions
// of cells, so the common years are laid out digit by digit instead of
// through a format's parser. Empty for a year of other than four digits.
QString TwoDigitFields(const QDateTime& pValue, bool pDayFirst, const char16_t (&pAfter)[7])
{
  int lYear = 0;
  int lMonth = 0;
  int lDay = 0;
  pValue.date().getDate(&lYear, &lMonth, &lDay);
  // An invalid value or a year outside 1000-9999 gives a null text, which is the callers' signal
  // to fall back.
  if (!pValue.isValid() || lYear < 1000 || lYear > 9999)
    return QString();
  const QTime lTime = pValue.time();
  // The year fills two fields: 2024 becomes 20 and 24.
  const int lDayFirst[] = {lDay,         lMonth,         lYear / 100,   lYear % 100,
                           lTime.hour(), lTime.minute(), lTime.second()};
  const int lYearFirst[] = {lYear / 100,  lYear % 100,    lMonth,        lDay,
                            lTime.hour(), lTime.minute(), lTime.second()};
  const int* lFields = pDayFirst ? lDayFirst : lYearFirst;
  // 19 characters: 14 digits plus the five separators that each caller's pAfter holds.
  QString lText(19, Qt::Uninitialized);
  QChar* lOut = lText.data();
  for (int i = 0; i < 7; ++i)
  {
    *lOut++ = QChar(u'0' + lFields[i] / 10);
    *lOut++ = QChar(u'0' + lFields[i] % 10);
    if (pAfter[i])
      *lOut++ = QChar(pAfter[i]);
  }
  return lText;
}
} // namespace

QString DateTimeToText(const QDateTime& pValue)
{
  // Example: 5 March 2024 14:07:09 gives "05/03/2024 14:07:09".
  const QString lText = TwoDigitFields(pValue, true, {u'/', u'/', 0, u' ', u':', u':', 0});
  return lText.isNull() ? QLocale::c().toString(pValue, CDateTimeFormat) : lText;
}

QString DateTimeToIsoText(const QDateTime& pValue)
{
  // The same value gives "2024-03-05T14:07:09".
  const QString lText = TwoDigitFields(pValue, false, {0, u'-', u'-', u'T', u':', u':', 0});
  return lText.isNull() ? pValue.toString(Qt::ISODate) : lText;
}

QDate TextToDate(const QString& pText)
{
  static const QRegularExpression lPattern(QStringLiteral("^\\s*%1\\s*$").arg(CDatePattern));
  const auto lMatch = lPattern.match(pText);
  QDate lDate;
  if (!lMatch.hasMatch() || !ParseDate(lMatch.captured(1), lMatch.captured(2), lMatch.captured(3), lDate))
    RaiseConvertError(pText, "date");
  return lDate;
}

QDateTime TextToDateTime(const QString& pText)
{
  static const QRegularExpression lPattern(
      QStringLiteral("^\\s*%1(?:\\s+%2)?\\s*$").arg(CDatePattern, CTimePattern),
      QRegularExpression::CaseInsensitiveOption);
  const auto lMatch = lPattern.match(pText);
  QDate lDate;
  // The time part is optional; without it the result is at midnight.
  QTime lTime(0, 0);
  // Example: "5/3/24 2:07 pm" gives 5 March 2024 14:07:00, since the pattern ignores case.
  if (!lMatch.hasMatch() || !ParseDate(lMatch.captured(1), lMatch.captured(2), lMatch.captured(3), lDate) ||
      (lMatch.hasCaptured(4) &&
       !ParseTime(lMatch.captured(4), lMatch.captured(5), lMatch.captured(6), lMatch.captured(7), lTime)))
    RaiseConvertError(pText, "date and time");
  return QDateTime(lDate, lTime);
}

QTime TextToTime(const QString& pText)
{
  static const QRegularExpression lPattern(QStringLiteral("^\\s*%1\\s*$").arg(CTimePattern),
                                           QRegularExpression::CaseInsensitiveOption);
  const auto lMatch = lPattern.match(pText);
  QTime lTime;
  if (!lMatch.hasMatch() ||
      !ParseTime(lMatch.captured(1), lMatch.captured(2), lMatch.captured(3), lMatch.captured(4), lTime))
    RaiseConvertError(pText, "time");
  return lTime;
}

QByteArray Base64ToStream(const QString& pText)
{
  QByteArray lAscii;
  lAscii.reserve(pText.size());
  for (const QChar lChar : pText)
  {
    if (lChar.isSpace())
      continue; // line breaks of wrapped base64
    // Any non-ASCII character becomes '?', which is not base64, so decoding aborts and the text is
    // rejected.
    lAscii.append(lChar.unicode() < 0x80 ? static_cast<char>(lChar.unicode()) : '?');
  }
  auto lResult = QByteArray::fromBase64Encoding(lAscii, QByteArray::AbortOnBase64DecodingErrors);
  if (!lResult)
    throw EConvertError(QStringLiteral("Invalid base64 text"));
  return *lResult;
}

QStringList SplitText(const QString& pText, const QString& pSeparator)
{
  QString lText = pText;
  // The separator is matched case-insensitively and turned into a line break, so separators and
  // line breaks both split.
  if (!pSeparator.isEmpty())
    lText.replace(pSeparator, QStringLiteral("\n"), Qt::CaseInsensitive);
  static const QRegularExpression lLineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lItems = lText.split(lLineBreak);
  // A string list's text assignment adds no item after a final line break.
  if (!lItems.isEmpty() && lItems.last().isEmpty())
    lItems.removeLast();
  return lItems;
}

// Returns 0 when equal, 1 when A is newer and 2 when B is newer; an empty version counts as older
// than any non-empty one.
int CompareVersion(const QString& pVersionA, const QString& pVersionB)
{
  QStringList lPartsA = SplitText(pVersionA, QStringLiteral("."));
  QStringList lPartsB = SplitText(pVersionB, QStringLiteral("."));
  if (lPartsA.isEmpty() && !lPartsB.isEmpty())
    return 2;
  if (!lPartsA.isEmpty() && lPartsB.isEmpty())
    return 1;
  // Missing parts count as 0 and parts beyond the fourth are never compared.
  while (lPartsA.size() < 4)
    lPartsA.append(QStringLiteral("0"));
  while (lPartsB.size() < 4)
    lPartsB.append(QStringLiteral("0"));

  auto lNumber = [](const QString& pPart) -> qint64 {
    // An empty part, as in "1..2", counts as 0; any other non-numeric part throws.
    if (pPart.isEmpty())
      return 0;
    bool lOk = false;
    const qint64 lValue = pPart.toLongLong(&lOk);
    if (!lOk)
      throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(pPart));
    return lValue;
  };
  // Example: "1.2" against "1.10" compares 2 with 10 numerically and returns 2.
  for (int lIndex = 0; lIndex < 4; ++lIndex)
  {
    const qint64 lA = lNumber(lPartsA[lIndex]);
    const qint64 lB = lNumber(lPartsB[lIndex]);
    if (lA < lB)
      return 2;
    if (lB < lA)
      return 1;
  }
  return 0;
}
