#pragma once

#include "db/DataSet.h"

#include <QList>
#include <QString>

// The frame of every upload, over a dataset the caller opened on the offline
// rows of one event: nothing is sent when there is no row; otherwise one
// object per row, from the first to the last, goes to the web system in one
// request, and only when the web system accepted the list is every row marked
// online, each row committed on its own as it is posted. A rejected list
// changes no row, so the next upload sends it again.
template <typename TDTO, typename FBuild, typename FSend>
void UploadOfflineRows(TDataSet& pRows, const QString& pOnlineField, FBuild&& pBuild, FSend&& pSend)
{
  if (pRows.IsEmpty())
    return;
  QList<TDTO> lList;
  lList.reserve(pRows.RecordCount());
  for (pRows.First(); !pRows.Eof(); pRows.Next())
    lList.append(pBuild(pRows));
  pSend(lList);
  const TField lOnline = pRows.FieldByName(pOnlineField);
  for (pRows.First(); !pRows.Eof(); pRows.Next())
  {
    pRows.Edit();
    lOnline.SetAsInteger(1);
    pRows.Post();
  }
}
