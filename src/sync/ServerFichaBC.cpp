/*
 * Stores a downloaded event's chips and their print copies, and sends the chip sales recorded
 * offline. The list Save reads the stored chip ids once and saves each chip with a flag that skips
 * the per-chip look-up. It then marks the event's unlisted chips excluded. Upload filters the
 * DAO's offline sales for one event and passes them to UploadOfflineRows with VendaUploadKind,
 * whose column list VendaDTO also uses to build the DTO from a row.
 */
#include "sync/ServerFichaBC.h"

#include "sync/FieldValues.h"
#include "sync/UploadFrame.h"
#include "web/FichaResource.h"

void TServerFichaBC::Save(const TFichaDTO& pObj, qint64 pEventoId)
{
  Save(pObj, pEventoId, false);
}

void TServerFichaBC::Save(const TFichaDTO& pObj, qint64 pEventoId, bool pNova)
{
  TServerFichaDAO& lDAO = Persistence();
  TDataSet& lFicha = lDAO.Ficha();
  // lNova starts as the caller's flag; on the look-up path it becomes true when no row has the id.
  // Either way it tells the copy step below whether old copies can exist.
  bool lNova = pNova;
  if (lNova)
  {
    lDAO.AppendRow(lFicha);
  }
  else
  {
    lDAO.FilterById(&lFicha, pObj.id);
    lNova = lFicha.IsEmpty();
    EditOrAppend(lFicha);
  }
  lFicha.FieldByName(QStringLiteral("FIC_ID")).SetAsLargeInt(pObj.id);
  lFicha.FieldByName(QStringLiteral("FIC_EVE_ID")).SetAsLargeInt(pEventoId);
  lFicha.FieldByName(QStringLiteral("FIC_NUMERO")).SetAsLargeInt(pObj.numero);
  lFicha.FieldByName(QStringLiteral("FIC_DESCRICAO")).SetAsString(pObj.descricao);
  lFicha.FieldByName(QStringLiteral("FIC_VALOR")).SetAsMoney(pObj.vlr);
  SetImageField(lFicha.FieldByName(QStringLiteral("FIC_IMG")), pObj.img,
                QStringLiteral("FICHA %1").arg(pObj.id));
  // Restored like events and tickets: an excluded chip is hidden from the
  // equipment, which could then not sell a chip the web system offers.
  lFicha.FieldByName(QStringLiteral("FIC_EXCLUIDO")).SetAsInteger(0);
  lFicha.Post();

  // A chip stored just now has no copies yet: no query for them.
  TDataSet& lVia = lDAO.Via();
  // Every copy of an existing chip is deleted and rewritten from the DTO, so copies the web system
  // dropped disappear. A new chip with copies only needs the Via dataset open, empty, to append
  // to.
  if (!lNova)
  {
    lDAO.FilterViasByFichaId(pObj.id);
    lVia.First();
    while (!lVia.IsEmpty())
      lVia.Delete();
  }
  else if (!pObj.vias.isEmpty() && !lVia.Active())
    lDAO.OpenEmpty(&lVia);
  for (const TFichaViaDTO& lViaDTO : pObj.vias)
  {
    lVia.Append();
    lVia.FieldByName(QStringLiteral("FIV_ID")).SetAsLargeInt(lViaDTO.id);
    lVia.FieldByName(QStringLiteral("FIV_FIC_ID")).SetAsLargeInt(pObj.id);
    lVia.FieldByName(QStringLiteral("FIV_NUMERO")).SetAsLargeInt(lViaDTO.numero);
    lVia.FieldByName(QStringLiteral("FIV_DESCRICAO")).SetAsString(lViaDTO.descricao);
    lVia.FieldByName(QStringLiteral("FIV_VALOR")).SetAsMoney(lViaDTO.valor);
    lVia.Post();
  }
}

void TServerFichaBC::Save(const QList<TFichaDTO>& pObjList, qint64 pEventoId)
{
  // One query for all stored ids instead of one per chip. Each saved id is added to the set, so
  // for a list [7, 7] with 7 not stored, 7 is appended once and then edited the second time.
  QSet<qint64> lStored =
      StoredIds(Persistence().Connection(), QStringLiteral("FICHA"), QStringLiteral("FIC_ID"));
  QList<qint64> lIds;
  lIds.reserve(pObjList.size());
  for (const TFichaDTO& lFicha : pObjList)
  {
    Save(lFicha, pEventoId, !lStored.contains(lFicha.id));
    lStored.insert(lFicha.id);
    lIds.append(lFicha.id);
  }
  // Runs only after every chip is saved, with all ids of the list.
  Persistence().UpdateFichaParaExluidoNotInIds(lIds, pEventoId);
}

void TServerFichaBC::Upload(qint64 pEventoId, const TProgress* pProgress)
{
  LoggedCall(this, "Upload", {LogParam("pEventoId", pEventoId)}, [&] {
    TServerFichaDAO& lDAO = Persistence();
    lDAO.FilterVendaOfflineByEventoId(pEventoId);
    UploadOfflineRows(
        lDAO.Venda(), VendaUploadKind(),
        [](const TFichaVendaDTOList& pList) { NewFichaResource()->Send(pList); }, pProgress);
  });
}

// Built once on first call and shared by Upload and VendaDTO, so the columns read for sending and
// for VendaDTO are the same.
const TUploadKind<TFichaVendaDTO>& TServerFichaBC::VendaUploadKind()
{
  // The event is the sold chip's (read from the joined chip, not stored with the sale).
  // clang-format off
  static const TUploadKind<TFichaVendaDTO> CKind{
    QStringLiteral("Enviando vendas de fichas"), FichaVendaTable(), {
      Sent(QStringLiteral("FIC_EVE_ID"), &TFichaVendaDTO::eventoId),
      Sent(QStringLiteral("FVE_FIC_ID"), &TFichaVendaDTO::fichaId),
      Sent(QStringLiteral("FVE_VALOR"), &TFichaVendaDTO::valor),
      SentDateTime(QStringLiteral("FVE_DTHR"), &TFichaVendaDTO::dtHr),
      Sent(QStringLiteral("FVE_EAN"), &TFichaVendaDTO::ean),
      Sent(QStringLiteral("FVE_EQP_ID"), &TFichaVendaDTO::equipamentoId),
    }};
  // clang-format on
  return CKind;
}

TFichaVendaDTO TServerFichaBC::VendaDTO(TDataSet& pRow)
{
  return BuildDTO(VendaUploadKind().Columns, pRow);
}
