/*
 * Keeps the equipment row and its cash sessions. Save upserts the server's equipment from the web
 * entry, and Upload sends offline sessions through the upload frame. The cash operations act on
 * whichever row the Equipamento dataset currently points at. SelectedEquipamentoId is their shared
 * precondition, so the dataset must be open on the wanted equipment before they are called.
 */
#include "sync/ServerEquipamentoBC.h"

#include "common/Clock.h"
#include "sync/FieldValues.h"
#include "sync/UploadFrame.h"
#include "web/EquipamentoResource.h"

void TServerEquipamentoBC::Save(const TServidorEquipamentoDTO& pObj)
{
  if (!pObj.equipamento || pObj.equipamento->id <= 0)
    return;
  const TEquipamentoDTO& lDTO = *pObj.equipamento;
  TDataSet& lEquipamento = Persistence().Equipamento();
  Persistence().FilterById(&lEquipamento, lDTO.id);
  EditOrAppend(lEquipamento);
  lEquipamento.FieldByName(QStringLiteral("EQP_ID")).SetAsLargeInt(lDTO.id);
  lEquipamento.FieldByName(QStringLiteral("EQP_NOME")).SetAsString(lDTO.nome);
  // Description and courtesy come from the server entry, not from the equipment object.
  lEquipamento.FieldByName(QStringLiteral("EQP_DESCRICAO")).SetAsString(pObj.descricao);
  lEquipamento.FieldByName(QStringLiteral("EQP_CORTESIA")).SetAsBoolean(pObj.cortesia);
  lEquipamento.FieldByName(QStringLiteral("EQP_SERIAL")).SetAsString(lDTO.serial);
  lEquipamento.FieldByName(QStringLiteral("EQP_APIKEY")).SetAsString(lDTO.apikey);
  // Clearing the excluded flag revives a row that was marked excluded.
  lEquipamento.FieldByName(QStringLiteral("EQP_EXCLUIDO")).SetAsInteger(0);
  lEquipamento.Post();
}

void TServerEquipamentoBC::Upload(qint64 pEventoId, const TProgress* pProgress)
{
  LoggedCall(this, "Upload", {LogParam("pEventoId", pEventoId)}, [&] {
    TServerEquipamentoDAO& lDAO = Persistence();
    lDAO.FilterCaixasOfflineByEventoId(pEventoId);
    // Each list is sent through a new resource's SendCaixa.
    UploadOfflineRows(
        lDAO.Caixa(), CaixaUploadKind(),
        [](const TEquipamentoCaixaDTOList& pList) { NewEquipamentoResource()->SendCaixa(pList); }, pProgress);
  });
}

const TUploadKind<TEquipamentoCaixaDTO>& TServerEquipamentoBC::CaixaUploadKind()
{
  // A session still open goes with the zero date-time as its closing; its
  // closing changes the row, which the database's change capture makes pending
  // again, so the closing is sent too.
  // clang-format off
  static const TUploadKind<TEquipamentoCaixaDTO> CKind{
    QStringLiteral("Enviando caixas dos equipamentos"), EquipamentoCaixaTable(), {
      Sent(QStringLiteral("EQC_EVE_ID"), &TEquipamentoCaixaDTO::eventoId),
      Sent(QStringLiteral("EQC_EQP_ID"), &TEquipamentoCaixaDTO::equipamentoId),
      SentDateTime(QStringLiteral("EQC_DTHR_ABERTURA"), &TEquipamentoCaixaDTO::dtHrAbertura),
      SentDateTime(QStringLiteral("EQC_DTHR_FECHAMENTO"), &TEquipamentoCaixaDTO::dtHrFechamento),
    }};
  // clang-format on
  return CKind;
}

qint64 TServerEquipamentoBC::SelectedEquipamentoId()
{
  TDataSet& lEquipamento = Persistence().Equipamento();
  // An inactive or empty dataset has no current row to read, so the cash operations stop here
  // before changing anything.
  if (!lEquipamento.Active() || lEquipamento.IsEmpty())
    throw EServerEquipamentoBCException(QStringLiteral("O Equipamento não foi localizado!"));
  return lEquipamento.FieldByName(QStringLiteral("EQP_ID")).AsLargeInt();
}

qint64 TServerEquipamentoBC::GetCashId()
{
  return Persistence().FindIdCaixaAbertoByEquipamentoId(SelectedEquipamentoId());
}

void TServerEquipamentoBC::OpenCash(qint64 pEventoId)
{
  const qint64 lEquipamentoId = SelectedEquipamentoId();
  TDataSet& lEquipamento = Persistence().Equipamento();
  // The equipment's cash state is posted before the session row is appended.
  lEquipamento.Edit();
  lEquipamento.FieldByName(QStringLiteral("EQP_CAIXA_SITUACAO")).SetAsString(QStringLiteral("Aberto"));
  lEquipamento.Post();

  TDataSet& lCaixa = Persistence().Caixa();
  // The session dataset goes through OpenEmpty before the new row is appended; the closing time is
  // not set here.
  Persistence().OpenEmpty(&lCaixa);
  lCaixa.Append();
  lCaixa.FieldByName(QStringLiteral("EQC_EQP_ID")).SetAsLargeInt(lEquipamentoId);
  lCaixa.FieldByName(QStringLiteral("EQC_EVE_ID")).SetAsLargeInt(pEventoId);
  lCaixa.FieldByName(QStringLiteral("EQC_DTHR_ABERTURA")).SetAsDateTime(Now());
  lCaixa.Post();
}

void TServerEquipamentoBC::CloseCash()
{
  const qint64 lEquipamentoId = SelectedEquipamentoId();
  TDataSet& lEquipamento = Persistence().Equipamento();
  lEquipamento.Edit();
  lEquipamento.FieldByName(QStringLiteral("EQP_CAIXA_SITUACAO")).SetAsString(QStringLiteral("Fechado"));
  lEquipamento.Post();

  TDataSet& lCaixa = Persistence().Caixa();
  Persistence().FilterCaixasAbertosByEquipamentoId(lEquipamentoId);
  // One timestamp is taken for the whole loop, so every session closed by this call gets the same
  // closing time.
  const QDateTime lAgora = Now();
  for (lCaixa.First(); !lCaixa.Eof(); lCaixa.Next())
  {
    lCaixa.Edit();
    lCaixa.FieldByName(QStringLiteral("EQC_DTHR_FECHAMENTO")).SetAsDateTime(lAgora);
    lCaixa.Post();
  }
}
