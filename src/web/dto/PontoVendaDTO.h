/*
 * Holds one point of sale received from the web system: identity, contact and address texts, its
 * apikey and three flags. Properties feeds every member to a visitor with a kind tag, in
 * declaration order, which is also the wire order. The defaulted equality compares all members.
 */
#pragma once

#include <QList>
#include <QString>

// Point of sale (received). apikey identifies it in request paths.
class TPontoVendaDTO
{
public:
  qint64 id = 0;
  QString descricao;
  QString situacao;
  QString responsavel;
  QString email;
  QString fone;
  QString cep;
  QString endereco;
  QString complemento;
  QString endnro;
  QString bairro;
  QString cidade;
  QString uf;
  QString serial;
  QString apikey;
  // The three flags default to false, so a point of sale built here has none of them until they
  // are set.
  bool bilheteria = false;
  bool promoter = false;
  bool caixaObrigatorio = false;

  friend bool operator==(const TPontoVendaDTO&, const TPontoVendaDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    // Every member is a flat value: nothing here is nested, so there is no Object or List call.
    pVisitor.Id("id", pSelf.id);
    pVisitor.Text("descricao", pSelf.descricao);
    pVisitor.Text("situacao", pSelf.situacao);
    pVisitor.Text("responsavel", pSelf.responsavel);
    pVisitor.Text("email", pSelf.email);
    pVisitor.Text("fone", pSelf.fone);
    pVisitor.Text("cep", pSelf.cep);
    pVisitor.Text("endereco", pSelf.endereco);
    pVisitor.Text("complemento", pSelf.complemento);
    pVisitor.Text("endnro", pSelf.endnro);
    pVisitor.Text("bairro", pSelf.bairro);
    pVisitor.Text("cidade", pSelf.cidade);
    pVisitor.Text("uf", pSelf.uf);
    pVisitor.Text("serial", pSelf.serial);
    pVisitor.Text("apikey", pSelf.apikey);
    pVisitor.Flag("bilheteria", pSelf.bilheteria);
    pVisitor.Flag("promoter", pSelf.promoter);
    pVisitor.Flag("caixaObrigatorio", pSelf.caixaObrigatorio);
  }
};

using TPontoVendaDTOList = QList<TPontoVendaDTO>;
