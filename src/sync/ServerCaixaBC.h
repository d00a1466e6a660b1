#pragma once

#include "db/ServerCaixaDAO.h"
#include "sync/BaseBC.h"
#include "web/dto/CaixaDTO.h"

#include <QList>

// Uploads the cash movements the points of sale recorded offline.
class TServerCaixaBC final : public TServerBaseBC<TServerCaixaDAO>
{
public:
  using TServerBaseBC::TServerBaseBC;
  TServerCaixaBC() = default;

  QString ClassName() const override { return QStringLiteral("TServerCaixaBC"); }

  // Appends cash movements, offline, with CAX_DTHR parsed from dtHr.
  void Save(const TCaixaDTO& pObj);
  void Save(const QList<TCaixaDTO>& pObjList);

  // Sends the event's offline cash movements in one request and marks them
  // online. Failures propagate unchanged, leaving every row offline.
  virtual void Upload(qint64 pEventoId);
};
