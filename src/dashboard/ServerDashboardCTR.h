#pragma once

#include "dashboard/DashboardDataSet.h"
#include "logging/Interception.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPair>

// The data behind the dashboard: the ticket sales and chip sales of a period
// (Ingressos, Fichas) and all equipment with the cash sessions of the period
// (Equipamentos, Caixas), read on the program's one database connection.
// Creating it runs the initial empty period and opens the equipment, which
// stays open and unfiltered for its life. Raises what the database raises.
class TServerDashboardCTR : public QObject, public TWovenObject
{
  Q_OBJECT

public:
  // Without pEquipamentos the equipment queries stay closed: a report of a
  // sales page needs neither, and the cash sessions' totals read every chip
  // sale once per session.
  explicit TServerDashboardCTR(QObject* pParent = nullptr, bool pEquipamentos = true);
  ~TServerDashboardCTR() override;

  QString ClassName() const override { return QStringLiteral("TServerDashboardCTR"); }

  // Reopens Ingressos, Fichas and (when the equipment is open) Caixas for the
  // period, both ends included. The display updates of the sales stay
  // suspended until both are open, and resume also when one of them fails.
  void Filtrar(const QDateTime& pDtHrInicial, const QDateTime& pDtHrFinal);

  // Reopens only Caixas: the sessions open at some moment of the period.
  void FiltrarCaixas(const QDateTime& pDtHrInicial, const QDateTime& pDtHrFinal);

  // Reopens only pVendas (Ingressos or Fichas) for the period: a report of
  // one page reads no more than that page.
  void FiltrarPagina(TDashboardDataSet& pVendas, const QDateTime& pDtHrInicial, const QDateTime& pDtHrFinal);

  TDashboardDataSet& Ingressos() { return *FIngressos; }
  TDashboardDataSet& Fichas() { return *FFichas; }
  TDashboardDataSet& Equipamentos() { return *FEquipamentos; }
  TDashboardDataSet& Caixas() { return *FCaixas; }

  // Fills the calculated "Equip. Abertura/Fechamento" of one chip sale: the
  // opening, " até ", the closing; an open session ends with " até ". The
  // calculation handler of Fichas: runs over each fetch's rows from the first.
  void FichasCalcFields(TDashboardDataSet& pFichas, int pRow) const;

private:
  TDashboardDataSet* FIngressos;
  TDashboardDataSet* FFichas;
  TDashboardDataSet* FEquipamentos;
  TDashboardDataSet* FCaixas;
  bool FEquipamentosAbertos;
  int FAberturaIndex;
  int FFechamentoIndex;
  int FAberturaFechamentoIndex;
  // Sessions repeat over many sales: the text of each pair of times is made
  // once per fetch (its code in the column).
  mutable QHash<QPair<qint64, qint64>, quint32> FAberturaFechamentoCodes;
};
