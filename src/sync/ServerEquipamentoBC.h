#pragma once

#include "common/Progress.h"
#include "db/ServerEquipamentoDAO.h"
#include "sync/BaseBC.h"
#include "sync/UploadFrame.h"
#include "web/dto/EquipamentoCaixaDTO.h"
#include "web/dto/ServidorEquipamentoDTO.h"

// Not a server component exception: it derives from the general base.
VADU_DECLARE_EXCEPTION(EServerEquipamentoBCException, Exception)

// Writes the equipment attached to this server, uploads the equipment cash
// sessions recorded offline, and opens and closes the cash of the equipment
// row selected in its Equipamento dataset.
class TServerEquipamentoBC final : public TServerBaseBC<TServerEquipamentoDAO>
{
public:
  using TServerBaseBC::TServerBaseBC;
  TServerEquipamentoBC() = default;

  QString ClassName() const override { return QStringLiteral("TServerEquipamentoBC"); }

  // Upserts the entry's equipment by its id; nothing for an entry without
  // equipment or with an id that is not greater than 0.
  void Save(const TServidorEquipamentoDTO& pObj);

  // Sends the event's offline cash sessions
  // in lists of at most Web.UploadBatchSize rows (UploadOfflineRows), each
  // accepted list marked online where its rows are unchanged. A failure keeps
  // the accepted lists online and the rest offline; progress "i de n" and a
  // cancel between lists go through pProgress.
  virtual void Upload(qint64 pEventoId, const TProgress* pProgress = nullptr);
  static const TUploadKind<TEquipamentoCaixaDTO>& CaixaUploadKind();

  // The three cash operations raise EServerEquipamentoBCException "O
  // Equipamento não foi localizado!" when no equipment row is selected.
  // The id of the selected equipment's open cash session, 0 when none.
  qint64 GetCashId();
  // Marks the cash "Aberto" and appends a session of the event opened now.
  void OpenCash(qint64 pEventoId);
  // Marks the cash "Fechado" and closes every open session of the equipment now.
  void CloseCash();

private:
  qint64 SelectedEquipamentoId();
};
