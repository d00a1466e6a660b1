/*
 * Turns numbers into text under display masks. Sections splits a mask at unquoted ';'.
 * ParseSection reads one section into its literal prefix and suffix, the decimals it asks for and
 * whether it wants grouping. FormatSection then renders a non-negative value with it through
 * QLocale. FormatMask picks the section by sign and zero. FormatMoney parses the money mask's two
 * sections once and goes through FormatCents, which writes two-decimal amounts digit by digit from
 * integer cents and takes the locale's separators from a per-thread cache; DisplayText chooses the
 * formatting by field kind.
 */
#include "dashboard/DisplayMask.h"

#include "common/Conversions.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace
{
// '0' and '#' are told apart only after the decimal point, where ParseSection counts them; before
// it both just mark the number.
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
  // Quote characters stay in the section text, so ParseSection can still tell quoted pattern
  // characters from live ones. An empty mask gives one empty section, so callers can always read
  // at(0); "a;;c" gives three with an empty middle one.
  QStringList lSections;
  QString lCurrent;
  QChar lQuote;
  for (const QChar lChar : pMask)
  {
    if (!lQuote.isNull())
    {
      // A quote closes only on the character that opened it, so a '"' inside single quotes is
      // literal.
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
  // The text after the last ';' is a section too, even when empty.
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
    // An unclosed quote runs to the end of the text, and its contents are still kept.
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

// One section of a mask, worked out once: the literal text around its number
// pattern and what the pattern asks for.
struct TMaskSection
{
  QString Prefix; // the whole section when it has no number pattern
  QString Suffix;
  bool HasNumber = false;
  // Set by any ',' anywhere in the pattern.
  bool Thousands = false;
  // MinDecimals counts the places up to the last '0' after the point, MaxDecimals all '0' and '#'
  // there: ".0#" gives 1 and 2, ".#0" gives 2 and 2.
  int MinDecimals = 0;
  int MaxDecimals = 0;
};

TMaskSection ParseSection(const QString& pSection)
{
  // The number pattern is the first run of pattern characters holding a digit
  // placeholder outside quotes; a lone '.' in "Qtde." stays literal.
  qsizetype lStart = -1;
  qsizetype lEnd = -1;
  QChar lQuote;
  // The loop stops at the first qualifying run, and later pattern characters fall into the suffix.
  // In "Qtde. Lida: #" the run "." holds no placeholder and is skipped; the '#' becomes the
  // pattern, with prefix "Qtde. Lida: ".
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
    // Jump past the run whether or not it qualified; the loop's ++i lands on the first character
    // after it.
    i = j - 1;
  }
  TMaskSection lParsed;
  // Without a pattern the section shows as its literal text, whatever the value.
  if (lStart < 0)
  {
    lParsed.Prefix = Literal(pSection);
    return lParsed;
  }
  const QString lPattern = pSection.mid(lStart, lEnd - lStart);
  lParsed.HasNumber = true;
  lParsed.Prefix = Literal(pSection.left(lStart));
  lParsed.Suffix = Literal(pSection.mid(lEnd));
  lParsed.Thousands = lPattern.contains(u',');
  const qsizetype lPoint = lPattern.indexOf(u'.');
  if (lPoint >= 0)
  {
    // Other pattern characters after the point ('.' or ',') add no decimals.
    for (qsizetype i = lPoint + 1; i < lPattern.size(); ++i)
      if (lPattern.at(i) == u'0')
      {
        ++lParsed.MaxDecimals;
        // Each '0' raises the minimum to every place so far, so a '#' before it becomes required
        // too.
        lParsed.MinDecimals = lParsed.MaxDecimals;
      }
      else if (lPattern.at(i) == u'#')
        ++lParsed.MaxDecimals;
  }
  return lParsed;
}

// Formats a non-negative value with one section.
QString FormatSection(const TMaskSection& pSection, double pValue, const QLocale& pLocale)
{
  if (!pSection.HasNumber)
    return pSection.Prefix;
  QLocale lLocale = pLocale;
  // Group separators appear only when the pattern had ','; the locale decides their character.
  lLocale.setNumberOptions(pSection.Thousands ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
  // Rounds to MaxDecimals first, then trims the optional trailing zeros: "0.0#" with 1.5 gives
  // "1.50", then "1.5".
  QString lNumber = lLocale.toString(pValue, 'f', pSection.MaxDecimals);
  if (pSection.MaxDecimals > pSection.MinDecimals)
  {
    const QString lDecimalPoint = lLocale.decimalPoint();
    qsizetype lDrop = 0;
    // At most MaxDecimals - MinDecimals characters are dropped, all zeros, so required places and
    // the integer part are never touched.
    while (lDrop < pSection.MaxDecimals - pSection.MinDecimals &&
           lNumber.at(lNumber.size() - 1 - lDrop) == u'0')
      ++lDrop;
    lNumber.chop(lDrop);
    // With no required decimals the bare point goes too: "#.##" with 2 gives "2.00", then "2." and
    // then "2".
    if (pSection.MinDecimals == 0 && lNumber.endsWith(lDecimalPoint))
      lNumber.chop(lDecimalPoint.size());
  }
  return pSection.Prefix + lNumber + pSection.Suffix;
}

// Parses the section on every call; FormatMoney keeps its parsed sections instead.
QString FormatSection(const QString& pSection, double pValue, const QLocale& pLocale)
{
  return FormatSection(ParseSection(pSection), pValue, pLocale);
}

// The separators of a locale, asked once per locale and thread: a money
// column of an export formats hundreds of thousands of cells.
struct TSeparators
{
  QLocale Locale;
  QString Group;
  QString Point;
};

const TSeparators& Separators(const QLocale& pLocale)
{
  // Starts at the C locale, and a call with another locale overwrites the entry. The returned
  // reference therefore reflects only the last locale asked for on this thread and is used before
  // the next call.
  thread_local TSeparators lCache{QLocale::c(), QLocale::c().groupSeparator(), QLocale::c().decimalPoint()};
  if (!(lCache.Locale == pLocale))
    lCache = {pLocale, pLocale.groupSeparator(), pLocale.decimalPoint()};
  return lCache;
}

// A whole number of cents with a section of two decimals, digit by digit
// (exact, whatever the amount); other sections through the locale.
QString FormatCents(const TMaskSection& pSection, quint64 pCents, const QLocale& pLocale)
{
  // Other sections go through dividing by 100 as a double and formatting through the locale.
  if (!pSection.HasNumber || pSection.MinDecimals != 2 || pSection.MaxDecimals != 2)
    return FormatSection(pSection, static_cast<double>(pCents) / 100.0, pLocale);
  const TSeparators& lSeparators = Separators(pLocale);
  // 24 slots hold the at most 20 digits of a quint64.
  char16_t lDigits[24];
  int lCount = 0;
  quint64 lWhole = pCents / 100;
  // do-while so a zero whole part still writes one '0'; digits come out lowest first.
  do
  {
    lDigits[lCount++] = static_cast<char16_t>(u'0' + lWhole % 10);
    lWhole /= 10;
  } while (lWhole > 0);
  QString lText;
  lText.reserve(pSection.Prefix.size() + lCount * 2 + 3 + pSection.Suffix.size());
  lText.append(pSection.Prefix);
  // Walking from the highest digit, a group separator follows each digit that has a multiple of 3
  // digits after it. 1234567 writes "1", separator, "234", separator, "567".
  for (int i = lCount - 1; i >= 0; --i)
  {
    lText.append(QChar(lDigits[i]));
    if (pSection.Thousands && i > 0 && i % 3 == 0)
      lText.append(lSeparators.Group);
  }
  lText.append(lSeparators.Point);
  // The decimals come straight from the cents: 123456789 gives whole part 1234567 and decimals
  // "89".
  lText.append(QChar(u'0' + static_cast<int>(pCents % 100 / 10)));
  lText.append(QChar(u'0' + static_cast<int>(pCents % 10)));
  lText.append(pSection.Suffix);
  return lText;
}
} // namespace

QString FormatMask(const QString& pMask, double pValue, const QLocale& pLocale)
{
  const QStringList lSections = Sections(pMask);
  // A zero section applies only when a third section exists and is not empty; otherwise zero goes
  // through the positive section.
  if (pValue == 0.0 && lSections.size() >= 3 && !lSections.at(2).isEmpty())
    return FormatSection(lSections.at(2), 0.0, pLocale);
  if (pValue < 0.0)
  {
    // The negative section gets the magnitude and must carry its own sign. Without one, '-' goes
    // before the whole positive text, prefix included: -5 with "R$ 0" gives "-R$ 5".
    if (lSections.size() >= 2 && !lSections.at(1).isEmpty())
      return FormatSection(lSections.at(1), -pValue, pLocale);
    return u'-' + FormatSection(lSections.at(0), -pValue, pLocale);
  }
  return FormatSection(lSections.at(0), pValue, pLocale);
}

QString FormatMoney(qint64 pCents, const QLocale& pLocale)
{
  // The money mask's two sections, worked out once.
  static const TMaskSection lPositive = ParseSection(Sections(MoneyMask()).at(0));
  // Function-local statics are parsed once, thread-safely; the money mask has two sections, so
  // at(1) exists, and zero goes through the positive one.
  static const TMaskSection lNegative = ParseSection(Sections(MoneyMask()).at(1));
  if (pCents < 0)
    return FormatCents(lNegative, 0 - static_cast<quint64>(pCents), pLocale);
  return FormatCents(lPositive, static_cast<quint64>(pCents), pLocale);
}

QString DisplayText(TFieldKind pKind, const QVariant& pValue, const QLocale& pLocale)
{
  // Checked before the kind, so a null money cell is blank rather than a zero amount.
  if (pValue.isNull())
    return QString();
  switch (pKind)
  {
  case TFieldKind::fkMoney:
    return FormatMoney(pValue.toLongLong(), pLocale);
  case TFieldKind::fkDateTime:
    return DateTimeToText(pValue.toDateTime());
  case TFieldKind::fkInteger:
    return QString::number(pValue.toLongLong());
  case TFieldKind::fkText:
    break;
  }
  // Text cells and any kind not listed above use the variant's own string conversion.
  return pValue.toString();
}
