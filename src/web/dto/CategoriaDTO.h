#pragma once

#include <QList>
#include <QString>

// Category of an event (received, nested in TEventoDTO).
class TCategoriaDTO
{
public:
  qint64 id = 0;
  QString descricao;

  friend bool operator==(const TCategoriaDTO&, const TCategoriaDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("id", pSelf.id);
    pVisitor.Text("descricao", pSelf.descricao);
  }
};

using TCategoriaDTOList = QList<TCategoriaDTO>;
