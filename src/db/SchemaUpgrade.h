#pragma once

#include "db/ConnectionAdapter.h"

#include <QString>

#include <functional>

// Adds the objects that later versions of the local schema introduced: the
// column ORGANIZADOR.ORG_LOGO_CABECALHO and the tables CAIXA,
// INGRESSO_REIMPRESSAO, FICHA_REIMPRESSAO and FICHA_VIA with their keys,
// references and sequences, the indexes on the sale moments of VENDA and
// FICHA_VENDA ("Índice IDX_VEN_DTHR criado"), and SINCRONIZACAO (the
// synchronisation's state) with its key. Every object of a step (column, table,
// constraint, sequence, index) is tested in the system tables on its own and
// created when missing, so a step that an earlier run left half done is
// finished. Each statement is committed on its own. pOnStepExecuted is told
// every step that executed statements ("Tabela CAIXA criada", or "Tabela
// CAIXA completada: PK_CAIXA" when only some of its objects were missing).
// The first failing statement raises EDatabaseError; the steps after it are
// not tried.
void UpgradeSchema(TConnectionAdapter& pConnection,
                   const std::function<void(const QString& pStep)>& pOnStepExecuted = {});
