#pragma once

#include "common/Money.h"
#include "web/dto/FichaCategoriaDTO.h"
#include "web/dto/FichaViaDTO.h"

#include <QList>
#include <QString>

#include <optional>

// Chip (token) sold at an event (received). img is a Base64 image or the text "null".
class TFichaDTO
{
public:
  qint64 id = 0;
  qint64 numero = 0;
  QString descricao;
  TMoney vlr;
  QString img;
  QList<TFichaViaDTO> vias;
  std::optional<TFichaCategoriaDTO> categoria = TFichaCategoriaDTO();
  bool cortesia = false;

  friend bool operator==(const TFichaDTO&, const TFichaDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("id", pSelf.id);
    pVisitor.Integer("numero", pSelf.numero);
    pVisitor.Text("descricao", pSelf.descricao);
    pVisitor.Amount("vlr", pSelf.vlr);
    pVisitor.Text("img", pSelf.img);
    pVisitor.List("vias", pSelf.vias);
    pVisitor.Object("categoria", pSelf.categoria);
    pVisitor.Flag("cortesia", pSelf.cortesia);
  }
};

using TFichaDTOList = QList<TFichaDTO>;
