/*
 * Bridges the Qt Firebird driver and the Firebird client library. It turns described result
 * columns into field definitions, and describes a prepared query's columns through the statement
 * handle the driver exposes. It also creates or drops database files by building parameter buffers
 * by hand. No call keeps state. Engine failures become EDatabaseError carrying the status message,
 * except in DropDatabaseFile, which ignores them.
 */
#include "db/firebird/FirebirdApi.h"

#include "db/DatabaseException.h"
#include "db/FieldValue.h"
#include "db/firebird/FirebirdSqlda.h"
#include "db/firebird/FirebirdStatus.h"

#include <QSqlQuery>
#include <QSqlResult>
#include <QStringList>

#include <cstdlib>
#include <memory>

namespace
{
void AppendParameter(QByteArray& pDpb, char pTag, const QByteArray& pValue)
{
  // A parameter is a tag, one length byte and the value; values longer than 255 bytes are cut so
  // the length byte stays true.
  pDpb.append(pTag);
  pDpb.append(char(qMin<qsizetype>(pValue.size(), 255)));
  pDpb.append(pValue.left(255));
}

void AppendInteger(QByteArray& pDpb, char pTag, quint32 pValue)
{
  // An integer goes as tag, length 4, then four bytes lowest first, so 8192 is sent as 00 20 00
  // 00.
  pDpb.append(pTag);
  pDpb.append(char(4));
  for (int lByte = 0; lByte < 4; ++lByte)
    pDpb.append(char((pValue >> (8 * lByte)) & 0xFF));
}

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
    // Scaled integers are exact decimals: scale -2 (two decimals, as in NUMERIC(15,2)) becomes
    // ftMoney, and any other nonzero scale becomes ftFloat.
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
  // The low byte of a text subtype is its character set, and Length counts bytes. In UTF8, at 4
  // bytes a character, a Length of 400 gives 100 characters.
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
} // namespace

TColumnInfo ColumnOf(const XSQLVAR& pVar)
{
  TColumnInfo lColumn;
  lColumn.Alias = QString::fromUtf8(pVar.aliasname, pVar.aliasname_length);
  // The lowest bit of sqltype only marks a nullable column; clearing it leaves the plain type.
  lColumn.SqlType = pVar.sqltype & ~1;
  lColumn.SubType = pVar.sqlsubtype;
  lColumn.Scale = pVar.sqlscale;
  lColumn.Length = pVar.sqllen;
  return lColumn;
}

TFieldDef FieldOfColumn(const TColumnInfo& pColumn)
{
  TFieldDef lField;
  lField.Name = pColumn.Alias;
  lField.Type = TypeOfColumn(pColumn);
  // Memos and non-text fields get size 0.
  lField.Size = IsTextField(lField.Type) && lField.Type != TFieldType::ftMemo ? TextSize(pColumn) : 0;
  lField.Caption = pColumn.Alias;
  lField.Flags = TFieldFlags::None;
  return lField;
}

QList<TColumnInfo> DescribeColumns(const QSqlQuery& pQuery)
{
  const QVariant lHandle = pQuery.result() ? pQuery.result()->handle() : QVariant();
  if (!lHandle.isValid())
    throw EDatabaseError(QStringLiteral("The statement has no handle"));
  isc_stmt_handle lStatement = lHandle.value<isc_stmt_handle>();
  ISC_STATUS_ARRAY lStatus;
  // Describes into 16 slots first. When the engine reports more columns (sqld) than slots (sqln),
  // it describes again into an area of exactly that size; 20 columns, for example, force a second
  // call with 20 slots.
  TSqldaPtr lSqlda = NewSqlda(16);
  isc_dsql_describe(lStatus, &lStatement, SQL_DIALECT_V6, lSqlda.get());
  if (!FirebirdFailed(lStatus) && lSqlda->sqld > lSqlda->sqln)
  {
    lSqlda = NewSqlda(lSqlda->sqld);
    isc_dsql_describe(lStatus, &lStatement, SQL_DIALECT_V6, lSqlda.get());
  }
  if (FirebirdFailed(lStatus))
    throw EDatabaseError(FirebirdStatusMessage(lStatus));
  QList<TColumnInfo> lColumns;
  for (int lIndex = 0; lIndex < lSqlda->sqld; ++lIndex)
    lColumns.append(ColumnOf(lSqlda->sqlvar[lIndex]));
  return lColumns;
}

bool IsRawText(const TColumnInfo& pColumn)
{
  return (pColumn.SqlType == SQL_VARYING || pColumn.SqlType == SQL_TEXT) && (pColumn.SubType & 0xFF) == 0;
}

void CreateDatabaseFile(const QString& pPath, const QString& pUser, const QString& pPassword,
                        const QStringList& pStatements, bool pForcedWrites)
{
  QByteArray lDpb;
  lDpb.append(char(isc_dpb_version1));
  AppendParameter(lDpb, isc_dpb_user_name, pUser.toUtf8());
  AppendParameter(lDpb, isc_dpb_password, pPassword.toUtf8());
  // Page size 8192, dialect 3 and character set NONE are fixed; only forced writes follow
  // pForcedWrites.
  AppendInteger(lDpb, isc_dpb_page_size, 8192);
  AppendInteger(lDpb, isc_dpb_sql_dialect, 3);
  AppendParameter(lDpb, isc_dpb_set_db_charset, QByteArrayLiteral("NONE"));
  AppendInteger(lDpb, isc_dpb_force_write, pForcedWrites ? 1 : 0);

  // The path goes to the engine as an argument, never inside SQL text.
  const QByteArray lPath = pPath.toLocal8Bit();
  ISC_STATUS_ARRAY lStatus;
  isc_db_handle lDatabase = 0;
  isc_create_database(lStatus, short(lPath.size()), lPath.constData(), &lDatabase, short(lDpb.size()),
                      lDpb.constData(), 0);
  if (FirebirdFailed(lStatus))
    throw EDatabaseError(FirebirdStatusMessage(lStatus));

  QString lFailure;
  for (const QString& lStatement : pStatements)
  {
    isc_tr_handle lTransaction = 0;
    // Each statement runs and commits in its own transaction, so later statements see what earlier
    // ones committed.
    isc_start_transaction(lStatus, &lTransaction, 1, &lDatabase, 0, nullptr);
    if (!FirebirdFailed(lStatus))
    {
      const QByteArray lText = lStatement.toUtf8();
      isc_dsql_execute_immediate(lStatus, &lDatabase, &lTransaction, 0, lText.constData(), SQL_DIALECT_V6,
                                 nullptr);
      if (FirebirdFailed(lStatus))
      {
        // The message is taken before the rollback reuses lStatus, so the statement's own error is
        // the one raised.
        lFailure = FirebirdStatusMessage(lStatus);
        isc_rollback_transaction(lStatus, &lTransaction);
      }
      else
      {
        isc_commit_transaction(lStatus, &lTransaction);
        if (FirebirdFailed(lStatus))
          lFailure = FirebirdStatusMessage(lStatus);
      }
    }
    else
      lFailure = FirebirdStatusMessage(lStatus);
    // The first failure ends the loop, and later statements never run.
    if (!lFailure.isEmpty())
      break;
  }
  if (!lFailure.isEmpty())
  {
    // The half-made file is dropped, and if the drop fails the handle is at least detached. Either
    // way, the first failure is raised rather than the drop's.
    isc_drop_database(lStatus, &lDatabase);
    if (FirebirdFailed(lStatus))
      isc_detach_database(lStatus, &lDatabase);
    throw EDatabaseError(lFailure);
  }
  isc_detach_database(lStatus, &lDatabase);
  if (FirebirdFailed(lStatus))
    throw EDatabaseError(FirebirdStatusMessage(lStatus));
}

void DropDatabaseFile(const QString& pDatabase, const QString& pUser, const QString& pPassword)
{
  QByteArray lDpb;
  lDpb.append(char(isc_dpb_version1));
  AppendParameter(lDpb, isc_dpb_user_name, pUser.toUtf8());
  AppendParameter(lDpb, isc_dpb_password, pPassword.toUtf8());
  const QByteArray lPath = pDatabase.toLocal8Bit();
  ISC_STATUS_ARRAY lStatus;
  isc_db_handle lDatabase = 0;
  isc_attach_database(lStatus, short(lPath.size()), lPath.constData(), &lDatabase, short(lDpb.size()),
                      lDpb.constData());
  // An attach that fails, whether the file is missing or refused, ends quietly.
  if (FirebirdFailed(lStatus))
    return;
  isc_drop_database(lStatus, &lDatabase);
  // A drop that fails, for instance because another attachment holds the database, still releases
  // this attachment.
  if (FirebirdFailed(lStatus))
    isc_detach_database(lStatus, &lDatabase);
}
