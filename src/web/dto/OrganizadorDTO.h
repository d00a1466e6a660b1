#pragma once

#include <QList>
#include <QString>

// Organiser of an event (received, nested in TEventoDTO). impCabecalho and impLogomarca
// (a Base64 image) hold the text "null" when the web system sent null.
class TOrganizadorDTO
{
public:
  qint64 id = 0;
  QString nome;
  QString cpfCnpj;
  QString responsavel;
  QString email;
  QString fone;
  QString impCabecalho;
  QString impLogomarca;
  bool fichaComCategoria = false;

  friend bool operator==(const TOrganizadorDTO&, const TOrganizadorDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("id", pSelf.id);
    pVisitor.Text("nome", pSelf.nome);
    pVisitor.Text("cpfCnpj", pSelf.cpfCnpj);
    pVisitor.Text("responsavel", pSelf.responsavel);
    pVisitor.Text("email", pSelf.email);
    pVisitor.Text("fone", pSelf.fone);
    pVisitor.Text("impCabecalho", pSelf.impCabecalho);
    pVisitor.Text("impLogomarca", pSelf.impLogomarca);
    pVisitor.Flag("fichaComCategoria", pSelf.fichaComCategoria);
  }
};

using TOrganizadorDTOList = QList<TOrganizadorDTO>;
