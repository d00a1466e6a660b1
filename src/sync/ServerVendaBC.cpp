#include "sync/ServerVendaBC.h"

#include "common/Clock.h"
#include "common/Conversions.h"
#include "db/VendaDownloadWriter.h"
#include "sync/FieldValues.h"
#include "sync/UploadFrame.h"
#include "web/VendaResource.h"
#include "web/WebExceptions.h"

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

// The sales of one download as they arrive, stored a part at a time: each
// part is read whole first (a sale without bar code stores nothing of its
// part), then stored in one transaction of its own, a block of sales per
// round trip, with "stored de received" and a cancel after each block.
class TVendaPartes
{
public:
  TVendaPartes(TConnectionAdapter& pConnection, const TProgress* pProgress)
      : FWriter(pConnection), FProgress(pProgress)
  {
    FParte.reserve(CVendasPorParte);
  }

  void Add(const TVendaDTO& pVenda)
  {
    if (pVenda.ean.isEmpty())
      throw EServerVendaDAOException(QStringLiteral("Nenhum código de barra foi informado para filtragem!"));
    ++FReceived;
    FParte.append(VendaBaixada(pVenda));
    if (FParte.size() == CVendasPorParte)
      StoreParte();
  }

  void Finish()
  {
    if (!FParte.isEmpty())
      StoreParte();
  }

  // Inside the catch block of a failed download: the part under way is
  // rolled back and the failure raised again. With nothing stored a failure
  // of the web system passes unchanged and any other as EServerVendaBCException;
  // otherwise it says how many sales were stored (a cancel stays
  // EOperacaoCancelada).
  [[noreturn]] void RaiseFailure()
  {
    FWriter.Rollback();
    const QString lMessage = CurrentExceptionMessage();
    if (FCount.Total() == 0)
    {
      try
      {
        throw;
      }
      catch (const EVaduWebException&)
      {
        throw;
      }
      catch (...)
      {
        RethrowAs<EServerVendaBCException>(lMessage);
      }
    }
    RethrowAs<EServerVendaBCException>(
        lMessage +
        QStringLiteral(" %1 de %2 vendas recebidas foram gravadas; o próximo download completa as demais.")
            .arg(FCount.Total())
            .arg(FReceived));
  }

  const TVendaDownloadCount& Count() const { return FCount; }

private:
  void StoreParte()
  {
    const QString lStep = QStringLiteral("Gravando vendas de ingressos");
    TVendaDownloadCount lParte;
    FWriter.Begin();
    for (qsizetype i = 0; i < FParte.size(); i += TVendaDownloadWriter::CVendasPorBloco)
    {
      for (const TVendaGravacao lGravacao :
           FWriter.Store(FParte.mid(i, TVendaDownloadWriter::CVendasPorBloco), Now()))
        lParte.Add(lGravacao);
      DownloadStep(FProgress, lStep, FCount.Total() + lParte.Total(), FReceived);
    }
    FWriter.Commit();
    FCount += lParte;
    FParte.clear();
  }

  TVendaDownloadWriter FWriter;
  const TProgress* FProgress;
  QList<TVendaBaixada> FParte;
  TVendaDownloadCount FCount;
  qint64 FReceived = 0;
};
} // namespace

void TServerVendaBC::Download(qint64 pEventoId, const TProgress* pProgress)
{
  LoggedCall(this, "Download", {LogParam("pEventoId", pEventoId)}, [&] {
    TVendaPartes lPartes(Persistence().Connection(), pProgress);
    try
    {
      // Each part is stored while the rest of the answer is still on its way.
      NewVendaResource()->FindAll(pEventoId, [&lPartes](TVendaDTO&& pVenda) { lPartes.Add(pVenda); });
      lPartes.Finish();
    }
    catch (...)
    {
      lPartes.RaiseFailure();
    }
  });
}

TVendaDownloadCount TServerVendaBC::Save(const QList<TVendaDTO>& pObjList, const TProgress* pProgress)
{
  TVendaPartes lPartes(Persistence().Connection(), pProgress);
  try
  {
    for (const TVendaDTO& lVenda : pObjList)
      lPartes.Add(lVenda);
    lPartes.Finish();
  }
  catch (...)
  {
    lPartes.RaiseFailure();
  }
  return lPartes.Count();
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
    QStringLiteral("Enviando vendas de ingressos"), VendaTable(), {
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
