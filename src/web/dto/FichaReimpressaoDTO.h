#pragma once

#include <QList>
#include <QString>

// Reprint of a chip (sent). dataHora is "dd/mm/yyyy hh:mm:ss".
class TFichaReimpressaoDTO
{
public:
  qint64 fichaId = 0;
  qint64 equipamentoId = 0;
  QString dataHora;

  friend bool operator==(const TFichaReimpressaoDTO&, const TFichaReimpressaoDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("fichaId", pSelf.fichaId);
    pVisitor.Id("equipamentoId", pSelf.equipamentoId);
    pVisitor.Text("dataHora", pSelf.dataHora);
  }
};

using TFichaReimpressaoDTOList = QList<TFichaReimpressaoDTO>;
