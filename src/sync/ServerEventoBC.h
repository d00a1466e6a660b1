#pragma once

#include "common/Progress.h"
#include "db/ServerEventoDAO.h"
#include "sync/BaseBC.h"
#include "web/dto/EventoDTO.h"

#include <QList>

#include <memory>

class TServerCategoriaBC;
class TServerFichaBC;
class TServerOrganizadorBC;

VADU_DECLARE_EXCEPTION(EServerEventoBCException, EServerBaseBCException)

// Downloads every event assigned to this server with its category, organiser,
// ticket kinds and chips. Events and tickets the web system no longer lists
// are marked excluded, never deleted. The category, organiser and chip
// components are created on first use and freed with this one.
class TServerEventoBC final : public TServerBaseBC<TServerEventoDAO>
{
public:
  TServerEventoBC();
  TServerEventoBC(TServerEventoDAO* pPersistence, bool pOwnsPersistence);
  ~TServerEventoBC() override;

  QString ClassName() const override { return QStringLiteral("TServerEventoBC"); }

  // The whole download, in one transaction. No event for this server marks
  // every event and ticket excluded and raises EServerEventoBCException
  // "Nenhum evento foi localizado para sincronizar!"; a failure while saving
  // rolls everything back and raises EServerEventoBCException with its
  // message; other failures of the web call propagate unchanged.
  virtual void Download(const TProgress* pProgress = nullptr);

  // Saves each event, then marks excluded the events and tickets not in the list.
  void Save(const QList<TEventoDTO>& pObjList, const TProgress* pProgress = nullptr);
  // Saves one event with its category, organiser, tickets and chips.
  void Save(const TEventoDTO& pObj);

private:
  TServerCategoriaBC& CategoriaBC();
  TServerOrganizadorBC& OrganizadorBC();
  TServerFichaBC& FichaBC();
  void SaveIngressos(const TEventoDTO& pObj);

  std::unique_ptr<TServerCategoriaBC> FCategoriaBC;
  std::unique_ptr<TServerOrganizadorBC> FOrganizadorBC;
  std::unique_ptr<TServerFichaBC> FFichaBC;
};
