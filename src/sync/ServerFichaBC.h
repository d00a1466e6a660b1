#pragma once

#include "common/Progress.h"
#include "db/ServerFichaDAO.h"
#include "sync/BaseBC.h"
#include "sync/UploadFrame.h"
#include "web/dto/FichaDTO.h"
#include "web/dto/FichaVendaDTO.h"

#include <QList>

// Writes the chips of a downloaded event with their print copies, and uploads
// the chip sales that the equipment recorded offline.
class TServerFichaBC final : public TServerBaseBC<TServerFichaDAO>
{
public:
  using TServerBaseBC::TServerBaseBC;
  TServerFichaBC() = default;

  QString ClassName() const override { return QStringLiteral("TServerFichaBC"); }

  // Upserts one chip of the event and replaces its print copies. A chip the web
  // system lists again is no longer excluded.
  void Save(const TFichaDTO& pObj, qint64 pEventoId);
  // Saves the chips of one event, then marks the event's chips that are not in
  // the list excluded; chips of other events are untouched.
  void Save(const QList<TFichaDTO>& pObjList, qint64 pEventoId);

  // Sends the event's offline chip sales
  // in lists of at most Web.UploadBatchSize rows (UploadOfflineRows), each
  // accepted list marked online where its rows are unchanged. A failure keeps
  // the accepted lists online and the rest offline; progress "i de n" and a
  // cancel between lists go through pProgress.
  virtual void Upload(qint64 pEventoId, const TProgress* pProgress = nullptr);
  static const TUploadKind<TFichaVendaDTO>& VendaUploadKind();
  // The chip sale on the current row of the DAO's Venda query, as it is sent.
  static TFichaVendaDTO VendaDTO(TDataSet& pRow);

private:
  // pNova: the chip is known not to be stored, so it is appended without a look-up.
  void Save(const TFichaDTO& pObj, qint64 pEventoId, bool pNova);
};
