#pragma once

#include "dashboard/DashboardDataSet.h"

#include <QObject>

// The four queries of the dashboard, closed, with their statements and fields.
TDashboardDataSet* NewIngressosDataSet(QObject* pParent);
TDashboardDataSet* NewFichasDataSet(QObject* pParent);
TDashboardDataSet* NewEquipamentosDataSet(QObject* pParent);
TDashboardDataSet* NewCaixasDataSet(QObject* pParent);
