#pragma once

#include "web/dto/VendaDTO.h"

#include <QString>

#include <functional>
#include <memory>

// Ticket sales of an event: download and upload.
// A resource sends one request per call and lives for one call; see TWebResource.
class IVendaResource
{
public:
  virtual ~IVendaResource() = default;

  virtual void Send(const QString& pPontoVendaApiKey, const TVendaDTOList& pObjList) = 0;
  virtual void Send(const TVendaDTOList& pObjList) = 0;
  virtual TVendaDTOList FindAll(qint64 pEventoId) = 0;
  // The same sales, each handed to pEach as soon as it arrived whole, on the
  // calling thread, while the rest is still on its way (TWebResource::ReadListEach).
  virtual void FindAll(qint64 pEventoId, const std::function<void(TVendaDTO&&)>& pEach) = 0;
};

std::unique_ptr<IVendaResource> NewVendaResource();
