/*
 * Sends an event's offline cash movements through the generic upload frame; UploadKind says which
 * columns fill which TCaixaDTO members.
 */
#include "sync/ServerCaixaBC.h"

#include "sync/UploadFrame.h"
#include "web/CaixaResource.h"

void TServerCaixaBC::Upload(qint64 pEventoId, const TProgress* pProgress)
{
  LoggedCall(this, "Upload", {LogParam("pEventoId", pEventoId)}, [&] {
    TServerCaixaDAO& lDAO = Persistence();
    lDAO.FilterCaixasOfflineByEventoId(pEventoId);
    // A new resource is created for each list sent.
    UploadOfflineRows(
        lDAO.Caixa(), UploadKind(), [](const TCaixaDTOList& pList) { NewCaixaResource()->Send(pList); },
        pProgress);
  });
}

// Built once on the first call and shared afterwards; CAX_DTHR goes through SentDateTime, the
// other columns as plain values.
const TUploadKind<TCaixaDTO>& TServerCaixaBC::UploadKind()
{
  // clang-format off
  static const TUploadKind<TCaixaDTO> CKind{
    QStringLiteral("Enviando movimentos de caixa"), CaixaTable(), {
      Sent(QStringLiteral("CAX_EVE_ID"), &TCaixaDTO::eventoId),
      Sent(QStringLiteral("CAX_POV_ID"), &TCaixaDTO::pontoVendaId),
      Sent(QStringLiteral("CAX_VALOR"), &TCaixaDTO::valor),
      Sent(QStringLiteral("CAX_TIPO"), &TCaixaDTO::tipo),
      SentDateTime(QStringLiteral("CAX_DTHR"), &TCaixaDTO::dtHr),
      Sent(QStringLiteral("CAX_HISTORICO"), &TCaixaDTO::historico),
    }};
  // clang-format on
  return CKind;
}
