/*
 * Builds the pivot and chart views of the "Ingressos" and "Fichas" pages. Each factory passes a
 * data set, its field list or chart layout, and a layout-file description to one generic helper,
 * which constructs the view under the parent and names it. The two anonymous helpers fill the
 * layout-file description: pivot layouts use folder "OLAP" and extension "olp", charts use
 * "Gráfico" and "grf".
 */
#include "dashboard/pivotviews/DashboardPivotPages.h"

namespace
{
TLayoutFileInfo PivotLayoutFile(const QString& pName)
{
  // The braces fill TLayoutFileInfo in its member order: folder, name, extension, then the
  // file-dialog filter.
  return {QStringLiteral("OLAP"), pName, QStringLiteral("olp"), QStringLiteral("OLAP (*.olp)|*.olp")};
}

TLayoutFileInfo ChartLayoutFile(const QString& pName)
{
  return {QStringLiteral("Gráfico"), pName, QStringLiteral("grf"), QStringLiteral("Gráfico (*.grf)|*.grf")};
}

// A pivot or chart view of one page, named as the window's form names it.
template <typename TView>
TView* NewView(TDashboardDataSet* pDataSet, const typename TView::TOptions& pOptions,
               const QString& pObjectName, QWidget* pParent)
{
  // pParent takes ownership of the view, so callers do not delete it.
  auto* lView = new TView(pDataSet, pOptions, pParent);
  lView->setObjectName(pObjectName);
  return lView;
}
} // namespace

TServerPivotView* NewIngressosPivotView(TDashboardDataSet* pIngressos, QWidget* pParent)
{
  return NewView<TServerPivotView>(
      pIngressos,
      {.Fields = IngressosPivotFields(), .LayoutFile = PivotLayoutFile(QStringLiteral("Ingresso_OLAP"))},
      QStringLiteral("GrdIngOLAP"), pParent);
}

TServerPivotView* NewFichasPivotView(TDashboardDataSet* pFichas, QWidget* pParent)
{
  return NewView<TServerPivotView>(
      pFichas, {.Fields = FichasPivotFields(), .LayoutFile = PivotLayoutFile(QStringLiteral("Ficha_OLAP"))},
      QStringLiteral("GrdFichasOLAP"), pParent);
}

// Chart views take a chart layout in their options where pivot views take a field list.
TServerChartView* NewIngressosChartView(TDashboardDataSet* pIngressos, QWidget* pParent)
{
  return NewView<TServerChartView>(
      pIngressos,
      {.Layout = IngressosChartLayout(), .LayoutFile = ChartLayoutFile(QStringLiteral("Ingresso_Grafico"))},
      QStringLiteral("GrdIngGrafico"), pParent);
}

TServerChartView* NewFichasChartView(TDashboardDataSet* pFichas, QWidget* pParent)
{
  return NewView<TServerChartView>(
      pFichas,
      {.Layout = FichasChartLayout(), .LayoutFile = ChartLayoutFile(QStringLiteral("Ficha_Grafico"))},
      QStringLiteral("GrdFichasGrafico"), pParent);
}
