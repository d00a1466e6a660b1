#include "sync/ServerVendaBC.h"

#include "common/Clock.h"
#include "common/Conversions.h"
#include "db/VendaDownloadWriter.h"
#include "sync/FieldValues.h"
#include "sync/UploadFrame.h"
#include "web/VendaResource.h"

namespace
{
// Sales stored per transaction: a gate waits at most for one part when it
// writes a row the download just wrote.
constexpr qsizetype CVendasPorParte = 1000;

TVendaBaixada VendaBaixada(const TVendaDTO& pObj)
{
  TVendaBaixada lVenda;
  lVenda.PontoVendaId = pObj.pontoVendaId;
  lVenda.IngressoId = pObj.ingressoId;
  lVenda.EventoId = pObj.eventoId;
  lVenda.Ean = pObj.ean;
  lVenda.Valor = pObj.valor;
  lVenda.Tipo = pObj.tipo;
  lVenda.QtdeLida = pObj.qtdeEntrada;
  if (!pObj.dtHr.isEmpty())
    lVenda.DtHr = TextToDateTime(pObj.dtHr);
  lVenda.Checkin = pObj.checkin;
  lVenda.Origem = pObj.origem;
  return lVenda;
}
} // namespace

void TServerVendaBC::Download(qint64 pEventoId, const TProgress* pProgress)
{
  LoggedCall(this, "Download", {LogParam("pEventoId", pEventoId)}, [&] {
    const TVendaDTOList lVendas = NewVendaResource()->FindAll(pEventoId);
    Save(lVendas, pProgress);
  });
}

TVendaDownloadCount TServerVendaBC::Save(const QList<TVendaDTO>& pObjList, const TProgress* pProgress)
{
  const QString lStep = QStringLiteral("Gravando vendas de ingressos");
  // Every sale is read before the first is stored: a sale without bar code
  // stores nothing.
  QList<TVendaBaixada> lVendas;
  lVendas.reserve(pObjList.size());
  try
  {
    for (const TVendaDTO& lVenda : pObjList)
    {
      if (lVenda.ean.isEmpty())
        throw EServerVendaDAOException(
            QStringLiteral("Nenhum código de barra foi informado para filtragem!"));
      lVendas.append(VendaBaixada(lVenda));
    }
  }
  catch (...)
  {
    RethrowAs<EServerVendaBCException>(CurrentExceptionMessage());
  }

  TVendaDownloadCount lCount;
  TVendaDownloadWriter lWriter(Persistence().Connection());
  qsizetype lDone = 0;
  try
  {
    while (lDone < lVendas.size())
    {
      const qsizetype lEnd = std::min(lDone + CVendasPorParte, lVendas.size());
      TVendaDownloadCount lPart;
      lWriter.Begin();
      for (qsizetype i = lDone; i < lEnd; ++i)
      {
        lPart.Add(lWriter.Store(lVendas.at(i), Now()));
        DownloadStep(pProgress, lStep, lCount.Total() + lPart.Total(), lVendas.size());
      }
      lWriter.Commit();
      lCount += lPart;
      lDone = lEnd;
    }
  }
  catch (...)
  {
    lWriter.Rollback();
    const QString lMessage = CurrentExceptionMessage();
    if (lCount.Total() == 0)
      RethrowAs<EServerVendaBCException>(lMessage);
    RethrowAs<EServerVendaBCException>(
        lMessage + QStringLiteral(" %1 de %2 vendas foram gravadas; o próximo download completa as demais.")
                       .arg(lCount.Total())
                       .arg(lVendas.size()));
  }
  return lCount;
}

void TServerVendaBC::Save(const TVendaDTO& pObj)
{
  if (pObj == TVendaDTO())
    return;
  Save(QList<TVendaDTO>{pObj});
}

void TVendaDownloadCount::Add(TVendaGravacao pGravacao)
{
  switch (pGravacao)
  {
  case TVendaGravacao::vgStored:
    ++Stored;
    break;
  case TVendaGravacao::vgUnchanged:
    ++Unchanged;
    break;
  case TVendaGravacao::vgKept:
    ++Kept;
    break;
  case TVendaGravacao::vgBusy:
    ++Busy;
    break;
  }
}

TVendaDownloadCount& TVendaDownloadCount::operator+=(const TVendaDownloadCount& pOther)
{
  Stored += pOther.Stored;
  Unchanged += pOther.Unchanged;
  Kept += pOther.Kept;
  Busy += pOther.Busy;
  return *this;
}

void TServerVendaBC::Upload(qint64 pEventoId, const TProgress* pProgress)
{
  LoggedCall(this, "Upload", {LogParam("pEventoId", pEventoId)}, [&] {
    TServerVendaDAO& lDAO = Persistence();
    lDAO.FilterVendaOfflineByEventoId(pEventoId);
    UploadOfflineRows(
        lDAO.Venda(), UploadKind(), [](const TVendaDTOList& pList) { NewVendaResource()->Send(pList); },
        pProgress);
  });
}

const TUploadKind<TVendaDTO>& TServerVendaBC::UploadKind()
{
  // clang-format off
  static const TUploadKind<TVendaDTO> CKind{
    QStringLiteral("Enviando vendas de ingressos"), QStringLiteral("VENDA"), {
      Sent(QStringLiteral("VEN_EVE_ID"), &TVendaDTO::eventoId),
      Sent(QStringLiteral("VEN_ING_ID"), &TVendaDTO::ingressoId),
      Sent(QStringLiteral("VEN_POV_ID"), &TVendaDTO::pontoVendaId),
      Sent(QStringLiteral("VEN_EAN"), &TVendaDTO::ean),
      Sent(QStringLiteral("VEN_VALOR"), &TVendaDTO::valor),
      Sent(QStringLiteral("VEN_TIPO"), &TVendaDTO::tipo),
      SentDateTime(QStringLiteral("VEN_DTHR"), &TVendaDTO::dtHr),
      Sent(QStringLiteral("VEN_CHECKIN"), &TVendaDTO::checkin),
      Sent(QStringLiteral("VEN_ORIGEM"), &TVendaDTO::origem),
      Sent(QStringLiteral("VEN_QTDE_LIDA"), &TVendaDTO::qtdeEntrada),
    }};
  // clang-format on
  return CKind;
}
