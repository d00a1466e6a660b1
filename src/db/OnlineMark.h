#pragma once

#include "db/DataSet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

class TSyncStatement;
class TSyncTransaction;
struct TMovementTable;

// Marks uploaded movement rows online only while they still hold what was sent.
//
// The sales equipment keeps writing the same rows (a gate checks a ticket in,
// reads a quantity, closes a cash session) while an upload is on its way. So
// the upload takes a snapshot of each row it sends, and the marking says in its
// WHERE clause what it expects the row to hold: a row changed meanwhile keeps
// its online flag 0 and goes with the next upload. A row a terminal holds at
// that moment (an open transaction) is treated the same way: it stays offline
// and the marking neither waits for it nor fails. The rows of one call are
// marked in one transaction of the synchronisation's own (read committed, no
// wait), many rows per statement; a failure rolls it back, leaving those rows
// offline, and raises EDatabaseError.
class TOnlineMarker
{
public:
  // pRows: rows of pTable, with its key and the columns it sends (the ones
  // its change capture watches) under their own names.
  TOnlineMarker(TDataSet& pRows, const TMovementTable& pTable);
  ~TOnlineMarker();

  // Keeps what the current row of the dataset holds now.
  void Snapshot();
  qsizetype Count() const { return qsizetype(FSnapshots.size()); }

  // Marks the snapshots [pFirst, pFirst + pCount) online; returns how many rows
  // were still unchanged, free, and so marked.
  qint64 MarkOnline(qsizetype pFirst, qsizetype pCount);

private:
  struct TSnapshot
  {
    QVariant Key;
    QVariantList Values;
  };

  qsizetype RowsPerStatement() const;
  QString BlockSql(qsizetype pRows) const;
  TSyncStatement& StatementFor(TSyncTransaction& pTransaction, qsizetype pRows);
  void AppendValues(QVariantList& pValues, const TSnapshot& pSnapshot) const;

  TDataSet& FRows;
  QString FTable;
  QString FKeyField;
  QString FOnlineField;
  QStringList FFields;
  QList<TFieldDef> FDefs;
  std::vector<TSnapshot> FSnapshots;
  std::map<qsizetype, std::unique_ptr<TSyncStatement>> FStatements;
};
