#pragma once

#include "common/Progress.h"
#include "db/ServerVendaDAO.h"
#include "db/VendaDownloadWriter.h"
#include "sync/BaseBC.h"
#include "sync/UploadFrame.h"
#include "web/dto/VendaDTO.h"

#include <QList>

VADU_DECLARE_EXCEPTION(EServerVendaBCException, EServerBaseBCException)

// What a sales download did with the sales it received.
struct TVendaDownloadCount
{
  qint64 Stored = 0;
  qint64 Unchanged = 0;
  qint64 Kept = 0;
  qint64 Busy = 0;

  void Add(TVendaGravacao pGravacao);
  qint64 Total() const { return Stored + Unchanged + Kept + Busy; }
  TVendaDownloadCount& operator+=(const TVendaDownloadCount& pOther);
};

// Downloads the ticket sales the web system holds for an event, so the gates
// can check tickets in against them, and uploads the event's offline sales.
class TServerVendaBC final : public TServerBaseBC<TServerVendaDAO>
{
public:
  using TServerBaseBC::TServerBaseBC;
  TServerVendaBC() = default;

  QString ClassName() const override { return QStringLiteral("TServerVendaBC"); }

  // Stores the event's sales as the web system holds them (TVendaDownloadWriter)
  // while they arrive, committed in parts of 1,000: each sale is either as it
  // was or as the web system sent it, and the answer is never held whole.
  // Failures of the web call before any sale was stored propagate unchanged
  // (no sale on the web system is EVaduWebContentNotFound); a sale without bar
  // code stores nothing of its part; any failure rolls back the part under
  // way and, once a part was stored, raises EServerVendaBCException with its
  // message and how many sales were stored (the next download completes the
  // rest). A cancel between blocks of sales rolls the part back and passes on
  // as EOperacaoCancelada.
  virtual void Download(qint64 pEventoId, const TProgress* pProgress = nullptr);
  TVendaDownloadCount Save(const QList<TVendaDTO>& pObjList, const TProgress* pProgress = nullptr);
  // Stores one sale keyed by its bar code; does nothing for an empty object.
  void Save(const TVendaDTO& pObj);

  // Sends the event's offline sales
  // in lists of at most Web.UploadBatchSize rows (UploadOfflineRows), each
  // accepted list marked online where its rows are unchanged. A failure keeps
  // the accepted lists online and the rest offline; progress "i de n" and a
  // cancel between lists go through pProgress.
  virtual void Upload(qint64 pEventoId, const TProgress* pProgress = nullptr);
  // The columns the sales upload sends, in the web object's order.
  static const TUploadKind<TVendaDTO>& UploadKind();
};
