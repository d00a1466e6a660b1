/*
 * Stores ticket and chip reprints as new rows and uploads the offline ones of an event. Each Save
 * maps the DTO onto a freshly appended row through the same column list its upload uses, so what
 * is stored is what is later sent.
 */
#include "sync/ServerReimpressaoBC.h"

#include "sync/UploadFrame.h"
#include "web/FichaReimpressaoResource.h"
#include "web/IngressoReimpressaoResource.h"

void TServerReimpressaoBC::Save(const TIngressoReimpressaoDTO& pObj)
{
  TDataSet& lReimpressao = Persistence().IngressoReimpressao();
  // Always appends: saving the same reprint twice stores two rows.
  Persistence().AppendRow(lReimpressao);
  StoreDTO(IngressoUploadKind(), pObj, lReimpressao);
  lReimpressao.Post();
}

void TServerReimpressaoBC::Save(const QList<TIngressoReimpressaoDTO>& pObjList)
{
  for (const TIngressoReimpressaoDTO& lReimpressao : pObjList)
    Save(lReimpressao);
}

void TServerReimpressaoBC::Save(const TFichaReimpressaoDTO& pObj)
{
  TDataSet& lReimpressao = Persistence().FichaReimpressao();
  Persistence().AppendRow(lReimpressao);
  StoreDTO(FichaUploadKind(), pObj, lReimpressao);
  lReimpressao.Post();
}

void TServerReimpressaoBC::Save(const QList<TFichaReimpressaoDTO>& pObjList)
{
  for (const TFichaReimpressaoDTO& lReimpressao : pObjList)
    Save(lReimpressao);
}

void TServerReimpressaoBC::Upload(qint64 pEventoId, const TProgress* pProgress)
{
  LoggedCall(this, "Upload", {LogParam("pEventoId", pEventoId)}, [&] {
    try
    {
      TServerReimpressaoDAO& lDAO = Persistence();
      // Filtered once by event, before both uploads below.
      lDAO.FilterReimpressoesOfflineByEventoId(pEventoId);
      UploadOfflineRows(
          lDAO.IngressoReimpressao(), IngressoUploadKind(),
          [](const TIngressoReimpressaoDTOList& pList) { NewIngressoReimpressaoResource()->Send(pList); },
          pProgress);
      // Reached only when all ticket reprints were sent; a failure there skips the chip reprints
      // in this call.
      UploadOfflineRows(
          lDAO.FichaReimpressao(), FichaUploadKind(),
          [](const TFichaReimpressaoDTOList& pList) { NewFichaReimpressaoResource()->Send(pList); },
          pProgress);
    }
    catch (...)
    {
      // Any failure, whether from the web call or the database, leaves as
      // EServerReimpressaoBCException carrying the original message.
      RethrowAs<EServerReimpressaoBCException>(CurrentExceptionMessage());
    }
  });
}

// Built once on first call and shared by Save and Upload. Ticket reprints carry the point of sale,
// and chip reprints carry the equipment.
const TUploadKind<TIngressoReimpressaoDTO>& TServerReimpressaoBC::IngressoUploadKind()
{
  // clang-format off
  static const TUploadKind<TIngressoReimpressaoDTO> CKind{
    QStringLiteral("Enviando reimpressões de ingressos"), IngressoReimpressaoTable(), {
      Sent(QStringLiteral("IRE_ING_ID"), &TIngressoReimpressaoDTO::ingressoId),
      Sent(QStringLiteral("IRE_POV_ID"), &TIngressoReimpressaoDTO::pontoVendaId),
      SentDateTime(QStringLiteral("IRE_DATA_HORA"), &TIngressoReimpressaoDTO::dataHora),
    }};
  // clang-format on
  return CKind;
}

const TUploadKind<TFichaReimpressaoDTO>& TServerReimpressaoBC::FichaUploadKind()
{
  // clang-format off
  static const TUploadKind<TFichaReimpressaoDTO> CKind{
    QStringLiteral("Enviando reimpressões de fichas"), FichaReimpressaoTable(), {
      Sent(QStringLiteral("FRE_FIC_ID"), &TFichaReimpressaoDTO::fichaId),
      Sent(QStringLiteral("FRE_EQP_ID"), &TFichaReimpressaoDTO::equipamentoId),
      SentDateTime(QStringLiteral("FRE_DATA_HORA"), &TFichaReimpressaoDTO::dataHora),
    }};
  // clang-format on
  return CKind;
}
