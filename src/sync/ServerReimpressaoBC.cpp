#include "sync/ServerReimpressaoBC.h"

#include "common/Conversions.h"
#include "sync/FieldValues.h"
#include "sync/UploadFrame.h"
#include "web/FichaReimpressaoResource.h"
#include "web/IngressoReimpressaoResource.h"

void TServerReimpressaoBC::Save(const TIngressoReimpressaoDTO& pObj)
{
  TDataSet& lReimpressao = Persistence().IngressoReimpressao();
  Persistence().AppendRow(lReimpressao);
  lReimpressao.FieldByName(QStringLiteral("IRE_ING_ID")).SetAsLargeInt(pObj.ingressoId);
  lReimpressao.FieldByName(QStringLiteral("IRE_POV_ID")).SetAsLargeInt(pObj.pontoVendaId);
  lReimpressao.FieldByName(QStringLiteral("IRE_DATA_HORA")).SetAsDateTime(TextToDateTime(pObj.dataHora));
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
  lReimpressao.FieldByName(QStringLiteral("FRE_FIC_ID")).SetAsLargeInt(pObj.fichaId);
  lReimpressao.FieldByName(QStringLiteral("FRE_EQP_ID")).SetAsLargeInt(pObj.equipamentoId);
  lReimpressao.FieldByName(QStringLiteral("FRE_DATA_HORA")).SetAsDateTime(TextToDateTime(pObj.dataHora));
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
      lDAO.FilterReimpressoesOfflineByEventoId(pEventoId);
      UploadOfflineRows<TIngressoReimpressaoDTO>(
          lDAO.IngressoReimpressao(),
          {QStringLiteral("Enviando reimpressões de ingressos"),
           QStringLiteral("INGRESSO_REIMPRESSAO"),
           QStringLiteral("IRE_ID"),
           QStringLiteral("IRE_ONLINE"),
           {QStringLiteral("IRE_ING_ID"), QStringLiteral("IRE_POV_ID"), QStringLiteral("IRE_DATA_HORA")}},
          [](TDataSet& pRow) {
            TIngressoReimpressaoDTO lDTO;
            lDTO.ingressoId = pRow.FieldByName(QStringLiteral("IRE_ING_ID")).AsLargeInt();
            lDTO.pontoVendaId = pRow.FieldByName(QStringLiteral("IRE_POV_ID")).AsLargeInt();
            lDTO.dataHora = DateTimeFieldText(pRow.FieldByName(QStringLiteral("IRE_DATA_HORA")));
            return lDTO;
          },
          [](const TIngressoReimpressaoDTOList& pList) { NewIngressoReimpressaoResource()->Send(pList); },
          pProgress);
      UploadOfflineRows<TFichaReimpressaoDTO>(
          lDAO.FichaReimpressao(),
          {QStringLiteral("Enviando reimpressões de fichas"),
           QStringLiteral("FICHA_REIMPRESSAO"),
           QStringLiteral("FRE_ID"),
           QStringLiteral("FRE_ONLINE"),
           {QStringLiteral("FRE_FIC_ID"), QStringLiteral("FRE_EQP_ID"), QStringLiteral("FRE_DATA_HORA")}},
          [](TDataSet& pRow) {
            TFichaReimpressaoDTO lDTO;
            lDTO.fichaId = pRow.FieldByName(QStringLiteral("FRE_FIC_ID")).AsLargeInt();
            lDTO.equipamentoId = pRow.FieldByName(QStringLiteral("FRE_EQP_ID")).AsLargeInt();
            lDTO.dataHora = DateTimeFieldText(pRow.FieldByName(QStringLiteral("FRE_DATA_HORA")));
            return lDTO;
          },
          [](const TFichaReimpressaoDTOList& pList) { NewFichaReimpressaoResource()->Send(pList); },
          pProgress);
    }
    catch (...)
    {
      RethrowAs<EServerReimpressaoBCException>(CurrentExceptionMessage());
    }
  });
}
