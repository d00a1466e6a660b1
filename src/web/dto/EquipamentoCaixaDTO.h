#pragma once

#include <QList>
#include <QString>

// Cash period of an equipment (sent). Moments are "dd/mm/yyyy hh:mm:ss".
class TEquipamentoCaixaDTO
{
public:
  qint64 eventoId = 0;
  qint64 equipamentoId = 0;
  QString dtHrAbertura;
  QString dtHrFechamento;

  friend bool operator==(const TEquipamentoCaixaDTO&, const TEquipamentoCaixaDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Id("eventoId", pSelf.eventoId);
    pVisitor.Id("equipamentoId", pSelf.equipamentoId);
    pVisitor.Text("dtHrAbertura", pSelf.dtHrAbertura);
    pVisitor.Text("dtHrFechamento", pSelf.dtHrFechamento);
  }
};

using TEquipamentoCaixaDTOList = QList<TEquipamentoCaixaDTO>;
