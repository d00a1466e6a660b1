#pragma once

#include "db/DataSet.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class TConnectionAdapter;

// Walks the rows of a statement's result. The first HasNext stays on the first
// row, each later one moves on; false at the end. It owns its rows: nothing of
// the database stays open while it lives.
class IIteratorDataSet
{
public:
  virtual ~IIteratorDataSet() = default;
  virtual bool HasNext() = 0;
  virtual bool IsEmpty() const = 0;
  virtual int RecordCount() const = 0;
  virtual TField FieldByName(const QString& pFieldName) = 0;
  // The rows as a read-only dataset (field list, captions, random access).
  virtual TDataSet& Fields() = 0;
};

using TIteratorDataSetPtr = std::unique_ptr<IIteratorDataSet>;

// One SQL statement on the shared connection, given as text with ":NAME"
// parameters bound by Bind. Values from outside always go in as parameters;
// only whole numbers may be written into the text. Raises EDatabaseError with
// the engine's message on any failure. Short-lived: build, run, drop.
class TStatement
{
public:
  explicit TStatement(TConnectionAdapter& pConnection) : FConnection(pConnection) {}

  TStatement& Build(const QString& pSql);
  TStatement& Bind(const QString& pName, const QVariant& pValue);

  // Runs a SELECT and returns all its rows.
  TIteratorDataSetPtr AsIterator();
  // The first column of the first row as text; empty when there is no row.
  QString AsString();
  // Runs a command. With pAutoCommit it runs in a transaction of its own,
  // committed at once, rolled back (and the failure raised again) on failure;
  // without, it joins the caller's transaction, or commits at once when none.
  void Execute(bool pAutoCommit);

private:
  TConnectionAdapter& FConnection;
  QString FSql;
  QVariantMap FParams;
};
