#include "sync/ServerCaixaBC.h"

#include "common/Conversions.h"
#include "sync/FieldValues.h"
#include "sync/UploadFrame.h"
#include "web/CaixaResource.h"

void TServerCaixaBC::Save(const TCaixaDTO& pObj)
{
  TDataSet& lCaixa = Persistence().Caixa();
  Persistence().AppendRow(lCaixa);
  lCaixa.FieldByName(QStringLiteral("CAX_POV_ID")).SetAsLargeInt(pObj.pontoVendaId);
  lCaixa.FieldByName(QStringLiteral("CAX_EVE_ID")).SetAsLargeInt(pObj.eventoId);
  lCaixa.FieldByName(QStringLiteral("CAX_DTHR")).SetAsDateTime(TextToDateTime(pObj.dtHr));
  lCaixa.FieldByName(QStringLiteral("CAX_TIPO")).SetAsLargeInt(pObj.tipo);
  lCaixa.FieldByName(QStringLiteral("CAX_VALOR")).SetAsMoney(pObj.valor);
  lCaixa.FieldByName(QStringLiteral("CAX_HISTORICO")).SetAsString(pObj.historico);
  lCaixa.Post();
}

void TServerCaixaBC::Save(const QList<TCaixaDTO>& pObjList)
{
  for (const TCaixaDTO& lCaixa : pObjList)
    Save(lCaixa);
}

void TServerCaixaBC::Upload(qint64 pEventoId, const TProgress* pProgress)
{
  LoggedCall(this, "Upload", {LogParam("pEventoId", pEventoId)}, [&] {
    TServerCaixaDAO& lDAO = Persistence();
    lDAO.FilterCaixasOfflineByEventoId(pEventoId);
    UploadOfflineRows<TCaixaDTO>(
        lDAO.Caixa(),
        {QStringLiteral("Enviando movimentos de caixa"),
         QStringLiteral("CAIXA"),
         QStringLiteral("CAX_ID"),
         QStringLiteral("CAX_ONLINE"),
         {QStringLiteral("CAX_EVE_ID"), QStringLiteral("CAX_POV_ID"), QStringLiteral("CAX_VALOR"),
          QStringLiteral("CAX_TIPO"), QStringLiteral("CAX_DTHR"), QStringLiteral("CAX_HISTORICO")}},
        [](TDataSet& pRow) {
          TCaixaDTO lDTO;
          lDTO.eventoId = pRow.FieldByName(QStringLiteral("CAX_EVE_ID")).AsLargeInt();
          lDTO.pontoVendaId = pRow.FieldByName(QStringLiteral("CAX_POV_ID")).AsLargeInt();
          lDTO.valor = pRow.FieldByName(QStringLiteral("CAX_VALOR")).AsMoney();
          lDTO.tipo = pRow.FieldByName(QStringLiteral("CAX_TIPO")).AsLargeInt();
          lDTO.dtHr = DateTimeFieldText(pRow.FieldByName(QStringLiteral("CAX_DTHR")));
          lDTO.historico = pRow.FieldByName(QStringLiteral("CAX_HISTORICO")).AsString();
          return lDTO;
        },
        [](const TCaixaDTOList& pList) { NewCaixaResource()->Send(pList); }, pProgress);
  });
}
