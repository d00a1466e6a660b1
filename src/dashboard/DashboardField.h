#pragma once

#include <QString>

#include <vector>

// The kinds of value the dashboard's queries return. Money is held as whole
// cents (qint64) so sums over many rows stay exact; date-and-time values as
// QDateTime; whole numbers as qint64; text as QString.
enum class TFieldKind
{
  fkInteger,
  fkText,
  fkMoney,
  fkDateTime
};

// One column of a dashboard query: its name in the statement, the caption the
// views show, its kind and, for text, its declared size.
struct TDashboardField
{
  QString Name;
  QString Label;
  TFieldKind Kind = TFieldKind::fkText;
  int Size = 0;
  // Filled after the fetch by the query's calculation handler, not by the statement.
  bool Calculated = false;
};

using TDashboardFields = std::vector<TDashboardField>;
