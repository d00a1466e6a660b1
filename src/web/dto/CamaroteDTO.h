/*
 * Describes a box received from the web system as plain fields plus a Properties template.
 * Properties hands each field, with its wire name and kind, to any visitor; because TSelf is a
 * template, the same list serves const and non-const objects. The defaulted equality compares all
 * fields, including the buyer and the copies.
 */
#pragma once

#include "common/Money.h"
#include "web/dto/CamaroteCompradorDTO.h"
#include "web/dto/CamaroteViaDTO.h"

#include <QList>
#include <QString>

#include <optional>

// Box of an event (received).
class TCamaroteDTO
{
public:
  qint64 id = 0;
  qint64 numero = 0;
  qint64 pontoVendaId = 0;
  QString descricao;
  TMoney valor;
  QString situacao;
  QString dtHrVenda;
  // Starts as an empty buyer, not nullopt, so a box built here holds one until something resets
  // it.
  std::optional<TCamaroteCompradorDTO> comprador = TCamaroteCompradorDTO();
  QList<TCamaroteViaDTO> vias;

  friend bool operator==(const TCamaroteDTO&, const TCamaroteDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("id", pSelf.id);
    pVisitor.Integer("numero", pSelf.numero);
    pVisitor.Id("pontoVendaId", pSelf.pontoVendaId);
    pVisitor.Text("descricao", pSelf.descricao);
    pVisitor.Amount("valor", pSelf.valor);
    pVisitor.Text("situacao", pSelf.situacao);
    pVisitor.Text("dtHrVenda", pSelf.dtHrVenda);
    pVisitor.Object("comprador", pSelf.comprador);
    pVisitor.List("vias", pSelf.vias);
  }
};

using TCamaroteDTOList = QList<TCamaroteDTO>;
