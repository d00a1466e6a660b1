#pragma once

#include <QList>
#include <QString>

// Status answer of an event or a ticket type (received).
class TSituacaoDTO
{
public:
  QString descricao;

  friend bool operator==(const TSituacaoDTO&, const TSituacaoDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Text("descricao", pSelf.descricao);
  }
};

using TSituacaoDTOList = QList<TSituacaoDTO>;
