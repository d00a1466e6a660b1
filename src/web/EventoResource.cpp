/*
 * Implements IEventoResource on top of TWebResource: three event-list lookups and two status
 * checks. Each method first checks its API key, and its id where there is one, each with its own
 * message. Only after that does it build the resource path and read a list or a single
 * TSituacaoDTO.
 */
#include "web/EventoResource.h"

#include "web/WebResource.h"

namespace
{
class TEventoResource final : public TWebResource, public IEventoResource
{
public:
  TEventoDTOList FindAllByPontoVenda(const QString& pPontoVendaApiKey) override
  {
    CheckApiKey(pPontoVendaApiKey, CMsgPontoVendaKey);
    return ReadList<TEventoDTO>(
        ResourcePath(QStringLiteral("/rest/eventos/") + KeySegment(pPontoVendaApiKey)));
  }

  // The server and equipment lookups differ from the point-of-sale lookup only in the segment
  // after /rest/eventos/.
  TEventoDTOList FindAllByServidor(const QString& pServidorApiKey) override
  {
    CheckApiKey(pServidorApiKey, CMsgServidorKey);
    return ReadList<TEventoDTO>(
        ResourcePath(QStringLiteral("/rest/eventos/servidor/") + KeySegment(pServidorApiKey)));
  }

  TEventoDTOList FindAllByEquipamento(const QString& pEquipamentoApiKey) override
  {
    CheckApiKey(pEquipamentoApiKey, CMsgEquipamentoKey);
    return ReadList<TEventoDTO>(
        ResourcePath(QStringLiteral("/rest/eventos/equipamento/") + KeySegment(pEquipamentoApiKey)));
  }

  // Both status checks put the point-of-sale key first and the id last:
  // /rest/eventos/<key>/situacao/<id> for an event, /rest/eventos/<key>/ingresso/situacao/<id> for
  // a ticket type.
  TSituacaoDTO CheckSituacao(const QString& pPontoVendaApiKey, qint64 pEventoId) override
  {
    CheckApiKey(pPontoVendaApiKey, CMsgPontoVendaKey);
    CheckId(pEventoId, QStringLiteral("O identificador do evento não foi informado!"));
    return ReadObject<TSituacaoDTO>(ResourcePath(QStringLiteral("/rest/eventos/") +
                                                 KeySegment(pPontoVendaApiKey) +
                                                 QStringLiteral("/situacao/") + IdSegment(pEventoId)));
  }

  TSituacaoDTO CheckSituacaoIngresso(const QString& pPontoVendaApiKey, qint64 pIngressoId) override
  {
    CheckApiKey(pPontoVendaApiKey, CMsgPontoVendaKey);
    CheckId(pIngressoId, QStringLiteral("O identificador do ingresso não foi informado!"));
    return ReadObject<TSituacaoDTO>(
        ResourcePath(QStringLiteral("/rest/eventos/") + KeySegment(pPontoVendaApiKey) +
                     QStringLiteral("/ingresso/situacao/") + IdSegment(pIngressoId)));
  }
};
} // namespace

std::unique_ptr<IEventoResource> NewEventoResource()
{
  return std::make_unique<TEventoResource>();
}
