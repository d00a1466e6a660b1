#include "dashboard/pivotviews/DashboardPivotPages.h"

namespace
{
TLayoutFileInfo PivotLayoutFile(const QString& pName)
{
  return {QStringLiteral("OLAP"), pName, QStringLiteral("olp"), QStringLiteral("OLAP (*.olp)|*.olp")};
}

TLayoutFileInfo ChartLayoutFile(const QString& pName)
{
  return {QStringLiteral("Gráfico"), pName, QStringLiteral("grf"), QStringLiteral("Gráfico (*.grf)|*.grf")};
}

TServerPivotView* NewPivot(TDashboardDataSet* pDataSet, QStringList pFields, const QString& pLayoutName,
                           const QString& pObjectName, QWidget* pParent)
{
  TServerPivotView::TOptions lOptions;
  lOptions.Fields = std::move(pFields);
  lOptions.LayoutFile = PivotLayoutFile(pLayoutName);
  auto* lView = new TServerPivotView(pDataSet, lOptions, pParent);
  lView->setObjectName(pObjectName);
  return lView;
}

TServerChartView* NewChart(TDashboardDataSet* pDataSet, TChartLayout pLayout, const QString& pLayoutName,
                           const QString& pObjectName, QWidget* pParent)
{
  TServerChartView::TOptions lOptions;
  lOptions.Layout = std::move(pLayout);
  lOptions.LayoutFile = ChartLayoutFile(pLayoutName);
  auto* lView = new TServerChartView(pDataSet, lOptions, pParent);
  lView->setObjectName(pObjectName);
  return lView;
}
} // namespace

TServerPivotView* NewIngressosPivotView(TDashboardDataSet* pIngressos, QWidget* pParent)
{
  return NewPivot(pIngressos, IngressosPivotFields(), QStringLiteral("Ingresso_OLAP"),
                  QStringLiteral("GrdIngOLAP"), pParent);
}

TServerPivotView* NewFichasPivotView(TDashboardDataSet* pFichas, QWidget* pParent)
{
  return NewPivot(pFichas, FichasPivotFields(), QStringLiteral("Ficha_OLAP"), QStringLiteral("GrdFichasOLAP"),
                  pParent);
}

TServerChartView* NewIngressosChartView(TDashboardDataSet* pIngressos, QWidget* pParent)
{
  return NewChart(pIngressos, IngressosChartLayout(), QStringLiteral("Ingresso_Grafico"),
                  QStringLiteral("GrdIngGrafico"), pParent);
}

TServerChartView* NewFichasChartView(TDashboardDataSet* pFichas, QWidget* pParent)
{
  return NewChart(pFichas, FichasChartLayout(), QStringLiteral("Ficha_Grafico"),
                  QStringLiteral("GrdFichasGrafico"), pParent);
}
