#pragma once

#include "common/Progress.h"
#include "db/ServerVendaDAO.h"
#include "sync/BaseBC.h"
#include "web/dto/VendaDTO.h"

#include <QList>

VADU_DECLARE_EXCEPTION(EServerVendaBCException, EServerBaseBCException)

// Downloads the ticket sales the web system holds for an event, so the gates
// can check tickets in against them, and uploads the event's offline sales.
class TServerVendaBC final : public TServerBaseBC<TServerVendaDAO>
{
public:
  using TServerBaseBC::TServerBaseBC;
  TServerVendaBC() = default;

  QString ClassName() const override { return QStringLiteral("TServerVendaBC"); }

  // Stores the event's sales in one transaction. Failures of the web call
  // propagate unchanged (no sale on the web system is EVaduWebContentNotFound);
  // a failure while saving rolls everything back and raises
  // EServerVendaBCException with its message.
  virtual void Download(qint64 pEventoId, const TProgress* pProgress = nullptr);
  void Save(const QList<TVendaDTO>& pObjList, const TProgress* pProgress = nullptr);
  // Stores one sale keyed by its bar code, offline; a ticket already checked
  // in locally is left untouched.
  void Save(const TVendaDTO& pObj);

  // Sends the event's offline sales
  // in lists of at most Web.UploadBatchSize rows (UploadOfflineRows), each
  // accepted list marked online where its rows are unchanged. A failure keeps
  // the accepted lists online and the rest offline; progress "i de n" and a
  // cancel between lists go through pProgress.
  virtual void Upload(qint64 pEventoId, const TProgress* pProgress = nullptr);
};
