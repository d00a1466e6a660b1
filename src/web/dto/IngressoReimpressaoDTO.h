#pragma once

#include <QList>
#include <QString>

// Reprint of a ticket (sent). dataHora is "dd/mm/yyyy hh:mm:ss".
class TIngressoReimpressaoDTO
{
public:
  qint64 ingressoId = 0;
  qint64 pontoVendaId = 0;
  QString dataHora;

  friend bool operator==(const TIngressoReimpressaoDTO&, const TIngressoReimpressaoDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("ingressoId", pSelf.ingressoId);
    pVisitor.Id("pontoVendaId", pSelf.pontoVendaId);
    pVisitor.Text("dataHora", pSelf.dataHora);
  }
};

using TIngressoReimpressaoDTOList = QList<TIngressoReimpressaoDTO>;
