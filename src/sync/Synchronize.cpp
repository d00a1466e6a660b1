#include "sync/Synchronize.h"

#include "sync/ServerCaixaBC.h"
#include "sync/ServerEquipamentoBC.h"
#include "sync/ServerEventoBC.h"
#include "sync/ServerFichaBC.h"
#include "sync/ServerPontoVendaBC.h"
#include "sync/ServerReimpressaoBC.h"
#include "sync/ServerVendaBC.h"

void DownloadEventos()
{
  TServerEventoBC().Download();
}

void DownloadPontosVenda()
{
  TServerPontoVendaBC().Download();
}

void DownloadVendas(qint64 pEventoId)
{
  TServerVendaBC().Download(pEventoId);
}

void UploadVendas(qint64 pEventoId)
{
  TServerVendaBC().Upload(pEventoId);
}

void UploadCaixas(qint64 pEventoId)
{
  TServerCaixaBC().Upload(pEventoId);
}

void UploadFichas(qint64 pEventoId)
{
  TServerFichaBC().Upload(pEventoId);
}

void UploadCaixasEquipamentos(qint64 pEventoId)
{
  TServerEquipamentoBC().Upload(pEventoId);
}

void UploadReimpressoes(qint64 pEventoId)
{
  TServerReimpressaoBC().Upload(pEventoId);
}
