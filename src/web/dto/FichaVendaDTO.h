#pragma once

#include "common/Money.h"

#include <QList>
#include <QString>

// Chip sale (sent). dtHr is "dd/mm/yyyy hh:mm:ss".
class TFichaVendaDTO
{
public:
  qint64 eventoId = 0;
  qint64 fichaId = 0;
  TMoney valor;
  QString dtHr;
  QString ean;
  qint64 equipamentoId = 0;

  friend bool operator==(const TFichaVendaDTO&, const TFichaVendaDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("eventoId", pSelf.eventoId);
    pVisitor.Id("fichaId", pSelf.fichaId);
    pVisitor.Amount("valor", pSelf.valor);
    pVisitor.Text("dtHr", pSelf.dtHr);
    pVisitor.Text("ean", pSelf.ean);
    pVisitor.Id("equipamentoId", pSelf.equipamentoId);
  }
};

using TFichaVendaDTOList = QList<TFichaVendaDTO>;
