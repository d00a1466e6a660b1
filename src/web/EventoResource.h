#pragma once

#include "web/dto/EventoDTO.h"
#include "web/dto/SituacaoDTO.h"

#include <QString>

#include <memory>

// Events with everything sold at them, by the API key of a point of sale, this server or an
// equipment, and the status of an event or a ticket type.
// A resource sends one request per call and lives for one call; see TWebResource.
class IEventoResource
{
public:
  virtual ~IEventoResource() = default;

  virtual TEventoDTOList FindAllByPontoVenda(const QString& pPontoVendaApiKey) = 0;
  virtual TEventoDTOList FindAllByServidor(const QString& pServidorApiKey) = 0;
  virtual TEventoDTOList FindAllByEquipamento(const QString& pEquipamentoApiKey) = 0;
  virtual TSituacaoDTO CheckSituacao(const QString& pPontoVendaApiKey, qint64 pEventoId) = 0;
  virtual TSituacaoDTO CheckSituacaoIngresso(const QString& pPontoVendaApiKey, qint64 pIngressoId) = 0;
};

std::unique_ptr<IEventoResource> NewEventoResource();
