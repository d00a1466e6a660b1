#pragma once

#include "db/ConnectionAdapter.h"

#include <QString>

#include <functional>

// Adds the objects that later versions of the local schema introduced: the
// column ORGANIZADOR.ORG_LOGO_CABECALHO and the tables CAIXA,
// INGRESSO_REIMPRESSAO, FICHA_REIMPRESSAO and FICHA_VIA with their keys and
// sequences. Each step tests its object in the system tables and does nothing
// when it exists; otherwise it runs its statements one by one, each committed
// on its own. A sequence is created only when it is missing. pOnStepExecuted
// is told the name of every step that executed statements. The first failing
// statement raises EDatabaseError; the steps after it are not tried.
void UpgradeSchema(TConnectionAdapter& pConnection,
                   const std::function<void(const QString& pStep)>& pOnStepExecuted = {});
