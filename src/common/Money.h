#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <optional>

// An amount of money kept exactly to the cent. The web system sends and
// receives amounts as JSON numbers; the local database keeps NUMERIC(15,2).
// Carrying whole cents in between keeps 0.1 + 0.2 equal to 0.30. Shared by the
// database, web, synchronisation and dashboard layers.
class TMoney
{
public:
  constexpr TMoney() = default;

  static constexpr TMoney FromCents(qint64 pCents) { return TMoney(pCents); }
  // The nearest whole cent (halves away from zero); no value when the amount
  // does not fit in the cents range or is not finite.
  static std::optional<TMoney> FromDouble(double pValue);
  // A decimal text with '.' ("12.34", "-0.5", "7"); more than two places are
  // rounded to the cent, halves away from zero. Raises EConvertError otherwise.
  static TMoney FromText(const QString& pText);

  constexpr qint64 Cents() const { return FCents; }
  double ToDouble() const;
  // Plain decimal text with two decimals and a point ("25.50", "-0.10").
  QString ToText() const;

  friend constexpr auto operator<=>(TMoney, TMoney) = default;
  friend constexpr TMoney operator+(TMoney pA, TMoney pB) { return TMoney(pA.FCents + pB.FCents); }
  friend constexpr TMoney operator-(TMoney pA, TMoney pB) { return TMoney(pA.FCents - pB.FCents); }

private:
  constexpr explicit TMoney(qint64 pCents) : FCents(pCents) {}

  qint64 FCents = 0;
};

// Carried in a QVariant where a value of any column type travels (bound values).
Q_DECLARE_METATYPE(TMoney)
