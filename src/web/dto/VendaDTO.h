#pragma once

#include "common/Money.h"

#include <QList>
#include <QString>

// Ticket sale (sent and received). dtHr is "dd/mm/yyyy hh:mm:ss"; the promoter texts are
// left out of the body when empty.
class TVendaDTO
{
public:
  qint64 eventoId = 0;
  qint64 ingressoId = 0;
  qint64 pontoVendaId = 0;
  QString ean;
  TMoney valor;
  QString tipo;
  QString dtHr;
  bool checkin = false;
  QString origem;
  qint64 qtdeEntrada = 0;
  QString promoterCpf;
  QString promoterNome;
  QString promoterFone;
  QString promoterEmail;

  friend bool operator==(const TVendaDTO&, const TVendaDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("eventoId", pSelf.eventoId);
    pVisitor.Id("ingressoId", pSelf.ingressoId);
    pVisitor.Id("pontoVendaId", pSelf.pontoVendaId);
    pVisitor.Text("ean", pSelf.ean);
    pVisitor.Amount("valor", pSelf.valor);
    pVisitor.Text("tipo", pSelf.tipo);
    pVisitor.Text("dtHr", pSelf.dtHr);
    pVisitor.Flag("checkin", pSelf.checkin);
    pVisitor.Text("origem", pSelf.origem);
    pVisitor.Integer("qtdeEntrada", pSelf.qtdeEntrada);
    pVisitor.Text("promoterCpf", pSelf.promoterCpf);
    pVisitor.Text("promoterNome", pSelf.promoterNome);
    pVisitor.Text("promoterFone", pSelf.promoterFone);
    pVisitor.Text("promoterEmail", pSelf.promoterEmail);
  }
};

using TVendaDTOList = QList<TVendaDTO>;
