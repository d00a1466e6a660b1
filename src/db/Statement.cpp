/*
 * Runs a single SQL statement on a shared connection. Build stores the text and clears the
 * parameters, so Bind calls must come after it. AsIterator and AsString read through a
 * TIteratorDataSet, which opens a dataset at construction; Execute binds through BindNamed and a
 * prepared query, optionally inside its own transaction.
 */
#include "db/Statement.h"

#include "db/ConnectionAdapter.h"
#include "db/DatabaseException.h"
#include "db/SqlText.h"

#include <QSqlQuery>

namespace
{
class TIteratorDataSet final : public IIteratorDataSet
{
public:
  TIteratorDataSet(TConnectionAdapter& pConnection, const QString& pSql, const QVariantMap& pParams)
      : FDataSet(pConnection, QStringLiteral("Iterator"), pSql)
  {
    for (auto lParam = pParams.constBegin(); lParam != pParams.constEnd(); ++lParam)
      FDataSet.SetParam(lParam.key(), lParam.value());
    // The dataset opens in the constructor, so a failing SELECT raises from AsIterator or
    // AsString, not from the first HasNext.
    FDataSet.Open();
  }

  bool HasNext() override
  {
    if (FStarted)
      FDataSet.Next();
    else
    {
      FStarted = true;
      // The first call moves to First, not Next, so a "while (HasNext())" loop reads the first
      // row.
      FDataSet.First();
    }
    return !FDataSet.Eof();
  }
  bool IsEmpty() const override { return FDataSet.IsEmpty(); }
  int RecordCount() const override { return FDataSet.RecordCount(); }
  TField FieldByName(const QString& pFieldName) override { return FDataSet.FieldByName(pFieldName); }
  TDataSet& Fields() override { return FDataSet; }

private:
  TDataSet FDataSet;
  bool FStarted = false;
};
} // namespace

TStatement& TStatement::Build(const QString& pSql)
{
  FSql = pSql;
  FParams.clear();
  return *this;
}

TStatement& TStatement::Bind(const QString& pName, const QVariant& pValue)
{
  FParams.insert(pName, pValue);
  return *this;
}

TIteratorDataSetPtr TStatement::AsIterator()
{
  return std::make_unique<TIteratorDataSet>(FConnection, FSql, FParams);
}

QString TStatement::AsString()
{
  TIteratorDataSet lIterator(FConnection, FSql, FParams);
  if (lIterator.IsEmpty() || lIterator.Fields().FieldCount() == 0)
    return QString();
  // Only column 0 of the first row is read; any other rows are ignored.
  return lIterator.Fields().Fields(0).AsString();
}

void TStatement::Execute(bool pAutoCommit)
{
  auto lRun = [this] {
    const TBoundSql lBound = BindNamed(FSql, FParams);
    auto lQuery = FConnection.NewPreparedQuery(lBound.Sql);
    for (const QVariant& lValue : lBound.Values)
      lQuery->addBindValue(lValue);
    if (!lQuery->exec())
      RaiseDatabaseError(lQuery->lastError());
  };
  if (!pAutoCommit)
  {
    lRun();
    return;
  }
  FConnection.StartTransaction();
  try
  {
    lRun();
    FConnection.Commit();
  }
  catch (...)
  {
    // The statement's failure is the one to report, not a failed rollback.
    try
    {
      // An EDatabaseError from the rollback is swallowed, so the rethrow below reports the
      // original failure.
      FConnection.Rollback();
    }
    catch (const EDatabaseError&)
    {
    }
    throw;
  }
}
