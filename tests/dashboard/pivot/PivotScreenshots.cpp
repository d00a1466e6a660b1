#include "PivotFixture.h"

#include "dashboard/DashboardQueries.h"
#include "dashboard/pivotviews/DashboardPivotPages.h"
#include "DashboardSamples.h"

#include <QCoreApplication>
#include <QDir>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

// Not part of the test run: pictures for a person to look at, run by hand
// with `ctest -C Manual -L manual` (or this program alone) from the build
// folder; they land in screenshots/ there.
namespace
{
// Pictures of the "OLAP" and "Gráfico" pages of both sales pages, in the
// build folder, for a person to look at.
TEST(PivotPages, Screenshots)
{
  std::unique_ptr<TDashboardDataSet> lTickets(NewIngressosDataSet(nullptr));
  OpenIngressos(*lTickets, SampleSales());
  std::unique_ptr<TDashboardDataSet> lChips(NewChipSalesFixture());
  QDir().mkpath(QStringLiteral("screenshots"));

  const auto lShoot = [](QWidget* pView, const QString& pCaption, const QString& pFile) {
    QTabWidget lPages;
    lPages.setTabPosition(QTabWidget::South);
    lPages.addTab(new QWidget, QStringLiteral("Listagem"));
    lPages.addTab(pView, pCaption);
    lPages.setCurrentIndex(1);
    lPages.resize(1100, 680);
    lPages.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(lPages.grab().save(QStringLiteral("screenshots/") + pFile));
  };

  TServerPivotView* lIngOlap = NewIngressosPivotView(lTickets.get(), nullptr);
  lIngOlap->MoveField(QStringLiteral("EVE_NOME"), TPivotArea::paRow);
  lIngOlap->MoveField(QStringLiteral("ING_DESCRICAO"), TPivotArea::paRow);
  lIngOlap->MoveField(QStringLiteral("VEN_DTHR"), TPivotArea::paColumn);
  lIngOlap->SetDateGroup(QStringLiteral("VEN_DTHR"), TPivotDateGroup::dgMonth);
  lIngOlap->MoveField(QStringLiteral("VEN_VALOR"), TPivotArea::paData);
  lIngOlap->MoveField(QStringLiteral("VEN_QTDE_ING"), TPivotArea::paData);
  lShoot(lIngOlap, QStringLiteral("OLAP"), QStringLiteral("pivot_ingressos_olap.png"));

  TServerPivotView* lFichasOlap = NewFichasPivotView(lChips.get(), nullptr);
  lFichasOlap->MoveField(QStringLiteral("EVE_NOME"), TPivotArea::paRow);
  lFichasOlap->MoveField(QStringLiteral("EQP_NOME"), TPivotArea::paRow);
  lFichasOlap->MoveField(QStringLiteral("FIC_DESCRICAO"), TPivotArea::paColumn);
  lFichasOlap->MoveField(QStringLiteral("FVE_VALOR"), TPivotArea::paData);
  lShoot(lFichasOlap, QStringLiteral("OLAP"), QStringLiteral("pivot_fichas_olap.png"));

  lShoot(NewIngressosChartView(lTickets.get(), nullptr), QStringLiteral("Gráfico"),
         QStringLiteral("pivot_ingressos_grafico.png"));
  TServerChartView* lFichasChart = NewFichasChartView(lChips.get(), nullptr);
  lShoot(lFichasChart, QStringLiteral("Gráfico"), QStringLiteral("pivot_fichas_grafico.png"));
  TServerChartView* lFichasBars = NewFichasChartView(lChips.get(), nullptr);
  lFichasBars->SetDiagram(TChartDiagram::cdBar);
  lShoot(lFichasBars, QStringLiteral("Gráfico"), QStringLiteral("pivot_fichas_grafico_barras.png"));
  TServerChartView* lIngressosStacked = NewIngressosChartView(lTickets.get(), nullptr);
  lIngressosStacked->SetDiagram(TChartDiagram::cdStackedBar);
  lShoot(lIngressosStacked, QStringLiteral("Gráfico"),
         QStringLiteral("pivot_ingressos_grafico_barras_empilhadas.png"));
}
} // namespace
