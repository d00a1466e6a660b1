/*
 * Builds the ticket reprint resource from the generic list sender, with the same empty-list and
 * not-found messages as chip reprints.
 */
#include "web/IngressoReimpressaoResource.h"

#include "web/WebResource.h"

std::unique_ptr<IIngressoReimpressaoResource> NewIngressoReimpressaoResource()
{
  return std::make_unique<TListSendResource<IIngressoReimpressaoResource, TIngressoReimpressaoDTO>>(
      QStringLiteral("/rest/ingresso-reimpressao"), CMsgReimpressoesEmpty, CMsgResourceNotFound);
}
