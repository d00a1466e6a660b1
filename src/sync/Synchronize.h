#pragma once

#include <QtGlobal>

// One procedure per synchronisation step. Each creates the component it needs,
// runs one operation and frees the component, whether the operation succeeded
// or not; failures pass to the caller unchanged. The server record is refreshed
// through ServerServidorBC().Download(), never through a procedure of its own.

void DownloadEventos();
void DownloadPontosVenda();
void DownloadVendas(qint64 pEventoId);
void UploadVendas(qint64 pEventoId);
void UploadCaixas(qint64 pEventoId);
void UploadFichas(qint64 pEventoId);
void UploadCaixasEquipamentos(qint64 pEventoId);
void UploadReimpressoes(qint64 pEventoId);
