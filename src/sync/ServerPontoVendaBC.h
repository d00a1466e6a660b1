#pragma once

#include "common/Progress.h"
#include "db/ServerPontoVendaDAO.h"
#include "sync/BaseBC.h"
#include "web/dto/PontoVendaDTO.h"

#include <QList>

VADU_DECLARE_EXCEPTION(EServerPontoVendaBCException, EServerBaseBCException)

// Downloads every point of sale known to the web system; the ones it no longer
// lists are marked excluded, never deleted.
class TServerPontoVendaBC final : public TServerBaseBC<TServerPontoVendaDAO>
{
public:
  using TServerBaseBC::TServerBaseBC;
  TServerPontoVendaBC() = default;

  QString ClassName() const override { return QStringLiteral("TServerPontoVendaBC"); }

  // The whole download, in one transaction. No point of sale on the web system
  // marks every local one excluded and raises EServerPontoVendaBCException
  // "Nenhum ponto de venda foi localizado para sincronizar!"; a failure while
  // saving rolls everything back and raises EServerPontoVendaBCException with
  // its message; other failures of the web call propagate unchanged.
  virtual void Download(const TProgress* pProgress = nullptr);

  void Save(const QList<TPontoVendaDTO>& pObjList, const TProgress* pProgress = nullptr);
  // Upserts one point of sale by its id.
  void Save(const TPontoVendaDTO& pObj);

private:
  // pNovo: the point of sale is known not to be stored, so it is appended without a look-up.
  void Save(const TPontoVendaDTO& pObj, bool pNovo);
};
