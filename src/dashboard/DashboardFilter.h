#pragma once

#include "dashboard/DashboardDataSet.h"

#include <QString>
#include <QVariant>

#include <vector>

enum class TFilterOperator
{
  foEqual,
  foNotEqual,
  foLess,
  foLessOrEqual,
  foGreater,
  foGreaterOrEqual,
  foBetween,
  foContains,
  foNotContains,
  foBeginsWith,
  foBlank,
  foNotBlank
};

enum class TFilterCombine
{
  fcAnd,
  fcOr
};

// One condition on one column. Values are held as the column's cells are
// (money in cents, see TFieldKind); Value2 is the upper end of foBetween.
struct TFilterCondition
{
  QString Field;
  TFilterOperator Operator = TFilterOperator::foEqual;
  QVariant Value;
  QVariant Value2;
};

// The filter of a list view: per-column conditions combined all with AND or
// all with OR. An empty filter lets every row through; a condition on a
// column the data set does not have is ignored.
class TDashboardFilter
{
public:
  TFilterCombine Combine = TFilterCombine::fcAnd;
  std::vector<TFilterCondition> Conditions;

  bool IsEmpty() const { return Conditions.empty(); }
  bool operator==(const TDashboardFilter& pOther) const;

  // The filter as the user reads it, e.g. "Evento = Festa E R$ Valor > R$ 10,00".
  QString Text(const TDashboardFields& pFields) const;

  // A filter bound to the columns of one data set, for testing many rows.
  class TMatcher
  {
  public:
    bool Matches(const TDashboardDataSet& pDataSet, int pRow) const;

  private:
    friend class TDashboardFilter;
    struct TBound
    {
      int Column;
      TFieldKind Kind;
      TFilterCondition Condition;
    };
    TFilterCombine FCombine = TFilterCombine::fcAnd;
    std::vector<TBound> FConditions;
  };
  TMatcher Bind(const TDashboardDataSet& pDataSet) const;
};

QString FilterOperatorName(TFilterOperator pOperator); // stable name for files ("equal", "between")
TFilterOperator FilterOperatorFromName(const QString& pName, bool* pOk = nullptr);
QString FilterOperatorCaption(TFilterOperator pOperator); // as the filter editor shows it ("igual a")
bool FilterOperatorTakesValue(TFilterOperator pOperator);

// Values in files: money as "1234.50", date and time as ISO 8601, whole numbers
// in decimal, text as it is.
QString FilterValueToText(TFieldKind pKind, const QVariant& pValue);
QVariant FilterValueFromText(TFieldKind pKind, const QString& pText, bool* pOk = nullptr);

// Orders two cells of one kind: nulls first, text without regard to case.
int CompareCells(TFieldKind pKind, const QVariant& pLeft, const QVariant& pRight);
