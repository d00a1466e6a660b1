/*
 * Builds the chip sale resource from the generic list sender, posting to /rest/ficha-venda/add
 * with its own empty-list message.
 */
#include "web/FichaResource.h"

#include "web/WebResource.h"

std::unique_ptr<IFichaResource> NewFichaResource()
{
  return std::make_unique<TListSendResource<IFichaResource, TFichaVendaDTO>>(
      QStringLiteral("/rest/ficha-venda/add"), QStringLiteral("A lista de fichas vendidas esta vazia!"),
      CMsgContentNotFound);
}
