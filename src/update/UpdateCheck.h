#pragma once

#include "update/UpdateVersionView.h"
#include "web/VaduAplicacao.h"

#include <optional>

class QWidget;

// The update check when the main window is first shown: asks the web system
// (when the internet and the web system answer, with short time-outs) for the
// newest version of pAplicacao. An offer only when it is newer than the
// running one and its installer comes over https. Silent when there is
// nothing to offer; failures are written to the log, never raised.
std::optional<TUpdateOffer> FindUpdateOffer(TVaduAplicacao pAplicacao);

// The update window for pOffer, run modally over pOwner. A Temp folder that
// cannot be prepared ends it with one log line and no window.
void OfferUpdate(QWidget* pOwner, const TUpdateOffer& pOffer);

// The offer's text: "Uma nova versão do sistema está disponível para
// atualização." with both versions.
QString UpdateOfferText(const TUpdateOffer& pOffer);
