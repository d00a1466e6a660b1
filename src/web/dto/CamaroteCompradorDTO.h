#pragma once

#include <QList>
#include <QString>

// Buyer of a box (received, nested in TCamaroteDTO).
class TCamaroteCompradorDTO
{
public:
  QString nome;
  QString cpf;
  QString telefone;
  QString email;

  friend bool operator==(const TCamaroteCompradorDTO&, const TCamaroteCompradorDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Text("nome", pSelf.nome);
    pVisitor.Text("cpf", pSelf.cpf);
    pVisitor.Text("telefone", pSelf.telefone);
    pVisitor.Text("email", pSelf.email);
  }
};

using TCamaroteCompradorDTOList = QList<TCamaroteCompradorDTO>;
