#pragma once

#include "db/ServerBaseDAO.h"

VADU_DECLARE_EXCEPTION(EServerReimpressaoDAOException, EServerBaseDAOException)

// "IngressoReimpressao" (INGRESSO_REIMPRESSAO, key from SEQ_IRE_ID) and
// "FichaReimpressao" (FICHA_REIMPRESSAO, key from SEQ_FRE_ID), each with the
// read-only EVE_ID of the event it belongs to.
class TServerReimpressaoDAO final : public TServerBaseDAO
{
public:
  TServerReimpressaoDAO();
  QString ClassName() const override { return QStringLiteral("TServerReimpressaoDAO"); }

  TDataSet& IngressoReimpressao() const { return FIngressoReimpressao; }
  TDataSet& FichaReimpressao() const { return FFichaReimpressao; }

  // Opens the offline reprints of the event in both queries. Raises
  // EServerReimpressaoDAOException "Nenhum Id do Evento foi informado para
  // filtragem!" for an id 0, opening neither.
  void FilterReimpressoesOfflineByEventoId(qint64 pEventoId);

private:
  TDataSet& FIngressoReimpressao;
  TDataSet& FFichaReimpressao;
};
