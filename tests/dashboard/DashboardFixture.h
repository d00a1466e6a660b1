#pragma once

#include "support/db/TempDatabase.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// A fresh upgraded database with a small catalogue: two events (the second
// excluded), a point of sale, ticket kinds, two pieces of equipment (one
// excluded) and chips. Sales are added by each test through the program's
// own connection, so texts are stored as the program stores them.
class TDashboardFixture
{
public:
  TDashboardFixture();

  TTempDatabase& Database() { return FDatabase; }

  void AddVenda(int pId, int pEventoId, int pIngressoId, double pValor, const QString& pDtHr,
                int pCheckin = 0, const QVariant& pQtdeLida = 0);
  void AddCaixa(int pId, int pEquipamentoId, int pEventoId, const QString& pAbertura,
                const QString& pFechamento);
  void AddFichaVenda(int pId, int pFichaId, int pEquipamentoId, int pCaixaId, double pValor,
                     const QString& pDtHr);

  void Execute(const QString& pSql, const QVariantMap& pParams);

private:
  TTempDatabase FDatabase;
};
