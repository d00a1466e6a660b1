/*
 * Prepares a free SELECT and builds field definitions from its described result columns. When any
 * column is raw text, it prepares the statement again inside a derived table that casts those
 * columns. The fields are handed back only once the final statement has prepared.
 */
#include "db/FreeStatement.h"

#include "db/ConnectionAdapter.h"
#include "db/DatabaseException.h"
#include "db/firebird/FirebirdApi.h"
#include "db/SqlText.h"

#include <QSqlQuery>

namespace
{
// Doubles embedded quotes for a quoted identifier: a"b becomes "a""b".
QString QuotedName(const QString& pName)
{
  QString lName = pName;
  return u'"' + lName.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

std::unique_ptr<QSqlQuery> PrepareFreeStatement(TConnectionAdapter& pConnection, const QString& pSql,
                                                QList<TFieldDef>& pFields)
{
  std::unique_ptr<QSqlQuery> lQuery = pConnection.NewPreparedQuery(pSql);
  const QList<TColumnInfo> lColumns = DescribeColumns(*lQuery);
  QList<TFieldDef> lFields;
  QStringList lItems;
  bool lWrap = false;
  for (qsizetype lIndex = 0; lIndex < lColumns.size(); ++lIndex)
  {
    const TColumnInfo& lColumn = lColumns.at(lIndex);
    lFields.append(FieldOfColumn(lColumn));
    // Inner names C1, C2 and so on match the column list the derived table VADU_Q gets below.
    const QString lInner = QStringLiteral("VADU_Q.C%1").arg(lIndex + 1);
    if (IsRawText(lColumn))
    {
      lWrap = true;
      // Each column keeps its alias, so the wrapped result carries the same names as the original.
      lItems.append(Win1252Cast(lInner, lColumn.Length) + QStringLiteral(" AS ") + QuotedName(lColumn.Alias));
    }
    else
      lItems.append(lInner + QStringLiteral(" AS ") + QuotedName(lColumn.Alias));
  }
  if (lWrap)
  {
    // Text of character set NONE would reach the driver as raw bytes it
    // takes for UTF-8; reading the statement through a derived table lets
    // the engine convert those columns from Windows-1252 instead.
    QStringList lNames;
    for (qsizetype lIndex = 1; lIndex <= lColumns.size(); ++lIndex)
      lNames.append(QStringLiteral("C%1").arg(lIndex));
    lQuery = pConnection.NewPreparedQuery(QStringLiteral("SELECT ") + lItems.join(QStringLiteral(", ")) +
                                          QStringLiteral(" FROM (") + pSql + QStringLiteral(") VADU_Q (") +
                                          lNames.join(QStringLiteral(", ")) + QStringLiteral(")"));
  }
  // Assigned only here, after any second preparation, so a refusal from either prepare leaves
  // pFields untouched.
  pFields = lFields;
  return lQuery;
}

void RaiseReadOnlyDataSet(const QString& pDataSetName)
{
  throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(pDataSetName));
}
