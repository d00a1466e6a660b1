#pragma once

#include <QList>
#include <QString>

// Cash period of a point of sale (sent).
class TCaixaControleDTO
{
public:
  qint64 eventoId = 0;
  qint64 pontoVendaId = 0;
  QString usuario;
  QString dtHrAbertura;
  QString dtHrFechamento;
  QString controleId;

  friend bool operator==(const TCaixaControleDTO&, const TCaixaControleDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("eventoId", pSelf.eventoId);
    pVisitor.Id("pontoVendaId", pSelf.pontoVendaId);
    pVisitor.Text("usuario", pSelf.usuario);
    pVisitor.Text("dtHrAbertura", pSelf.dtHrAbertura);
    pVisitor.Text("dtHrFechamento", pSelf.dtHrFechamento);
    pVisitor.Text("controleId", pSelf.controleId);
  }
};

using TCaixaControleDTOList = QList<TCaixaControleDTO>;
