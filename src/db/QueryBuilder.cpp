/*
 * Rebuilds a dataset's SQL from the text it held when the builder was made, plus one condition.
 * AddCondition does the text splicing that Build relies on.
 */
#include "db/QueryBuilder.h"

#include "db/DataSet.h"
#include "db/SqlText.h"

TQueryBuilder::TQueryBuilder(TDataSet& pDataSet) : FDataSet(pDataSet), FOriginalSql(pDataSet.SQL()) {}

TQueryBuilder& TQueryBuilder::Restore()
{
  // Closing first keeps the dataset from staying open on a result that no longer matches its text.
  FDataSet.Close();
  FDataSet.SetSQL(FOriginalSql);
  return *this;
}

TQueryBuilder& TQueryBuilder::Build(const QString& pWhere, const QVariantMap& pParams)
{
  FDataSet.Close();
  FDataSet.SetSQL(AddCondition(FOriginalSql, pWhere));
  for (auto lParam = pParams.constBegin(); lParam != pParams.constEnd(); ++lParam)
    FDataSet.SetParam(lParam.key(), lParam.value());
  return *this;
}

void TQueryBuilder::Activate()
{
  FDataSet.Open();
}

// Example: "SELECT * FROM T WHERE A = 1 ORDER BY B" with "C = :X" gives "SELECT * FROM T WHERE (A
// = 1) AND (C = :X) ORDER BY B". The parentheses keep an OR in either part from spreading. Without
// a WHERE the result is "SELECT * FROM T WHERE C = :X".
QString AddCondition(const QString& pSql, const QString& pCondition)
{
  qsizetype lEnd = pSql.size();
  for (const QString& lKeyword : {QStringLiteral("GROUP"), QStringLiteral("ORDER")})
  {
    // The earlier of GROUP and ORDER ends the part that can hold the WHERE; a WHERE found after it
    // is ignored.
    const qsizetype lAt = FindTopLevelKeyword(pSql, lKeyword);
    if (lAt >= 0 && lAt < lEnd)
      lEnd = lAt;
  }
  const qsizetype lWhere = FindTopLevelKeyword(pSql, QStringLiteral("WHERE"));
  QString lHead = pSql.left(lEnd);
  while (lHead.endsWith(u' ') || lHead.endsWith(u'\n'))
    lHead.chop(1);
  const QString lTail = lEnd < pSql.size() ? u' ' + pSql.mid(lEnd) : QString();
  if (lWhere >= 0 && lWhere < lEnd)
  {
    // Skips the five letters of WHERE.
    const QString lExisting = lHead.mid(lWhere + 5).trimmed();
    return lHead.left(lWhere) + QStringLiteral("WHERE (") + lExisting + QStringLiteral(") AND (") +
           pCondition + u')' + lTail;
  }
  return lHead + QStringLiteral(" WHERE ") + pCondition + lTail;
}
