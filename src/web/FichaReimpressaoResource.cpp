/*
 * Builds the chip reprint resource from the generic list sender, with its path and its empty-list
 * and not-found messages.
 */
#include "web/FichaReimpressaoResource.h"

#include "web/WebResource.h"

std::unique_ptr<IFichaReimpressaoResource> NewFichaReimpressaoResource()
{
  return std::make_unique<TListSendResource<IFichaReimpressaoResource, TFichaReimpressaoDTO>>(
      QStringLiteral("/rest/ficha-reimpressao"), CMsgReimpressoesEmpty, CMsgResourceNotFound);
}
