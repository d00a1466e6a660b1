#pragma once

#include "dashboard/DashboardDataSet.h"

#include <QObject>

// Eight chip sales of two events on three cash registers, whose totals the
// tests compute by hand:
//
//   event    register  chip     sold at            value
//   Festa A  Caixa 1   Cerveja  30/11/2026 22:10   10.00
//   Festa A  Caixa 1   Refri    01/12/2026 10:05    5.00
//   Festa A  Caixa 2   Cerveja  01/12/2026 10:40   10.00
//   Festa A  Caixa 2   Cerveja  01/12/2026 11:15   10.00
//   Festa B  Caixa 1   Agua     02/12/2026 20:00    4.00
//   Festa B  Caixa 3   Cerveja  02/12/2026 21:30   12.00
//   Festa B  Caixa 3   Refri    29/11/2026 18:00    6.00
//   Festa B  Caixa 3   Agua     03/12/2026 09:00    3.00
//
// Opened as the dashboard's chip sales query (every field of Fichas).
TDashboardDataSet* NewChipSalesFixture(QObject* pParent = nullptr);

// A night's four bars, one large sale each (R$ 8.925,00 is 30,1% of the
// whole), with long names: the labels of a full-size chart.
TDashboardDataSet* NewBarTotalsFixture(QObject* pParent = nullptr);
