/*
 * Describes, prints and evaluates the filter of a list view. A static table gives each operator a
 * stored name, a caption and the symbol used in the filter text. Bind resolves each condition's
 * field name to a column of one data set once. The resulting matcher tests rows through Test,
 * which uses CompareCells for the ordering operators. The text conversions write filter values to
 * files and read them back in the kind of their column, with money held as cents.
 */
#include "dashboard/DashboardFilter.h"

#include "common/Conversions.h"
#include "common/Money.h"
#include "dashboard/DisplayMask.h"
#include "dashboard/NamedTable.h"

#include <QDateTime>

#include <array>

namespace
{
struct TOperatorInfo
{
  TFilterOperator Operator;
  const char* Name;
  const char* Caption;
  const char* Symbol;
};

constexpr std::array<TOperatorInfo, 12> COperators{{
    {TFilterOperator::foEqual, "equal", "igual a", "="},
    {TFilterOperator::foNotEqual, "notequal", "diferente de", "<>"},
    {TFilterOperator::foLess, "less", "menor que", "<"},
    {TFilterOperator::foLessOrEqual, "lessorequal", "menor ou igual a", "<="},
    {TFilterOperator::foGreater, "greater", "maior que", ">"},
    {TFilterOperator::foGreaterOrEqual, "greaterorequal", "maior ou igual a", ">="},
    {TFilterOperator::foBetween, "between", "entre", "entre"},
    {TFilterOperator::foContains, "contains", "contém", "contém"},
    {TFilterOperator::foNotContains, "notcontains", "não contém", "não contém"},
    {TFilterOperator::foBeginsWith, "beginswith", "começa com", "começa com"},
    {TFilterOperator::foBlank, "blank", "está vazio", "está vazio"},
    {TFilterOperator::foNotBlank, "notblank", "não está vazio", "não está vazio"},
}};

// An operator missing from the table falls back to the first entry.
const TOperatorInfo& Info(TFilterOperator pOperator)
{
  for (const auto& lInfo : COperators)
    if (lInfo.Operator == pOperator)
      return lInfo;
  return COperators[0];
}

bool IsBlank(const QVariant& pValue)
{
  // Only null and the empty string are blank; a zero number is not.
  return pValue.isNull() || (pValue.typeId() == QMetaType::QString && pValue.toString().isEmpty());
}

bool Test(TFieldKind pKind, const TFilterCondition& pCondition, const QVariant& pCell)
{
  // Text operators work on the string form of any kind, ignoring case. A money cell of 1050 cents
  // is searched as "1050", not as its displayed amount.
  switch (pCondition.Operator)
  {
  case TFilterOperator::foBlank:
    return IsBlank(pCell);
  case TFilterOperator::foNotBlank:
    return !IsBlank(pCell);
  case TFilterOperator::foContains:
    return pCell.toString().contains(pCondition.Value.toString(), Qt::CaseInsensitive);
  case TFilterOperator::foNotContains:
    return !pCell.toString().contains(pCondition.Value.toString(), Qt::CaseInsensitive);
  case TFilterOperator::foBeginsWith:
    return pCell.toString().startsWith(pCondition.Value.toString(), Qt::CaseInsensitive);
  default:
    break;
  }
  // Null orders before every value. So foLess, foLessOrEqual and foBetween exclude null cells
  // explicitly, while foGreater and foGreaterOrEqual already fail on them when Value is set. Two
  // nulls compare equal.
  const int lOrder = CompareCells(pKind, pCell, pCondition.Value);
  switch (pCondition.Operator)
  {
  case TFilterOperator::foEqual:
    return lOrder == 0;
  case TFilterOperator::foNotEqual:
    return lOrder != 0;
  case TFilterOperator::foLess:
    return !pCell.isNull() && lOrder < 0;
  case TFilterOperator::foLessOrEqual:
    return !pCell.isNull() && lOrder <= 0;
  case TFilterOperator::foGreater:
    return lOrder > 0;
  case TFilterOperator::foGreaterOrEqual:
    return lOrder >= 0;
  case TFilterOperator::foBetween:
    // Both ends are inclusive: with Value 10 and Value2 20, cells of 10 and 20 both pass.
    return !pCell.isNull() && lOrder >= 0 && CompareCells(pKind, pCell, pCondition.Value2) <= 0;
  default:
    return false;
  }
}
} // namespace

int CompareCells(TFieldKind pKind, const QVariant& pLeft, const QVariant& pRight)
{
  const bool lLeftNull = pLeft.isNull();
  const bool lRightNull = pRight.isNull();
  // Null against a value gives -1, a value against null gives 1, and two nulls give 0, before the
  // kind is looked at.
  if (lLeftNull || lRightNull)
    return lLeftNull == lRightNull ? 0 : (lLeftNull ? -1 : 1);
  switch (pKind)
  {
  case TFieldKind::fkInteger:
  case TFieldKind::fkMoney:
  {
    // Money compares like integers, because its cells hold whole cents.
    const qint64 lLeft = pLeft.toLongLong();
    const qint64 lRight = pRight.toLongLong();
    return lLeft < lRight ? -1 : (lLeft > lRight ? 1 : 0);
  }
  case TFieldKind::fkDateTime:
  {
    const QDateTime lLeft = pLeft.toDateTime();
    const QDateTime lRight = pRight.toDateTime();
    return lLeft < lRight ? -1 : (lLeft > lRight ? 1 : 0);
  }
  case TFieldKind::fkText:
    break;
  }
  // Text, and any kind not handled above, compares ignoring case, and the result is reduced to -1,
  // 0 or 1.
  const int lOrder = pLeft.toString().compare(pRight.toString(), Qt::CaseInsensitive);
  return lOrder < 0 ? -1 : (lOrder > 0 ? 1 : 0);
}

bool TDashboardFilter::operator==(const TDashboardFilter& pOther) const
{
  if (Combine != pOther.Combine || Conditions.size() != pOther.Conditions.size())
    return false;
  for (size_t i = 0; i < Conditions.size(); ++i)
  {
    const auto& lLeft = Conditions[i];
    const auto& lRight = pOther.Conditions[i];
    // Conditions must match pairwise and in order, so the same conditions in another order make
    // two filters differ.
    if (lLeft.Field != lRight.Field || lLeft.Operator != lRight.Operator || lLeft.Value != lRight.Value ||
        lLeft.Value2 != lRight.Value2)
      return false;
  }
  return true;
}

QString TDashboardFilter::Text(const TDashboardFields& pFields) const
{
  QStringList lParts;
  for (const auto& lCondition : Conditions)
  {
    const TDashboardField* lField = nullptr;
    // When several fields share the name, the last one wins. A name without a field shows as
    // itself and its values as text.
    for (const auto& lCandidate : pFields)
      if (lCandidate.Name == lCondition.Field)
        lField = &lCandidate;
    const TFieldKind lKind = lField ? lField->Kind : TFieldKind::fkText;
    QString lPart = (lField ? lField->Label : lCondition.Field) + u' ' +
                    QString::fromUtf8(Info(lCondition.Operator).Symbol);
    if (FilterOperatorTakesValue(lCondition.Operator))
      lPart += u' ' + DisplayText(lKind, lCondition.Value);
    if (lCondition.Operator == TFilterOperator::foBetween)
      lPart += QStringLiteral(" e ") + DisplayText(lKind, lCondition.Value2);
    lParts.append(lPart);
  }
  // The parts are joined with " E " for AND and " OU " for OR.
  return lParts.join(Combine == TFilterCombine::fcAnd ? QStringLiteral(" E ") : QStringLiteral(" OU "));
}

TDashboardFilter::TMatcher TDashboardFilter::Bind(const TDashboardDataSet& pDataSet) const
{
  TMatcher lMatcher;
  lMatcher.FCombine = Combine;
  // Conditions on unknown fields are dropped here, which is how they end up ignored. If all are
  // dropped, the matcher passes every row.
  for (const auto& lCondition : Conditions)
  {
    const int lColumn = pDataSet.FieldIndex(lCondition.Field);
    if (lColumn >= 0)
      lMatcher.FConditions.push_back({lColumn, pDataSet.Field(lColumn).Kind, lCondition});
  }
  return lMatcher;
}

bool TDashboardFilter::TMatcher::Matches(const TDashboardDataSet& pDataSet, int pRow) const
{
  if (FConditions.empty())
    return true;
  // AND stops at the first failing condition and OR at the first passing one. A finished loop
  // means all passed under AND and none under OR, so lAll is the answer in both cases.
  const bool lAll = FCombine == TFilterCombine::fcAnd;
  for (const auto& lBound : FConditions)
  {
    const bool lPassed = Test(lBound.Kind, lBound.Condition, pDataSet.Value(pRow, lBound.Column));
    if (lAll && !lPassed)
      return false;
    if (!lAll && lPassed)
      return true;
  }
  return lAll;
}

QString FilterOperatorName(TFilterOperator pOperator)
{
  return QString::fromLatin1(Info(pOperator).Name);
}

TFilterOperator FilterOperatorFromName(const QString& pName, bool* pOk)
{
  // Unknown names give foEqual, and *pOk is set to false.
  const TOperatorInfo* lInfo = FindByName(COperators, pName);
  if (pOk)
    *pOk = lInfo != nullptr;
  return lInfo ? lInfo->Operator : TFilterOperator::foEqual;
}

QString FilterOperatorCaption(TFilterOperator pOperator)
{
  return QString::fromUtf8(Info(pOperator).Caption);
}

bool FilterOperatorTakesValue(TFilterOperator pOperator)
{
  return pOperator != TFilterOperator::foBlank && pOperator != TFilterOperator::foNotBlank;
}

QString FilterValueToText(TFieldKind pKind, const QVariant& pValue)
{
  if (pValue.isNull())
    return QString();
  switch (pKind)
  {
  case TFieldKind::fkMoney:
    return TMoney::FromCents(pValue.toLongLong()).ToText();
  case TFieldKind::fkDateTime:
    return DateTimeToIsoText(pValue.toDateTime());
  case TFieldKind::fkInteger:
    return QString::number(pValue.toLongLong());
  case TFieldKind::fkText:
    break;
  }
  return pValue.toString();
}

QVariant FilterValueFromText(TFieldKind pKind, const QString& pText, bool* pOk)
{
  bool lOk = true;
  QVariant lValue;
  const QString lText = pText.trimmed();
  // Blank input gives null for every kind except text and still counts as success. Text keeps
  // pText untrimmed.
  if (lText.isEmpty() && pKind != TFieldKind::fkText)
    lValue = QVariant();
  else
    switch (pKind)
    {
    case TFieldKind::fkMoney:
    {
      // Either decimal mark is accepted; thousands separators are not.
      QString lNumber = lText;
      lNumber.replace(u',', u'.');
      const double lAmount = lNumber.toDouble(&lOk);
      // For example, "12,5" becomes 12.5 and then 1250 cents, while "1.234,50" turns into
      // "1.234.50", which fails to parse.
      lValue = lOk ? QVariant(qRound64(lAmount * 100.0)) : QVariant();
      break;
    }
    case TFieldKind::fkDateTime:
    {
      const QDateTime lDateTime = QDateTime::fromString(lText, Qt::ISODate);
      lOk = lDateTime.isValid();
      lValue = lOk ? QVariant(lDateTime) : QVariant();
      break;
    }
    case TFieldKind::fkInteger:
    {
      const qint64 lNumber = lText.toLongLong(&lOk);
      lValue = lOk ? QVariant(lNumber) : QVariant();
      break;
    }
    case TFieldKind::fkText:
      lValue = pText;
      break;
    }
  if (pOk)
    *pOk = lOk;
  return lValue;
}
