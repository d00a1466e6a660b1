#pragma once

#include "common/Progress.h"

#include <QtGlobal>

// One procedure per synchronisation step. Each creates the component it needs,
// runs one operation and frees the component, whether the operation succeeded
// or not; failures pass to the caller unchanged. pProgress, when given, receives
// the steps (a download names its step while it waits for the web system, then
// "i de n" of the rows it stores) and may cancel the operation. The server record is refreshed
// through ServerServidorBC().Download(), never through a procedure of its own.

void DownloadEventos(const TProgress* pProgress = nullptr);
void DownloadPontosVenda(const TProgress* pProgress = nullptr);
void DownloadVendas(qint64 pEventoId, const TProgress* pProgress = nullptr);
void UploadVendas(qint64 pEventoId, const TProgress* pProgress = nullptr);
void UploadCaixas(qint64 pEventoId, const TProgress* pProgress = nullptr);
void UploadFichas(qint64 pEventoId, const TProgress* pProgress = nullptr);
void UploadCaixasEquipamentos(qint64 pEventoId, const TProgress* pProgress = nullptr);
void UploadReimpressoes(qint64 pEventoId, const TProgress* pProgress = nullptr);
