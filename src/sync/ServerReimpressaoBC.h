#pragma once

#include "common/Progress.h"
#include "db/ServerReimpressaoDAO.h"
#include "sync/BaseBC.h"
#include "sync/UploadFrame.h"
#include "web/dto/FichaReimpressaoDTO.h"
#include "web/dto/IngressoReimpressaoDTO.h"

#include <QList>

VADU_DECLARE_EXCEPTION(EServerReimpressaoBCException, EServerBaseBCException)

// Uploads the ticket and chip reprints recorded offline.
class TServerReimpressaoBC final : public TServerBaseBC<TServerReimpressaoDAO>
{
public:
  using TServerBaseBC::TServerBaseBC;
  TServerReimpressaoBC() = default;

  QString ClassName() const override { return QStringLiteral("TServerReimpressaoBC"); }

  // Append reprints, offline, with the date-time parsed from dataHora.
  void Save(const TIngressoReimpressaoDTO& pObj);
  void Save(const QList<TIngressoReimpressaoDTO>& pObjList);
  void Save(const TFichaReimpressaoDTO& pObj);
  void Save(const QList<TFichaReimpressaoDTO>& pObjList);

  // Sends the event's offline ticket reprints, then its offline chip reprints,
  // each list in one request, marking each accepted list online. A failure is
  // raised as EServerReimpressaoBCException with its message; ticket reprints
  // already accepted stay online when the chip reprints fail.
  virtual void Upload(qint64 pEventoId, const TProgress* pProgress = nullptr);
  static const TUploadKind<TIngressoReimpressaoDTO>& IngressoUploadKind();
  static const TUploadKind<TFichaReimpressaoDTO>& FichaUploadKind();
};
