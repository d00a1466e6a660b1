#pragma once

#include "dashboard/DashboardDataSet.h"
#include "dashboard/pivotviews/ServerChartView.h"
#include "dashboard/pivotviews/ServerPivotView.h"

class QWidget;

// The pivot tables and charts of the dashboard's "Ingressos" and "Fichas"
// pages, on the window's queries, with their layout folders ("OLAP",
// "Gráfico"), file names and filters. The parent owns them.
TServerPivotView* NewIngressosPivotView(TDashboardDataSet* pIngressos, QWidget* pParent);
TServerPivotView* NewFichasPivotView(TDashboardDataSet* pFichas, QWidget* pParent);
TServerChartView* NewIngressosChartView(TDashboardDataSet* pIngressos, QWidget* pParent);
TServerChartView* NewFichasChartView(TDashboardDataSet* pFichas, QWidget* pParent);
