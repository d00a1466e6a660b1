#pragma once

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
  virtual void Download(qint64 pEventoId);
  void Save(const QList<TVendaDTO>& pObjList);
  // Stores one sale keyed by its bar code, offline; a ticket already checked
  // in locally is left untouched.
  void Save(const TVendaDTO& pObj);

  // Sends the event's offline sales in one request and marks them online.
  // Failures propagate unchanged, leaving every row offline.
  virtual void Upload(qint64 pEventoId);
};
