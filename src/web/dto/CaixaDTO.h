#pragma once

#include "common/Money.h"

#include <QList>
#include <QString>

// Cash movement of a point of sale (sent). dtHr is "dd/mm/yyyy hh:mm:ss"; an empty
// controleId is left out of the body.
class TCaixaDTO
{
public:
  qint64 eventoId = 0;
  qint64 pontoVendaId = 0;
  QString dtHr;
  TMoney valor;
  QString historico;
  qint64 tipo = 0;
  QString controleId;

  friend bool operator==(const TCaixaDTO&, const TCaixaDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("eventoId", pSelf.eventoId);
    pVisitor.Id("pontoVendaId", pSelf.pontoVendaId);
    pVisitor.Text("dtHr", pSelf.dtHr);
    pVisitor.Amount("valor", pSelf.valor);
    pVisitor.Text("historico", pSelf.historico);
    pVisitor.Integer("tipo", pSelf.tipo);
    pVisitor.Text("controleId", pSelf.controleId);
  }
};

using TCaixaDTOList = QList<TCaixaDTO>;
