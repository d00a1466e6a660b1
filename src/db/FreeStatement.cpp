#include "db/FreeStatement.h"

#include "db/ConnectionAdapter.h"
#include "db/DatabaseException.h"
#include "db/FieldValue.h"
#include "db/FirebirdApi.h"
#include "db/SqlText.h"

#include <QSqlQuery>

#include <ibase.h>

namespace
{
TFieldType TypeOfColumn(const TColumnInfo& pColumn)
{
  switch (pColumn.SqlType)
  {
  case SQL_VARYING:
    return TFieldType::ftString;
  case SQL_TEXT:
    return TFieldType::ftFixedChar;
  case SQL_SHORT:
  case SQL_LONG:
  case SQL_INT64:
    if (pColumn.Scale == 0)
      return pColumn.SqlType == SQL_SHORT  ? TFieldType::ftSmallInt
             : pColumn.SqlType == SQL_LONG ? TFieldType::ftInteger
                                           : TFieldType::ftLargeInt;
    return pColumn.Scale == -2 ? TFieldType::ftMoney : TFieldType::ftFloat;
  case SQL_FLOAT:
  case SQL_DOUBLE:
  case SQL_D_FLOAT:
    return TFieldType::ftFloat;
  case SQL_TIMESTAMP:
    return TFieldType::ftDateTime;
  case SQL_TYPE_DATE:
    return TFieldType::ftDate;
  case SQL_TYPE_TIME:
    return TFieldType::ftTime;
  case SQL_BLOB:
    return pColumn.SubType == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
  case SQL_BOOLEAN:
    return TFieldType::ftSmallInt;
  default:
    return TFieldType::ftString;
  }
}

int TextSize(const TColumnInfo& pColumn)
{
  switch (pColumn.SubType & 0xFF)
  {
  case 4: // UTF8
    return pColumn.Length / 4;
  case 3: // UNICODE_FSS
    return pColumn.Length / 3;
  default:
    return pColumn.Length;
  }
}

QString QuotedName(const QString& pName)
{
  QString lName = pName;
  return u'"' + lName.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

TFieldDef FieldOfColumn(const TColumnInfo& pColumn)
{
  TFieldDef lField;
  lField.Name = pColumn.Alias;
  lField.Type = TypeOfColumn(pColumn);
  lField.Size = IsTextField(lField.Type) && lField.Type != TFieldType::ftMemo ? TextSize(pColumn) : 0;
  lField.Caption = pColumn.Alias;
  lField.Flags = TFieldFlags::None;
  return lField;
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
    const QString lInner = QStringLiteral("VADU_Q.C%1").arg(lIndex + 1);
    if (IsRawText(lColumn))
    {
      lWrap = true;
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
  pFields = lFields;
  return lQuery;
}

void RaiseReadOnlyDataSet(const QString& pDataSetName)
{
  throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(pDataSetName));
}
