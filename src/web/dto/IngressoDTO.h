/*
 * Holds one ticket type received with an event. Properties walks the members in wire order and
 * gives each a kind tag. The defaulted equality compares them all, print copies included.
 */
#pragma once

#include "common/Money.h"
#include "web/dto/IngressoViaDTO.h"

#include <QList>
#include <QString>

// Ticket type of an event (received). Dates "dd/mm/yyyy", times "hh:mm:ss".
class TIngressoDTO
{
public:
  qint64 id = 0;
  QString descricao;
  QString tipo;
  // Each price is a TMoney and goes to the visitor as an Amount, not as a plain number.
  TMoney vlrNormal;
  TMoney vlrMeia;
  TMoney vlrOutro;
  QString situacao;
  QString dtInicio;
  QString dtFim;
  QString hrInicio;
  QString hrFim;
  bool bilheteria = false;
  qint64 qtde = 0;
  QList<TIngressoViaDTO> vias;
  bool passaporte = false;

  friend bool operator==(const TIngressoDTO&, const TIngressoDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("id", pSelf.id);
    pVisitor.Text("descricao", pSelf.descricao);
    pVisitor.Text("tipo", pSelf.tipo);
    pVisitor.Amount("vlrNormal", pSelf.vlrNormal);
    pVisitor.Amount("vlrMeia", pSelf.vlrMeia);
    pVisitor.Amount("vlrOutro", pSelf.vlrOutro);
    pVisitor.Text("situacao", pSelf.situacao);
    pVisitor.Text("dtInicio", pSelf.dtInicio);
    pVisitor.Text("dtFim", pSelf.dtFim);
    pVisitor.Text("hrInicio", pSelf.hrInicio);
    pVisitor.Text("hrFim", pSelf.hrFim);
    pVisitor.Flag("bilheteria", pSelf.bilheteria);
    // qtde is a count, so it uses Integer rather than the Id kind that id uses, though both are
    // qint64.
    pVisitor.Integer("qtde", pSelf.qtde);
    pVisitor.List("vias", pSelf.vias);
    pVisitor.Flag("passaporte", pSelf.passaporte);
  }
};

using TIngressoDTOList = QList<TIngressoDTO>;
