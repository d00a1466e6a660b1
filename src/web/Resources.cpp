// The eleven web resources: each operation checks its arguments, builds its
// path and applies one response rule of TWebResource.
#include "logging/Logger.h"
#include "web/CaixaResource.h"
#include "web/EquipamentoResource.h"
#include "web/EventoResource.h"
#include "web/FichaReimpressaoResource.h"
#include "web/FichaResource.h"
#include "web/IngressoReimpressaoResource.h"
#include "web/PontoVendaResource.h"
#include "web/ServidorResource.h"
#include "web/StatusResource.h"
#include "web/VendaResource.h"
#include "web/VersaoResource.h"
#include "web/WebResource.h"

namespace
{
// Messages shared by several resources, so a given key or list gets the same wording wherever it
// is checked.
const QString cMsgPontoVendaKey = QStringLiteral("A ApiKey do ponto de venda não foi localizada!");
const QString cMsgServidorKey = QStringLiteral("A ApiKey do servidor não foi localizada!");
const QString cMsgEquipamentoKey = QStringLiteral("A ApiKey do equipamento não foi localizada!");
const QString cMsgVendasEmpty = QStringLiteral("A lista de ingressos vendidos esta vazia!");
const QString cMsgReimpressoesEmpty = QStringLiteral("A lista de reimpressões esta vazia!");

// Events are listed by point-of-sale, server or equipment key; each key goes through KeySegment
// before joining the path, and the situation queries add a numeric id through IdSegment.
class TEventoResource final : public TWebResource, public IEventoResource
{
public:
  TEventoDTOList FindAllByPontoVenda(const QString& pPontoVendaApiKey) override
  {
    // The arguments are checked before the path is built and the request sent.
    CheckApiKey(pPontoVendaApiKey, cMsgPontoVendaKey);
    return ReadList<TEventoDTO>(
        ResourcePath(QStringLiteral("/rest/eventos/") + KeySegment(pPontoVendaApiKey)));
  }

  TEventoDTOList FindAllByServidor(const QString& pServidorApiKey) override
  {
    CheckApiKey(pServidorApiKey, cMsgServidorKey);
    return ReadList<TEventoDTO>(
        ResourcePath(QStringLiteral("/rest/eventos/servidor/") + KeySegment(pServidorApiKey)));
  }

  TEventoDTOList FindAllByEquipamento(const QString& pEquipamentoApiKey) override
  {
    CheckApiKey(pEquipamentoApiKey, cMsgEquipamentoKey);
    return ReadList<TEventoDTO>(
        ResourcePath(QStringLiteral("/rest/eventos/equipamento/") + KeySegment(pEquipamentoApiKey)));
  }

  TSituacaoDTO CheckSituacao(const QString& pPontoVendaApiKey, qint64 pEventoId) override
  {
    CheckApiKey(pPontoVendaApiKey, cMsgPontoVendaKey);
    CheckId(pEventoId, QStringLiteral("O identificador do evento não foi informado!"));
    // Path /rest/eventos/<key>/situacao/<id>.
    return ReadObject<TSituacaoDTO>(ResourcePath(QStringLiteral("/rest/eventos/") +
                                                 KeySegment(pPontoVendaApiKey) +
                                                 QStringLiteral("/situacao/") + IdSegment(pEventoId)));
  }

  TSituacaoDTO CheckSituacaoIngresso(const QString& pPontoVendaApiKey, qint64 pIngressoId) override
  {
    CheckApiKey(pPontoVendaApiKey, cMsgPontoVendaKey);
    CheckId(pIngressoId, QStringLiteral("O identificador do ingresso não foi informado!"));
    // As CheckSituacao but for a ticket id: /rest/eventos/<key>/ingresso/situacao/<id>.
    return ReadObject<TSituacaoDTO>(
        ResourcePath(QStringLiteral("/rest/eventos/") + KeySegment(pPontoVendaApiKey) +
                     QStringLiteral("/ingresso/situacao/") + IdSegment(pIngressoId)));
  }
};

// Find reads through ReadSingle, which per the interface gives no value for an unknown key;
// FindAll takes no argument.
class TPontoVendaResource final : public TWebResource, public IPontoVendaResource
{
public:
  std::optional<TPontoVendaDTO> Find(const QString& pPontoVendaApiKey) override
  {
    CheckApiKey(pPontoVendaApiKey, cMsgPontoVendaKey);
    return ReadSingle<TPontoVendaDTO>(
        ResourcePath(QStringLiteral("/rest/ponto-venda/") + KeySegment(pPontoVendaApiKey)));
  }

  TPontoVendaDTOList FindAll() override
  {
    return ReadList<TPontoVendaDTO>(ResourcePath(QStringLiteral("/rest/ponto-venda/all")));
  }
};

// One record per server key under /rest/servidor/.
class TServidorResource final : public TWebResource, public IServidorResource
{
public:
  std::optional<TServidorDTO> Find(const QString& pServidorApiKey) override
  {
    CheckApiKey(pServidorApiKey, cMsgServidorKey);
    return ReadSingle<TServidorDTO>(
        ResourcePath(QStringLiteral("/rest/servidor/") + KeySegment(pServidorApiKey)));
  }
};

// Two Send overloads: one posts under the point-of-sale key, the other to /rest/venda/add with no
// key.
class TVendaResource final : public TWebResource, public IVendaResource
{
public:
  void Send(const QString& pPontoVendaApiKey, const TVendaDTOList& pObjList) override
  {
    CheckApiKey(pPontoVendaApiKey, cMsgPontoVendaKey);
    CheckList(pObjList, cMsgVendasEmpty);
    // The send resources pass cMsgContentNotFound; the two reprint resources pass
    // cMsgResourceNotFound instead.
    SendList(ResourcePath(QStringLiteral("/rest/venda/") + KeySegment(pPontoVendaApiKey)), pObjList,
             cMsgContentNotFound);
  }

  void Send(const TVendaDTOList& pObjList) override
  {
    CheckList(pObjList, cMsgVendasEmpty);
    SendList(ResourcePath(QStringLiteral("/rest/venda/add")), pObjList, cMsgContentNotFound);
  }

  TVendaDTOList FindAll(qint64 pEventoId) override
  {
    // Unlike the event queries, no CheckId is made on pEventoId.
    return ReadList<TVendaDTO>(ResourcePath(QStringLiteral("/rest/venda/evento/") + IdSegment(pEventoId)));
  }
};

// Cash registers and their controls are posted to separate paths, each with its own empty-list
// message.
class TCaixaResource final : public TWebResource, public ICaixaResource
{
public:
  void Send(const TCaixaDTOList& pObjList) override
  {
    CheckList(pObjList, QStringLiteral("A lista de caixas realizados esta vazia!"));
    SendList(ResourcePath(QStringLiteral("/rest/caixa/add")), pObjList, cMsgContentNotFound);
  }

  void SendControle(const TCaixaControleDTOList& pObjList) override
  {
    CheckList(pObjList, QStringLiteral("A lista de controles de caixas realizados esta vazia!"));
    SendList(ResourcePath(QStringLiteral("/rest/caixa/controle/add")), pObjList, cMsgContentNotFound);
  }
};

// Sold tokens, posted as one list to /rest/ficha-venda/add.
class TFichaResource final : public TWebResource, public IFichaResource
{
public:
  void Send(const TFichaVendaDTOList& pObjList) override
  {
    CheckList(pObjList, QStringLiteral("A lista de fichas vendidas esta vazia!"));
    SendList(ResourcePath(QStringLiteral("/rest/ficha-venda/add")), pObjList, cMsgContentNotFound);
  }
};

// Both reprint resources share cMsgReimpressoesEmpty and post to a path without '/add'.
class TFichaReimpressaoResource final : public TWebResource, public IFichaReimpressaoResource
{
public:
  void Send(const TFichaReimpressaoDTOList& pObjList) override
  {
    CheckList(pObjList, cMsgReimpressoesEmpty);
    SendList(ResourcePath(QStringLiteral("/rest/ficha-reimpressao")), pObjList, cMsgResourceNotFound);
  }
};

class TIngressoReimpressaoResource final : public TWebResource, public IIngressoReimpressaoResource
{
public:
  void Send(const TIngressoReimpressaoDTOList& pObjList) override
  {
    CheckList(pObjList, cMsgReimpressoesEmpty);
    SendList(ResourcePath(QStringLiteral("/rest/ingresso-reimpressao")), pObjList, cMsgResourceNotFound);
  }
};

class TStatusResource final : public TWebResource, public IStatusResource
{
public:
  // Any exception, whether transport, cancellation or the HTML check, is logged and becomes false
  // with its message in pCause; a status other than 200 gives false and leaves pCause untouched.
  bool Online(QString* pCause) override
  {
    try
    {
      RESTClient().SetResource(ResourcePath(QStringLiteral("/rest/status")));
      // Get follows redirects and retries hiccups as TRESTfulClient does, so a false may come only
      // after the retry plan ran out.
      const TRESTfulResponse lResponse = RESTClient().Get();
      if (lResponse.StatusCode != 200)
        return false;
      // A captive portal answers 200 with its page: the web system is not reached.
      CheckNotHtml(lResponse);
      // Only a 200 answer that passed the HTML check reports the web system online.
      return true;
    }
    catch (...)
    {
      const QString lCause = CurrentExceptionMessage();
      Logger().Error(QStringLiteral("TStatusResource.Online: ") + lCause);
      if (pCause)
        *pCause = lCause;
      return false;
    }
  }
};

// Equipment is read by its key, and its cash registers are posted to /rest/equipamento/caixas/add.
class TEquipamentoResource final : public TWebResource, public IEquipamentoResource
{
public:
  std::optional<TEquipamentoDTO> Find(const QString& pEquipamentoApiKey) override
  {
    CheckApiKey(pEquipamentoApiKey, cMsgEquipamentoKey);
    return ReadSingle<TEquipamentoDTO>(
        ResourcePath(QStringLiteral("/rest/equipamento/") + KeySegment(pEquipamentoApiKey)));
  }

  void SendCaixa(const TEquipamentoCaixaDTOList& pObjList) override
  {
    CheckList(pObjList, QStringLiteral("A lista de caixas de equipamentos esta vazia!"));
    SendList(ResourcePath(QStringLiteral("/rest/equipamento/caixas/add")), pObjList, cMsgContentNotFound);
  }
};

class TVersaoResource final : public TWebResource, public IVersaoResource
{
public:
  // The last version of an application, read under /rest/versao/<name>.
  std::optional<TVersaoDTO> FindUltimaVersao(TVaduAplicacao pAplicacao) override
  {
    return ReadSingle<TVersaoDTO>(
        ResourcePath(QStringLiteral("/rest/versao/") + ApplicationName(pAplicacao)));
  }

private:
  // A value outside the four cases gives an empty name, so the path ends in /rest/versao/.
  static QString ApplicationName(TVaduAplicacao pAplicacao)
  {
    switch (pAplicacao)
    {
    case TVaduAplicacao::appServer:
      return QStringLiteral("VaduServer");
    case TVaduAplicacao::appPDV:
      return QStringLiteral("VaduPDV");
    case TVaduAplicacao::appCheckin:
      return QStringLiteral("VaduCheckin");
    case TVaduAplicacao::appTicket:
      return QStringLiteral("VaduTicket");
    }
    return QString();
  }
};
} // namespace

// Each factory call returns a new resource, as each resource serves one call.
std::unique_ptr<IEventoResource> NewEventoResource()
{
  return std::make_unique<TEventoResource>();
}

std::unique_ptr<IPontoVendaResource> NewPontoVendaResource()
{
  return std::make_unique<TPontoVendaResource>();
}

std::unique_ptr<IServidorResource> NewServidorResource()
{
  return std::make_unique<TServidorResource>();
}

std::unique_ptr<IVendaResource> NewVendaResource()
{
  return std::make_unique<TVendaResource>();
}

std::unique_ptr<ICaixaResource> NewCaixaResource()
{
  return std::make_unique<TCaixaResource>();
}

std::unique_ptr<IFichaResource> NewFichaResource()
{
  return std::make_unique<TFichaResource>();
}

std::unique_ptr<IFichaReimpressaoResource> NewFichaReimpressaoResource()
{
  return std::make_unique<TFichaReimpressaoResource>();
}

std::unique_ptr<IIngressoReimpressaoResource> NewIngressoReimpressaoResource()
{
  return std::make_unique<TIngressoReimpressaoResource>();
}

std::unique_ptr<IStatusResource> NewStatusResource()
{
  return std::make_unique<TStatusResource>();
}

std::unique_ptr<IEquipamentoResource> NewEquipamentoResource()
{
  return std::make_unique<TEquipamentoResource>();
}

std::unique_ptr<IVersaoResource> NewVersaoResource()
{
  return std::make_unique<TVersaoResource>();
}
