#include "sync/ServerVendaBC.h"

#include "common/Clock.h"
#include "common/Conversions.h"
#include "sync/FieldValues.h"
#include "sync/UploadFrame.h"
#include "web/VendaResource.h"

void TServerVendaBC::Download(qint64 pEventoId, const TProgress* pProgress)
{
  LoggedCall(this, "Download", {LogParam("pEventoId", pEventoId)}, [&] {
    const TVendaDTOList lVendas = NewVendaResource()->FindAll(pEventoId);
    RunDownloadTransaction<EServerVendaBCException>(Persistence().Connection(),
                                                    [&] { Save(lVendas, pProgress); });
  });
}

void TServerVendaBC::Save(const QList<TVendaDTO>& pObjList, const TProgress* pProgress)
{
  const QString lStep = QStringLiteral("Gravando vendas de ingressos");
  qint64 lDone = 0;
  for (const TVendaDTO& lVenda : pObjList)
  {
    Save(lVenda);
    DownloadStep(pProgress, lStep, ++lDone, pObjList.size());
  }
}

void TServerVendaBC::Save(const TVendaDTO& pObj)
{
  TDataSet& lVenda = Persistence().Venda();
  Persistence().FilterVendaByBarCode(pObj.ean);
  if (!lVenda.IsEmpty() && lVenda.FieldByName(QStringLiteral("VEN_CHECKIN")).AsInteger() == 1)
    return;
  EditOrAppend(lVenda);
  lVenda.FieldByName(QStringLiteral("VEN_POV_ID")).SetAsLargeInt(pObj.pontoVendaId);
  lVenda.FieldByName(QStringLiteral("VEN_ING_ID")).SetAsLargeInt(pObj.ingressoId);
  lVenda.FieldByName(QStringLiteral("VEN_EVE_ID")).SetAsLargeInt(pObj.eventoId);
  lVenda.FieldByName(QStringLiteral("VEN_EAN")).SetAsString(pObj.ean);
  lVenda.FieldByName(QStringLiteral("VEN_VALOR")).SetAsMoney(pObj.valor);
  lVenda.FieldByName(QStringLiteral("VEN_TIPO")).SetAsString(pObj.tipo);
  lVenda.FieldByName(QStringLiteral("VEN_QTDE_LIDA")).SetAsLargeInt(pObj.qtdeEntrada);
  lVenda.FieldByName(QStringLiteral("VEN_DTHR"))
      .SetAsDateTime(pObj.dtHr.isEmpty() ? Now() : TextToDateTime(pObj.dtHr));
  lVenda.FieldByName(QStringLiteral("VEN_CHECKIN")).SetAsBoolean(pObj.checkin);
  lVenda.FieldByName(QStringLiteral("VEN_ORIGEM")).SetAsString(pObj.origem);
  lVenda.FieldByName(QStringLiteral("VEN_ONLINE")).SetAsInteger(0);
  lVenda.Post();
}

void TServerVendaBC::Upload(qint64 pEventoId, const TProgress* pProgress)
{
  LoggedCall(this, "Upload", {LogParam("pEventoId", pEventoId)}, [&] {
    TServerVendaDAO& lDAO = Persistence();
    lDAO.FilterVendaOfflineByEventoId(pEventoId);
    UploadOfflineRows<TVendaDTO>(
        lDAO.Venda(),
        {QStringLiteral("Enviando vendas de ingressos"),
         QStringLiteral("VENDA"),
         QStringLiteral("VEN_ID"),
         QStringLiteral("VEN_ONLINE"),
         {QStringLiteral("VEN_EVE_ID"), QStringLiteral("VEN_ING_ID"), QStringLiteral("VEN_POV_ID"),
          QStringLiteral("VEN_EAN"), QStringLiteral("VEN_VALOR"), QStringLiteral("VEN_TIPO"),
          QStringLiteral("VEN_DTHR"), QStringLiteral("VEN_CHECKIN"), QStringLiteral("VEN_ORIGEM"),
          QStringLiteral("VEN_QTDE_LIDA")}},
        [](TDataSet& pRow) {
          TVendaDTO lDTO;
          lDTO.eventoId = pRow.FieldByName(QStringLiteral("VEN_EVE_ID")).AsLargeInt();
          lDTO.ingressoId = pRow.FieldByName(QStringLiteral("VEN_ING_ID")).AsLargeInt();
          lDTO.pontoVendaId = pRow.FieldByName(QStringLiteral("VEN_POV_ID")).AsLargeInt();
          lDTO.ean = pRow.FieldByName(QStringLiteral("VEN_EAN")).AsString();
          lDTO.valor = pRow.FieldByName(QStringLiteral("VEN_VALOR")).AsMoney();
          lDTO.tipo = pRow.FieldByName(QStringLiteral("VEN_TIPO")).AsString();
          lDTO.dtHr = DateTimeFieldText(pRow.FieldByName(QStringLiteral("VEN_DTHR")));
          lDTO.checkin = pRow.FieldByName(QStringLiteral("VEN_CHECKIN")).AsInteger() == 1;
          lDTO.origem = pRow.FieldByName(QStringLiteral("VEN_ORIGEM")).AsString();
          lDTO.qtdeEntrada = pRow.FieldByName(QStringLiteral("VEN_QTDE_LIDA")).AsLargeInt();
          return lDTO;
        },
        [](const TVendaDTOList& pList) { NewVendaResource()->Send(pList); }, pProgress);
  });
}
