/*
 * Holds one event received from the web system, with its nested category and organiser and the
 * lists of ticket types, chips and boxes sold at it. Properties passes each member to a visitor in
 * a fixed order, tagged by kind (Id, Text, Object, List). Because TSelf is a template, that one
 * order serves const and non-const objects. The defaulted equality compares every member, lists
 * element by element.
 */
#pragma once

#include "web/dto/CamaroteDTO.h"
#include "web/dto/CategoriaDTO.h"
#include "web/dto/FichaDTO.h"
#include "web/dto/IngressoDTO.h"
#include "web/dto/OrganizadorDTO.h"

#include <QList>
#include <QString>

#include <optional>

// Event with everything sold at it (received). Dates "dd/mm/yyyy", times "hh:mm:ss".
class TEventoDTO
{
public:
  qint64 id = 0;
  // Category and organiser start as empty objects, not nullopt. A fresh event therefore equals
  // only one whose nested objects are also present and empty.
  std::optional<TCategoriaDTO> categoria = TCategoriaDTO();
  std::optional<TOrganizadorDTO> organizador = TOrganizadorDTO();
  QString nome;
  QString descricao;
  // Dates and times are separate texts, kept as received and not parsed here.
  QString dtInicio;
  QString dtFim;
  QString hrInicio;
  QString hrFim;
  QString local;
  QString cep;
  QString endereco;
  QString bairro;
  QString complemento;
  QString cidade;
  QString endnro;
  QString uf;
  QString situacao;
  QString mapa;
  QString senha;
  QList<TIngressoDTO> ingressos;
  QList<TFichaDTO> fichas;
  QList<TCamaroteDTO> camarotes;

  friend bool operator==(const TEventoDTO&, const TEventoDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("id", pSelf.id);
    pVisitor.Object("categoria", pSelf.categoria);
    pVisitor.Object("organizador", pSelf.organizador);
    pVisitor.Text("nome", pSelf.nome);
    pVisitor.Text("descricao", pSelf.descricao);
    pVisitor.Text("dtInicio", pSelf.dtInicio);
    pVisitor.Text("dtFim", pSelf.dtFim);
    pVisitor.Text("hrInicio", pSelf.hrInicio);
    pVisitor.Text("hrFim", pSelf.hrFim);
    pVisitor.Text("local", pSelf.local);
    pVisitor.Text("cep", pSelf.cep);
    pVisitor.Text("endereco", pSelf.endereco);
    pVisitor.Text("bairro", pSelf.bairro);
    pVisitor.Text("complemento", pSelf.complemento);
    pVisitor.Text("cidade", pSelf.cidade);
    pVisitor.Text("endnro", pSelf.endnro);
    pVisitor.Text("uf", pSelf.uf);
    pVisitor.Text("situacao", pSelf.situacao);
    pVisitor.Text("mapa", pSelf.mapa);
    pVisitor.Text("senha", pSelf.senha);
    pVisitor.List("ingressos", pSelf.ingressos);
    pVisitor.List("fichas", pSelf.fichas);
    pVisitor.List("camarotes", pSelf.camarotes);
  }
};

using TEventoDTOList = QList<TEventoDTO>;
