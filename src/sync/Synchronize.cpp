/*
 * Each synchronisation step is one procedure that builds a temporary business component, calls its
 * Download or Upload and lets it be destroyed at the end of the statement. No component outlives
 * its call, and every exception reaches the caller unchanged.
 */
#include "sync/Synchronize.h"

#include "sync/ServerCaixaBC.h"
#include "sync/ServerEquipamentoBC.h"
#include "sync/ServerEventoBC.h"
#include "sync/ServerFichaBC.h"
#include "sync/ServerPontoVendaBC.h"
#include "sync/ServerReimpressaoBC.h"
#include "sync/ServerVendaBC.h"

void DownloadEventos(const TProgress* pProgress)
{
  ReportProgress(pProgress, QStringLiteral("Baixando eventos"), 0, 0);
  TServerEventoBC().Download(pProgress);
}

void DownloadPontosVenda(const TProgress* pProgress)
{
  ReportProgress(pProgress, QStringLiteral("Baixando pontos de venda"), 0, 0);
  TServerPontoVendaBC().Download(pProgress);
}

void DownloadVendas(qint64 pEventoId, const TProgress* pProgress)
{
  // The step name goes out with zero totals before the call waits on the web system. The upload
  // procedures report nothing here and leave progress to their component.
  ReportProgress(pProgress, QStringLiteral("Baixando vendas de ingressos"), 0, 0);
  TServerVendaBC().Download(pEventoId, pProgress);
}

void UploadVendas(qint64 pEventoId, const TProgress* pProgress)
{
  TServerVendaBC().Upload(pEventoId, pProgress);
}

void UploadCaixas(qint64 pEventoId, const TProgress* pProgress)
{
  TServerCaixaBC().Upload(pEventoId, pProgress);
}

void UploadFichas(qint64 pEventoId, const TProgress* pProgress)
{
  TServerFichaBC().Upload(pEventoId, pProgress);
}

void UploadCaixasEquipamentos(qint64 pEventoId, const TProgress* pProgress)
{
  TServerEquipamentoBC().Upload(pEventoId, pProgress);
}

void UploadReimpressoes(qint64 pEventoId, const TProgress* pProgress)
{
  TServerReimpressaoBC().Upload(pEventoId, pProgress);
}
