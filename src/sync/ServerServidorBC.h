#pragma once

#include "db/ServerServidorDAO.h"
#include "sync/BaseBC.h"
#include "web/dto/ServidorDTO.h"

#include <memory>

class TServerEquipamentoBC;

VADU_DECLARE_EXCEPTION(EServerServidorBCException, EServerBaseBCException)

// This server's record and the equipment attached to it. One instance per
// process (ServerServidorBC()): its construction opens the local database and
// brings the schema up to date, and its Servidor dataset stays open for its
// whole life, so the stored API key is the one of the last server download.
class TServerServidorBC final : public TServerBaseBC<TServerServidorDAO>
{
public:
  TServerServidorBC();
  TServerServidorBC(TServerServidorDAO* pPersistence, bool pOwnsPersistence);
  ~TServerServidorBC() override;

  QString ClassName() const override { return QStringLiteral("TServerServidorBC"); }

  // The stored API key; empty when the server table has no row.
  QString ApiKey() const;

  // Downloads the record with the stored API key.
  virtual void Download();
  // Downloads the record of the given key in one transaction. A key the web
  // system does not know raises EServerServidorBCException "Nenhum servidor foi
  // localizado!" and writes nothing; a failure while saving rolls everything
  // back and raises EServerServidorBCException with its message; other
  // failures of the web call propagate unchanged. The key is logged masked.
  virtual void Download(const QString& pApiKey);

  // Writes the one server row and the equipment of the record. A record
  // without equipment leaves the equipment rows as they are.
  void Save(const TServidorDTO& pObj);

private:
  TServerEquipamentoBC& EquipamentoBC();

  std::unique_ptr<TServerEquipamentoBC> FEquipamentoBC;
};

// The single server component of the calling thread (the GUI thread's is the
// process's; a synchronisation worker has one on its own connection), created
// on first call.
TServerServidorBC& ServerServidorBC();
// Frees the calling thread's server component (the end of a worker or of the
// process, and tests).
void FreeServerServidorBC();
