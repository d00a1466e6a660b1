#pragma once

#include <QList>
#include <QString>

// Equipment, a sales terminal (received). apikey identifies it in request paths.
class TEquipamentoDTO
{
public:
  qint64 id = 0;
  QString nome;
  QString serial;
  QString apikey;

  friend bool operator==(const TEquipamentoDTO&, const TEquipamentoDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("id", pSelf.id);
    pVisitor.Text("nome", pSelf.nome);
    pVisitor.Text("serial", pSelf.serial);
    pVisitor.Text("apikey", pSelf.apikey);
  }
};

using TEquipamentoDTOList = QList<TEquipamentoDTO>;
