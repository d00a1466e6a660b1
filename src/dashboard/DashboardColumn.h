#pragma once

#include "dashboard/DashboardField.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <limits>
#include <vector>

// The values of one column of a dashboard query, held compactly: whole numbers
// and money (cents) as qint64, date-and-time values as QDateTime, texts as
// numbers into the column's own list of distinct texts. A period of half a
// million sales takes a few bytes per cell instead of a QVariant each.
class TDashboardColumn
{
public:
  // The code of the null text.
  static constexpr quint32 CNullCode = 0;

  explicit TDashboardColumn(TFieldKind pKind = TFieldKind::fkText);

  TFieldKind Kind() const { return FKind; }
  size_t Size() const;
  void Reserve(size_t pRows);

  void AppendNull();
  void AppendNumber(qint64 pValue) { FNumbers.push_back(pValue); }
  void AppendDateTime(const QDateTime& pValue) { FDateTimes.push_back(pValue); }
  void AppendCode(quint32 pCode) { FCodes.push_back(pCode); }
  // A value of the column's kind (money in cents); null or empty variants are null.
  void Append(const QVariant& pValue);
  void Set(size_t pRow, const QVariant& pValue);
  void SetCode(size_t pRow, quint32 pCode) { FCodes[pRow] = pCode; }

  // The code of a text in this column, added when new; null text has CNullCode.
  quint32 Intern(const QString& pText);
  const QString& Text(quint32 pCode) const { return FTexts[pCode]; }
  quint32 Code(size_t pRow) const { return FCodes[pRow]; }

  bool IsNull(size_t pRow) const;
  QVariant Value(size_t pRow) const;
  // Equal for equal values and different otherwise, null included: texts by
  // their code, date-and-time values by their local milliseconds.
  qint64 Key(size_t pRow) const;

  // Bytes the column holds, its distinct texts included.
  size_t Bytes() const;

private:
  static constexpr qint64 CNullNumber = std::numeric_limits<qint64>::min();

  TFieldKind FKind;
  std::vector<qint64> FNumbers;
  std::vector<QDateTime> FDateTimes;
  std::vector<quint32> FCodes;
  std::vector<QString> FTexts;
  QHash<QString, quint32> FCodeOf;
};
