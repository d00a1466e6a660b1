/*
 * Marks uploaded movement rows online in batches, and only while each row still holds the values
 * that were sent. Snapshot records the key and the compared values of the dataset's current row.
 * MarkOnline walks a range of those snapshots and splits it into chunks sized by RowsPerStatement.
 * Each chunk runs as one EXECUTE BLOCK, written by BlockSql and cached by StatementFor per row
 * count. AppendValues must give the parameters in exactly the order BlockSql declares them, and
 * FDefs, FFields and each snapshot's Values line up index by index.
 */
#include "db/OnlineMark.h"

#include "db/ConnectionAdapter.h"
#include "db/firebird/SyncTransaction.h"

#include <QDateTime>

namespace
{
// What one statement's values may take: the engine's message has a limit of
// 64 KB, and texts arrive in UTF-8 (up to four bytes a character).
constexpr qsizetype CMessageBudget = 48 * 1024;
// A ceiling on rows per block, whatever the byte budget would allow; RowsPerStatement never
// returns more.
constexpr qsizetype CMaxRowsPerStatement = 100;

// Gives the declared type of one block parameter; every integer kind becomes BIGINT, so one type
// serves them all. Memo and blob columns fall through to the exception, so a marker cannot compare
// them.
QString ParameterType(const TFieldDef& pDef)
{
  switch (pDef.Type)
  {
  case TFieldType::ftSmallInt:
  case TFieldType::ftInteger:
  case TFieldType::ftLargeInt:
    return QStringLiteral("BIGINT");
  case TFieldType::ftMoney:
    return QStringLiteral("NUMERIC(18,2)");
  case TFieldType::ftFloat:
    return QStringLiteral("DOUBLE PRECISION");
  case TFieldType::ftString:
    // qMax keeps a zero-sized text from becoming VARCHAR(0); OCTETS makes the parameter raw bytes,
    // to match the CAST of the column that BlockSql writes for this type.
    return QStringLiteral("VARCHAR(%1) CHARACTER SET OCTETS").arg(qMax(pDef.Size, 1));
  case TFieldType::ftFixedChar:
    return QStringLiteral("VARCHAR(%1) CHARACTER SET WIN1252").arg(qMax(pDef.Size, 1));
  case TFieldType::ftDate:
    return QStringLiteral("DATE");
  case TFieldType::ftTime:
    return QStringLiteral("TIME");
  case TFieldType::ftDateTime:
    return QStringLiteral("TIMESTAMP");
  case TFieldType::ftMemo:
  case TFieldType::ftBlob:
    break;
  }
  throw EDatabaseError(
      QStringLiteral("A coluna %1 não pode ser conferida na marcação").arg(pDef.FieldName()));
}

// Counts the message bytes one parameter takes: a text is a two-byte length plus four bytes a
// character, so size 100 gives 402. Every other type counts as 8.
qsizetype ParameterBytes(const TFieldDef& pDef)
{
  if (pDef.Type == TFieldType::ftString || pDef.Type == TFieldType::ftFixedChar)
    return 2 + 4 * qMax(pDef.Size, 1);
  return 8;
}
} // namespace

TOnlineMarker::TOnlineMarker(TDataSet& pRows, const QString& pTable, const QString& pKeyField,
                             const QString& pOnlineField, const QStringList& pFields)
    : FRows(pRows), FTable(pTable), FKeyField(pKeyField), FOnlineField(pOnlineField), FFields(pFields)
{
  // Filled in FFields order, so index c names the same column in FDefs, in FFields and in each
  // snapshot's Values.
  for (const QString& lField : FFields)
    FDefs.append(FRows.FieldByName(lField).Def());
}

TOnlineMarker::~TOnlineMarker() = default;

void TOnlineMarker::Snapshot()
{
  TSnapshot lSnapshot;
  // Reads the current row only; the caller moves the dataset and calls this once per row it sends.
  // The snapshot's position in FSnapshots is what MarkOnline's pFirst counts.
  lSnapshot.Key = FRows.FieldByName(FKeyField).Value();
  lSnapshot.Values.reserve(FFields.size());
  for (const QString& lField : FFields)
    lSnapshot.Values.append(FRows.FieldByName(lField).Value());
  FSnapshots.push_back(std::move(lSnapshot));
}

qsizetype TOnlineMarker::RowsPerStatement() const
{
  // Starts at 8 for the key's BIGINT; a date-time counts three times (value, low and high bound).
  // Example: a key, a text of size 100 and a date-time give 8 + 402 + 24 = 434 bytes, and 49152 /
  // 434 = 113 rows, capped at 100. A text of size 2000 alone gives 8010 bytes and 6 rows; qBound
  // keeps at least 1.
  qsizetype lBytes = 8;
  for (const TFieldDef& lDef : FDefs)
    lBytes += ParameterBytes(lDef) * (lDef.Type == TFieldType::ftDateTime ? 3 : 1);
  return qBound<qsizetype>(1, CMessageBudget / lBytes, CMaxRowsPerStatement);
}

// EXECUTE BLOCK marking pRows rows: each row's UPDATE says what the row must
// still hold; a row a terminal holds raises a lock conflict, which its own
// BEGIN ... END takes (the row stays offline) without ending the block.
QString TOnlineMarker::BlockSql(qsizetype pRows) const
{
  QStringList lParameters;
  QString lBody;
  for (qsizetype r = 0; r < pRows; ++r)
  {
    lParameters.append(QStringLiteral("K%1 BIGINT = ?").arg(r));
    // The ONLINE = 0 test stops a row that is already marked from being updated again and counted
    // twice in N.
    QString lWhere = QStringLiteral("%1 = :K%2 AND %3 = 0").arg(FKeyField).arg(r).arg(FOnlineField);
    for (qsizetype c = 0; c < FDefs.size(); ++c)
    {
      const QString lName = QStringLiteral("V%1_%2").arg(r).arg(c);
      const QString lType = ParameterType(FDefs.at(c));
      lParameters.append(QStringLiteral("%1 %2 = ?").arg(lName, lType));
      // A date-time is read to the millisecond while the column may hold a
      // finer fraction: the value read stands for that whole millisecond.
      if (FDefs.at(c).Type == TFieldType::ftDateTime)
      {
        lParameters.append(QStringLiteral("%1L %2 = ?").arg(lName, lType));
        lParameters.append(QStringLiteral("%1H %2 = ?").arg(lName, lType));
        lWhere += QStringLiteral(" AND (%1 IS NOT DISTINCT FROM :%2 OR (%1 >= :%2L AND %1 < :%2H))")
                      .arg(FFields.at(c), lName);
      }
      // A text is compared as the bytes it holds, which the upload read and
      // sent whatever they are (BytesCast).
      else if (FDefs.at(c).Type == TFieldType::ftString)
        lWhere +=
            QStringLiteral(" AND CAST(%1 AS %2) IS NOT DISTINCT FROM :%3").arg(FFields.at(c), lType, lName);
      else
        lWhere += QStringLiteral(" AND %1 IS NOT DISTINCT FROM :%2").arg(FFields.at(c), lName);
    }
    // ROW_COUNT adds 1 when the row still matched and 0 when it changed. The handler's N = N
    // swallows the lock errors, so that row is skipped and the next BEGIN ... END still runs.
    lBody += QStringLiteral("  BEGIN\n    UPDATE %1 SET %2 = 1 WHERE %3;\n    N = N + ROW_COUNT;\n"
                            "    WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock, "
                            "GDSCODE lock_timeout DO\n      N = N;\n  END\n")
                 .arg(FTable, FOnlineField, lWhere);
  }
  // SUSPEND returns the single N that MarkOnline reads as the number of rows this block marked.
  return QStringLiteral("EXECUTE BLOCK (%1) RETURNS (N INTEGER) AS\nBEGIN\n  N = 0;\n%2  SUSPEND;\nEND")
      .arg(lParameters.join(QStringLiteral(", ")), lBody);
}

TSyncStatement& TOnlineMarker::StatementFor(TSyncTransaction& pTransaction, qsizetype pRows)
{
  // Kept for the marker's life per row count, so full chunks share one prepared block and only a
  // shorter last chunk needs another.
  std::unique_ptr<TSyncStatement>& lStatement = FStatements[pRows];
  if (!lStatement)
    lStatement = std::make_unique<TSyncStatement>(pTransaction, BlockSql(pRows));
  return *lStatement;
}

void TOnlineMarker::AppendValues(QVariantList& pValues, const TSnapshot& pSnapshot) const
{
  // Order per row: the key, then each column's value, plus the low and high bounds for a
  // date-time, as BlockSql declares them.
  pValues.append(pSnapshot.Key);
  for (qsizetype c = 0; c < FDefs.size(); ++c)
  {
    const QVariant& lValue = pSnapshot.Values.at(c);
    pValues.append(lValue);
    if (FDefs.at(c).Type != TFieldType::ftDateTime)
      continue;
    pValues.append(lValue);
    // Example: a value read as 10:00:00.123 gives bounds 10:00:00.123 and 10:00:00.124, so a
    // stored 10:00:00.1237 still matches. A NULL gets NULL bounds and is matched by IS NOT
    // DISTINCT FROM alone.
    pValues.append(lValue.isNull() ? QVariant() : QVariant(lValue.toDateTime().addMSecs(1)));
  }
}

qint64 TOnlineMarker::MarkOnline(qsizetype pFirst, qsizetype pCount)
{
  // One transaction covers every chunk of this call; Commit is reached only when every statement
  // succeeded.
  TSyncTransaction lTransaction(FRows.Connection());
  const qsizetype lPerStatement = RowsPerStatement();
  qint64 lMarked = 0;
  // Example: pFirst 10, pCount 250 and 100 rows per statement give chunks of 100 at 10 and at 110
  // and of 50 at 210, so two cached statements. pCount 0 runs no statement.
  for (qsizetype lAt = pFirst; lAt < pFirst + pCount; lAt += lPerStatement)
  {
    const qsizetype lRows = qMin(lPerStatement, pFirst + pCount - lAt);
    QVariantList lValues;
    for (qsizetype r = lAt; r < lAt + lRows; ++r)
      AppendValues(lValues, FSnapshots.at(size_t(r)));
    lMarked += StatementFor(lTransaction, lRows).Execute(lTransaction, lValues).value(0).toLongLong();
  }
  lTransaction.Commit();
  return lMarked;
}
