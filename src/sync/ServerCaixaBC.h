#pragma once

#include "common/Progress.h"
#include "db/ServerCaixaDAO.h"
#include "sync/BaseBC.h"
#include "sync/UploadFrame.h"
#include "web/dto/CaixaDTO.h"

#include <QList>

// Uploads the cash movements the points of sale recorded offline.
class TServerCaixaBC final : public TServerBaseBC<TServerCaixaDAO>
{
public:
  using TServerBaseBC::TServerBaseBC;
  TServerCaixaBC() = default;

  QString ClassName() const override { return QStringLiteral("TServerCaixaBC"); }

  // Sends the event's offline cash movements
  // in lists of at most Web.UploadBatchSize rows (UploadOfflineRows), each
  // accepted list marked online where its rows are unchanged. A failure keeps
  // the accepted lists online and the rest offline; progress "i de n" and a
  // cancel between lists go through pProgress.
  virtual void Upload(qint64 pEventoId, const TProgress* pProgress = nullptr);
  static const TUploadKind<TCaixaDTO>& UploadKind();
};
