/*
 * Converts amounts between whole cents and doubles or decimal text; every operation goes through
 * the qint64 cent count that TMoney holds.
 */
#include "common/Money.h"

#include "common/Exception.h"

#include <QRegularExpression>

#include <cmath>

std::optional<TMoney> TMoney::FromDouble(double pValue)
{
  // Beyond 2^62 cents the product below may not be representable as qint64.
  constexpr double CLimit = 4.6e18;
  // std::round rounds halves away from zero on the product: -0.125 becomes -12.5 and then -13
  // cents.
  const double lCents = std::round(pValue * 100.0);
  if (!std::isfinite(lCents) || std::fabs(lCents) >= CLimit)
    return std::nullopt;
  return TMoney(static_cast<qint64>(lCents));
}

TMoney TMoney::FromText(const QString& pText)
{
  static const QRegularExpression lPattern(QStringLiteral(R"(^\s*([+-]?)(\d{1,16})(?:\.(\d{0,9}))?\s*$)"));
  const auto lMatch = lPattern.match(pText);
  if (!lMatch.hasMatch())
    throw EConvertError(QStringLiteral("'%1' is not a valid amount").arg(pText));
  // The fraction is padded to three digits and only those are kept. "12.345" gives 1234 cents plus
  // one for the third digit 5, which makes 1235; "7" gives "000" and 700 cents. Digits past the
  // third are ignored.
  const QString lFraction = (lMatch.captured(3) + QStringLiteral("000")).left(3);
  qint64 lCents = lMatch.captured(2).toLongLong() * 100 + lFraction.left(2).toLongLong();
  if (lFraction[2] >= u'5')
    ++lCents;
  // The sign is applied after rounding the magnitude, so halves go away from zero: "-0.005" gives
  // -1 cent.
  return TMoney(lMatch.captured(1) == u"-" ? -lCents : lCents);
}

double TMoney::ToDouble() const
{
  return static_cast<double>(FCents) / 100.0;
}

QString TMoney::ToText() const
{
  // Negates in unsigned arithmetic, so even the smallest qint64 gets a magnitude.
  const quint64 lAbs = FCents < 0 ? 0 - static_cast<quint64>(FCents) : static_cast<quint64>(FCents);
  return QStringLiteral("%1%2.%3")
      .arg(FCents < 0 ? QStringLiteral("-") : QString())
      .arg(lAbs / 100)
      .arg(lAbs % 100, 2, 10, QLatin1Char('0'));
}
