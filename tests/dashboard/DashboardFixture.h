#pragma once

#include "support/db/TempDatabase.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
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
  // Three ticket sales of the first event: 10/05/2024 20:00:00 (R$ 120.50,
  // checked in, read twice), 10/05/2024 21:15:30 (R$ 1,234.50) and
  // 11/05/2024 09:03:07 (R$ 10.00, read once).
  void AddSampleVendas();
  // Sets the start and end of an event ("dd/mm/yyyy hh:mm:ss", stored as the
  // web system sends them: a date and a time each).
  void SetEventoPeriodo(int pEventoId, const QString& pInicio, const QString& pFim);
  void AddCaixa(int pId, int pEquipamentoId, int pEventoId, const QString& pAbertura,
                const QString& pFechamento);
  void AddFichaVenda(int pId, int pFichaId, int pEquipamentoId, int pCaixaId, double pValor,
                     const QString& pDtHr);

  void Execute(const QString& pSql, const QVariantMap& pParams);

  // Runs the real vaduserver-cli at pProgram on this database, as a machine in
  // C.UTF-8 would: the program's connections are closed first. Returns its
  // exit code (-1 when it did not finish) and its standard error in pErrors.
  int RunProgram(const QString& pProgram, const QStringList& pArgs, QString* pErrors = nullptr);

private:
  TTempDatabase FDatabase;
};
