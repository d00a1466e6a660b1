#include "db/OnlineMark.h"

#include "db/ConnectionAdapter.h"
#include "db/SqlText.h"

#include <QSqlQuery>

TOnlineMarker::TOnlineMarker(TDataSet& pRows, const QString& pTable, const QString& pKeyField,
                             const QString& pOnlineField, const QStringList& pFields)
    : FRows(pRows), FTable(pTable), FKeyField(pKeyField), FOnlineField(pOnlineField), FFields(pFields)
{
  for (const QString& lField : FFields)
    FTypes.append(FRows.FieldByName(lField).Def().Type);
}

void TOnlineMarker::Snapshot()
{
  TSnapshot lSnapshot;
  lSnapshot.Key = FRows.FieldByName(FKeyField).Value();
  lSnapshot.Values.reserve(FFields.size());
  for (const QString& lField : FFields)
    lSnapshot.Values.append(FRows.FieldByName(lField).Value());
  FSnapshots.push_back(std::move(lSnapshot));
}

QString TOnlineMarker::SqlFor(const TSnapshot& pSnapshot) const
{
  QString lSql =
      QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 = ? AND %2 = 0").arg(FTable, FOnlineField, FKeyField);
  for (qsizetype i = 0; i < FFields.size(); ++i)
  {
    const QString& lField = FFields.at(i);
    if (pSnapshot.Values.at(i).isNull())
      lSql += QStringLiteral(" AND %1 IS NULL").arg(lField);
    // A date-time is read to the millisecond while the column may hold a finer
    // fraction: the value read stands for that whole millisecond.
    else if (FTypes.at(i) == TFieldType::ftDateTime)
      lSql += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(lField);
    else
      lSql += QStringLiteral(" AND %1 = ?").arg(lField);
  }
  return lSql;
}

qint64 TOnlineMarker::MarkOnline(qsizetype pFirst, qsizetype pCount)
{
  TConnectionAdapter& lConnection = FRows.Connection();
  qint64 lMarked = 0;
  lConnection.StartTransaction();
  try
  {
    for (qsizetype lIndex = pFirst; lIndex < pFirst + pCount; ++lIndex)
    {
      const TSnapshot& lSnapshot = FSnapshots.at(size_t(lIndex));
      const std::shared_ptr<QSqlQuery> lQuery = lConnection.PreparedQuery(SqlFor(lSnapshot));
      int lMarker = 0;
      lQuery->bindValue(lMarker++, lSnapshot.Key);
      for (qsizetype i = 0; i < FFields.size(); ++i)
      {
        const QVariant& lValue = lSnapshot.Values.at(i);
        if (lValue.isNull())
          continue;
        lQuery->bindValue(lMarker++, lValue);
        if (FTypes.at(i) == TFieldType::ftDateTime)
          lQuery->bindValue(lMarker++, lValue.toDateTime().addMSecs(1));
      }
      if (!lQuery->exec())
        RaiseDatabaseError(lQuery->lastError());
      lMarked += lQuery->numRowsAffected();
    }
    lConnection.Commit();
  }
  catch (...)
  {
    try
    {
      if (lConnection.InTransaction())
        lConnection.Rollback();
    }
    catch (...)
    {
      // The failure that stopped the marking is the one to report.
    }
    throw;
  }
  return lMarked;
}
