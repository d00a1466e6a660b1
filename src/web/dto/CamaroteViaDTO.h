#pragma once

#include "common/Money.h"

#include <QList>
#include <QString>

// Print copy of a box (received, list vias of TCamaroteDTO).
class TCamaroteViaDTO
{
public:
  qint64 id = 0;
  qint64 numero = 0;
  QString descricao;
  TMoney valor;

  friend bool operator==(const TCamaroteViaDTO&, const TCamaroteViaDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("id", pSelf.id);
    pVisitor.Integer("numero", pSelf.numero);
    pVisitor.Text("descricao", pSelf.descricao);
    pVisitor.Amount("valor", pSelf.valor);
  }
};

using TCamaroteViaDTOList = QList<TCamaroteViaDTO>;
