#include "dashboard/DisplayMask.h"

#include "common/Conversions.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace
{
bool IsDigitPlaceholder(QChar pChar)
{
  return pChar == u'0' || pChar == u'#';
}

bool IsPatternChar(QChar pChar)
{
  return IsDigitPlaceholder(pChar) || pChar == u'.' || pChar == u',';
}

// Splits at ';' outside quotes.
QStringList Sections(const QString& pMask)
{
  QStringList lSections;
  QString lCurrent;
  QChar lQuote;
  for (const QChar lChar : pMask)
  {
    if (!lQuote.isNull())
    {
      if (lChar == lQuote)
        lQuote = QChar();
    }
    else if (lChar == u'\'' || lChar == u'"')
      lQuote = lChar;
    else if (lChar == u';')
    {
      lSections.append(lCurrent);
      lCurrent.clear();
      continue;
    }
    lCurrent.append(lChar);
  }
  lSections.append(lCurrent);
  return lSections;
}

// Literal text with its quotes taken away.
QString Literal(const QString& pText)
{
  QString lResult;
  QChar lQuote;
  for (const QChar lChar : pText)
  {
    if (!lQuote.isNull())
      if (lChar == lQuote)
        lQuote = QChar();
      else
        lResult.append(lChar);
    else if (lChar == u'\'' || lChar == u'"')
      lQuote = lChar;
    else
      lResult.append(lChar);
  }
  return lResult;
}

// Formats a non-negative value with one section.
QString FormatSection(const QString& pSection, double pValue, const QLocale& pLocale)
{
  // The number pattern is the first run of pattern characters holding a digit
  // placeholder outside quotes; a lone '.' in "Qtde." stays literal.
  qsizetype lStart = -1;
  qsizetype lEnd = -1;
  QChar lQuote;
  for (qsizetype i = 0; i < pSection.size() && lStart < 0; ++i)
  {
    const QChar lChar = pSection.at(i);
    if (!lQuote.isNull())
    {
      if (lChar == lQuote)
        lQuote = QChar();
      continue;
    }
    if (lChar == u'\'' || lChar == u'"')
    {
      lQuote = lChar;
      continue;
    }
    if (!IsPatternChar(lChar))
      continue;
    qsizetype j = i;
    bool lHasDigit = false;
    while (j < pSection.size() && IsPatternChar(pSection.at(j)))
      lHasDigit = IsDigitPlaceholder(pSection.at(j++)) || lHasDigit;
    if (lHasDigit)
    {
      lStart = i;
      lEnd = j;
    }
    i = j - 1;
  }
  if (lStart < 0)
    return Literal(pSection);

  const QString lPattern = pSection.mid(lStart, lEnd - lStart);
  const bool lThousands = lPattern.contains(u',');
  const qsizetype lPoint = lPattern.indexOf(u'.');
  int lMinDecimals = 0;
  int lMaxDecimals = 0;
  if (lPoint >= 0)
  {
    for (qsizetype i = lPoint + 1; i < lPattern.size(); ++i)
      if (lPattern.at(i) == u'0')
      {
        ++lMaxDecimals;
        lMinDecimals = lMaxDecimals;
      }
      else if (lPattern.at(i) == u'#')
        ++lMaxDecimals;
  }
  QLocale lLocale = pLocale;
  lLocale.setNumberOptions(lThousands ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
  QString lNumber = lLocale.toString(pValue, 'f', lMaxDecimals);
  if (lMaxDecimals > lMinDecimals)
  {
    const QString lDecimalPoint = lLocale.decimalPoint();
    qsizetype lDrop = 0;
    while (lDrop < lMaxDecimals - lMinDecimals && lNumber.at(lNumber.size() - 1 - lDrop) == u'0')
      ++lDrop;
    lNumber.chop(lDrop);
    if (lMinDecimals == 0 && lNumber.endsWith(lDecimalPoint))
      lNumber.chop(lDecimalPoint.size());
  }
  return Literal(pSection.left(lStart)) + lNumber + Literal(pSection.mid(lEnd));
}
} // namespace

QString FormatMask(const QString& pMask, double pValue, const QLocale& pLocale)
{
  const QStringList lSections = Sections(pMask);
  if (pValue == 0.0 && lSections.size() >= 3 && !lSections.at(2).isEmpty())
    return FormatSection(lSections.at(2), 0.0, pLocale);
  if (pValue < 0.0)
  {
    if (lSections.size() >= 2 && !lSections.at(1).isEmpty())
      return FormatSection(lSections.at(1), -pValue, pLocale);
    return u'-' + FormatSection(lSections.at(0), -pValue, pLocale);
  }
  return FormatSection(lSections.at(0), pValue, pLocale);
}

QString DisplayText(TFieldKind pKind, const QVariant& pValue, const QLocale& pLocale)
{
  if (pValue.isNull())
    return QString();
  switch (pKind)
  {
  case TFieldKind::fkMoney:
    return FormatMask(MoneyMask(), CentsToDouble(pValue.toLongLong()), pLocale);
  case TFieldKind::fkDateTime:
    return DateTimeToText(pValue.toDateTime());
  case TFieldKind::fkInteger:
    return QString::number(pValue.toLongLong());
  case TFieldKind::fkText:
    break;
  }
  return pValue.toString();
}
