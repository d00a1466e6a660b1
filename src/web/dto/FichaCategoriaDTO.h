#pragma once

#include <QList>
#include <QString>

// Category of a chip (received, nested in TFichaDTO).
class TFichaCategoriaDTO
{
public:
  qint64 id = 0;
  QString descricao;

  // A category the chip really has: a positive id and a description with a
  // non-blank character.
  bool isValid() const { return id > 0 && !descricao.trimmed().isEmpty(); }

  friend bool operator==(const TFichaCategoriaDTO&, const TFichaCategoriaDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("id", pSelf.id);
    pVisitor.Text("descricao", pSelf.descricao);
  }
};

using TFichaCategoriaDTOList = QList<TFichaCategoriaDTO>;
