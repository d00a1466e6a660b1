#pragma once

#include "dashboard/DashboardDataSet.h"

#include <QObject>

// The four queries of the dashboard, closed, with their statements and fields.
TDashboardDataSet* NewIngressosDataSet(QObject* pParent);
TDashboardDataSet* NewFichasDataSet(QObject* pParent);
TDashboardDataSet* NewEquipamentosDataSet(QObject* pParent);
// The cash sessions open at some moment of the period (:INICIAL to :FINAL),
// each with the total of its chip sales within the period.
TDashboardDataSet* NewCaixasDataSet(QObject* pParent);
