#pragma once

#include "web/dto/ServidorEquipamentoDTO.h"

#include <QList>
#include <QString>

// This local server as the web system knows it (received). apikey identifies it in
// request paths.
class TServidorDTO
{
public:
  qint64 id = 0;
  QString descricao;
  QString serial;
  QString apikey;
  QList<TServidorEquipamentoDTO> equipamentos;

  friend bool operator==(const TServidorDTO&, const TServidorDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("id", pSelf.id);
    pVisitor.Text("descricao", pSelf.descricao);
    pVisitor.Text("serial", pSelf.serial);
    pVisitor.Text("apikey", pSelf.apikey);
    pVisitor.List("equipamentos", pSelf.equipamentos);
  }
};

using TServidorDTOList = QList<TServidorDTO>;
