#pragma once

#include "common/Conversions.h"
#include "common/Progress.h"
#include "db/DataSet.h"
#include "db/MovementTables.h"
#include "db/OnlineMark.h"
#include "sync/FieldValues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>

// One column the upload sends: the column as the dataset names it, how its
// value goes into the web object (Set) and how the object's value goes back
// into the column (Store).
template <typename TDTO> struct TSentColumn
{
  QString Field;
  std::function<void(TDTO&, const TField&)> Set;
  std::function<void(const TDTO&, const TField&)> Store;
};

template <typename TDTO> TSentColumn<TDTO> Sent(const QString& pField, qint64 TDTO::*pMember)
{
  return {pField, [pMember](TDTO& pDTO, const TField& pValue) { pDTO.*pMember = pValue.AsLargeInt(); },
          [pMember](const TDTO& pDTO, const TField& pValue) { pValue.SetAsLargeInt(pDTO.*pMember); }};
}

template <typename TDTO> TSentColumn<TDTO> Sent(const QString& pField, QString TDTO::*pMember)
{
  return {pField, [pMember](TDTO& pDTO, const TField& pValue) { pDTO.*pMember = pValue.AsString(); },
          [pMember](const TDTO& pDTO, const TField& pValue) { pValue.SetAsString(pDTO.*pMember); }};
}

template <typename TDTO> TSentColumn<TDTO> Sent(const QString& pField, TMoney TDTO::*pMember)
{
  return {pField, [pMember](TDTO& pDTO, const TField& pValue) { pDTO.*pMember = pValue.AsMoney(); },
          [pMember](const TDTO& pDTO, const TField& pValue) { pValue.SetAsMoney(pDTO.*pMember); }};
}

// A flag column: 1 is true.
template <typename TDTO> TSentColumn<TDTO> Sent(const QString& pField, bool TDTO::*pMember)
{
  return {pField, [pMember](TDTO& pDTO, const TField& pValue) { pDTO.*pMember = pValue.AsInteger() == 1; },
          [pMember](const TDTO& pDTO, const TField& pValue) { pValue.SetAsInteger(pDTO.*pMember ? 1 : 0); }};
}

// A date-time column, as the text "dd/mm/yyyy hh:mm:ss" (DateTimeFieldText);
// stored, the text is parsed (TextToDateTime).
template <typename TDTO> TSentColumn<TDTO> SentDateTime(const QString& pField, QString TDTO::*pMember)
{
  return {pField, [pMember](TDTO& pDTO, const TField& pValue) { pDTO.*pMember = DateTimeFieldText(pValue); },
          [pMember](const TDTO& pDTO, const TField& pValue) {
            pValue.SetAsDateTime(TextToDateTime(pDTO.*pMember));
          }};
}

// One kind of offline movement as the upload sends it: the step shown while it
// goes, its movement table (declared in db/MovementTables, which names its key,
// online flag and the columns the web system receives) and how each column
// sent goes into the web object. The table's own columns among them are
// exactly the ones its declaration sends (CheckSentColumns); the others are
// read from joined tables.
template <typename TDTO> struct TUploadKind
{
  QString Step;
  const TMovementTable& Table;
  QList<TSentColumn<TDTO>> Columns;

  QStringList Fields() const
  {
    QStringList lFields;
    for (const TSentColumn<TDTO>& lColumn : Columns)
      lFields.append(lColumn.Field);
    return lFields;
  }
};

template <typename TDTO> TDTO BuildDTO(const QList<TSentColumn<TDTO>>& pColumns, TDataSet& pRow)
{
  TDTO lDTO;
  for (const TSentColumn<TDTO>& lColumn : pColumns)
    lColumn.Set(lDTO, pRow.FieldByName(lColumn.Field));
  return lDTO;
}

// Puts pDTO's values into the current row of pRow (in insert or edit state):
// the kind's columns of its own table; those of joined tables are left.
template <typename TDTO> void StoreDTO(const TUploadKind<TDTO>& pKind, const TDTO& pDTO, TDataSet& pRow)
{
  const QStringList lOwn = pKind.Table.SentColumns();
  for (const TSentColumn<TDTO>& lColumn : pKind.Columns)
    if (lOwn.contains(lColumn.Field))
      lColumn.Store(pDTO, pRow.FieldByName(lColumn.Field));
}

// Most rows one request carries (Web.UploadBatchSize).
int UploadBatchSize();

// Raises EServerBaseBCException unless the columns of pTable among pFields (an
// upload kind's) are the ones the table's declaration sends: a column sent but not
// declared would go unwatched by the change capture and unchecked by the
// marking, a declared one not sent would never reach the web system.
void CheckSentColumns(const TMovementTable& pTable, const QStringList& pFields);

// The rows that uploads on this thread sent and the web system accepted but
// that stay offline (a terminal changed or held them meanwhile, so the marking
// left them for the next upload), counted while the tally lives; tallies nest,
// the innermost counts.
class TUploadTally
{
public:
  TUploadTally();
  ~TUploadTally();
  TUploadTally(const TUploadTally&) = delete;
  TUploadTally& operator=(const TUploadTally&) = delete;

  qint64 Unmarked() const { return FUnmarked; }
  // Counts pRows for the thread's innermost tally, if any.
  static void Add(qint64 pRows);

private:
  qint64 FUnmarked = 0;
  TUploadTally* FOuter;
};

// Called inside the catch block of a failed upload that had pMarked of pTotal
// rows marked online: with none marked the failure passes unchanged;
// otherwise it is raised again with how many rows reached the web system and
// how many remain offline (a cancel stays EOperacaoCancelada).
[[noreturn]] void RaiseUploadFailure(qint64 pMarked, qint64 pTotal);

// The frame of every upload, over a dataset the caller opened on the offline
// rows of one event: nothing is sent when there is no row; otherwise one object
// per row, from the first to the last, goes to the web system in lists of at
// most UploadBatchSize() rows. Each accepted list is marked online at once, in
// one transaction, row by row only where the row still holds what was sent and
// no terminal holds it. A rejected list changes no row and ends the upload; the
// lists accepted before it stay online. A cancel is honoured before each list.
// The accepted rows the marking left offline go to the thread's TUploadTally.
template <typename TDTO, typename FSend>
void UploadOfflineRows(TDataSet& pRows, const TUploadKind<TDTO>& pKind, FSend&& pSend,
                       const TProgress* pProgress)
{
  if (pRows.IsEmpty())
    return;
  CheckSentColumns(pKind.Table, pKind.Fields());
  TOnlineMarker lMarker(pRows, pKind.Table);
  QList<TDTO> lList;
  lList.reserve(pRows.RecordCount());
  for (pRows.First(); !pRows.Eof(); pRows.Next())
  {
    lList.append(BuildDTO(pKind.Columns, pRows));
    lMarker.Snapshot();
  }
  const qsizetype lTotal = lList.size();
  const qsizetype lBatch = UploadBatchSize();
  qsizetype lSent = 0;
  qint64 lMarked = 0;
  try
  {
    while (lSent < lTotal)
    {
      ReportProgress(pProgress, pKind.Step, lSent, lTotal);
      CheckCancelled(pProgress);
      const qsizetype lCount = std::min(lBatch, lTotal - lSent);
      pSend(lCount == lTotal ? lList : lList.mid(lSent, lCount));
      lSent += lCount;
      lMarked += lMarker.MarkOnline(lSent - lCount, lCount);
    }
  }
  catch (...)
  {
    RaiseUploadFailure(lMarked, lTotal);
  }
  TUploadTally::Add(lTotal - lMarked);
  ReportProgress(pProgress, pKind.Step, lTotal, lTotal);
}
