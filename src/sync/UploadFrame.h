#pragma once

#include "common/Progress.h"
#include "db/DataSet.h"
#include "db/OnlineMark.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

// One kind of offline movement as the upload sends it: the step shown while it
// goes, its table with key and online flag, and the columns of the table the
// web system receives (what the marking checks before it marks a row online).
struct TUploadKind
{
  QString Step;
  QString Table;
  QString KeyField;
  QString OnlineField;
  QStringList SentFields;
};

// Most rows one request carries (Web.UploadBatchSize).
int UploadBatchSize();

// Called inside the catch block of a failed upload that had pSent of pTotal
// rows accepted: with none accepted the failure passes unchanged; otherwise it
// is raised again with how many rows reached the web system and how many
// remain (a cancel stays EOperacaoCancelada).
[[noreturn]] void RaiseUploadFailure(qint64 pSent, qint64 pTotal);

// The frame of every upload, over a dataset the caller opened on the offline
// rows of one event: nothing is sent when there is no row; otherwise one object
// per row, from the first to the last, goes to the web system in lists of at
// most UploadBatchSize() rows. Each accepted list is marked online at once, in
// one transaction, row by row only where the row still holds what was sent. A
// rejected list changes no row and ends the upload; the lists accepted before
// it stay online. A cancel is honoured before each list.
template <typename TDTO, typename FBuild, typename FSend>
void UploadOfflineRows(TDataSet& pRows, const TUploadKind& pKind, FBuild&& pBuild, FSend&& pSend,
                       const TProgress* pProgress)
{
  if (pRows.IsEmpty())
    return;
  TOnlineMarker lMarker(pRows, pKind.Table, pKind.KeyField, pKind.OnlineField, pKind.SentFields);
  QList<TDTO> lList;
  lList.reserve(pRows.RecordCount());
  for (pRows.First(); !pRows.Eof(); pRows.Next())
  {
    lList.append(pBuild(pRows));
    lMarker.Snapshot();
  }
  const qsizetype lTotal = lList.size();
  const qsizetype lBatch = UploadBatchSize();
  qsizetype lSent = 0;
  try
  {
    while (lSent < lTotal)
    {
      ReportProgress(pProgress, pKind.Step, lSent, lTotal);
      CheckCancelled(pProgress);
      const qsizetype lCount = std::min(lBatch, lTotal - lSent);
      pSend(lCount == lTotal ? lList : lList.mid(lSent, lCount));
      lSent += lCount;
      lMarker.MarkOnline(lSent - lCount, lCount);
    }
  }
  catch (...)
  {
    RaiseUploadFailure(lSent, lTotal);
  }
  ReportProgress(pProgress, pKind.Step, lTotal, lTotal);
}
