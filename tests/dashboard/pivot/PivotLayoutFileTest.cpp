/*
 * Checks that pivot and chart layouts survive a save and load through their layout files, and how
 * a load fits a file to the fields of the query it is loaded for. The fixture's two data sets are
 * never opened; only their field lists are passed to the loaders. Loading against the query that
 * wrote the file must give back an equal layout. Loading against the other query keeps only what
 * that query can show, and a file written by another view raises EDashboardLayoutException.
 */
#include "dashboard/DashboardListLayout.h"
#include "dashboard/DashboardQueries.h"
#include "dashboard/pivot/ChartData.h"
#include "dashboard/pivot/PivotLayout.h"
#include "dashboard/pivot/PivotTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class LayoutFiles : public testing::Test
{
protected:
  QString File(const QString& pName) const { return FDir.filePath(pName); }

  QTemporaryDir FDir;
  std::unique_ptr<TDashboardDataSet> FFichas{NewFichasDataSet(nullptr)};
  std::unique_ptr<TDashboardDataSet> FIngressos{NewIngressosDataSet(nullptr)};
};

// Sets at least one of each kind of pivot option, so an equal read-back shows that every kind is
// both written and read.
TPivotLayout EveryPivotSetting()
{
  TPivotLayout lLayout = InitialPivotLayout(FichasPivotFields());
  lLayout.MoveField(QStringLiteral("EVE_NOME"), TPivotArea::paRow);
  lLayout.MoveField(QStringLiteral("FVE_DTHR"), TPivotArea::paRow);
  lLayout.MoveField(QStringLiteral("FIC_DESCRICAO"), TPivotArea::paColumn);
  lLayout.MoveField(QStringLiteral("FVE_QTDE"), TPivotArea::paData);
  lLayout.MoveField(QStringLiteral("FVE_VALOR"), TPivotArea::paData);
  lLayout.MoveField(QStringLiteral("EQP_DESCRICAO"), TPivotArea::paHidden);
  // The average summary and the sort by FVE_VALOR are options the ticket query cannot keep, as the
  // test below checks.
  lLayout.Options[QStringLiteral("FVE_VALOR")].Summary = TPivotSummary::psAverage;
  lLayout.Options[QStringLiteral("FVE_DTHR")].DateGroup = TPivotDateGroup::dgDay;
  lLayout.Options[QStringLiteral("EVE_NOME")].SortOrder = Qt::DescendingOrder;
  lLayout.Options[QStringLiteral("EVE_NOME")].SortByData = QStringLiteral("FVE_VALOR");
  // Keys with the characters an INI file treats specially.
  lLayout.Options[QStringLiteral("EQP_NOME")].Excluded = {
      QStringLiteral("Caixa 1, fundos"), QStringLiteral("Bar \"Ação\"; [norte]=1"), QString()};
  // The collapsed path also holds a comma, which must come back as part of one group name.
  lLayout.CollapsedRows.insert(PivotGroupPath({QStringLiteral("Festa, A")}));
  lLayout.CollapsedColumns.insert(PivotGroupPath({QStringLiteral("Refri")}));
  return lLayout;
}

TEST_F(LayoutFiles, PivotReadsBackWhatItWrote)
{
  const TPivotLayout lWritten = EveryPivotSetting();
  SavePivotLayoutFile(File(QStringLiteral("Ficha_OLAP.olp")), lWritten);
  EXPECT_EQ(LoadPivotLayoutFile(File(QStringLiteral("Ficha_OLAP.olp")), FFichas->Fields()), lWritten);
}

TEST_F(LayoutFiles, PivotOfTheOtherQueryKeepsOnlyTheSharedFields)
{
  SavePivotLayoutFile(File(QStringLiteral("Ficha_OLAP.olp")), EveryPivotSetting());
  const TPivotLayout lRead =
      LoadPivotLayoutFile(File(QStringLiteral("Ficha_OLAP.olp")), FIngressos->Fields());
  // FVE_DTHR, FIC_DESCRICAO and both data fields are dropped when loading for the ticket query, so
  // only EVE_NOME stays placed.
  EXPECT_EQ(lRead.RowArea, QStringList{QStringLiteral("EVE_NOME")});
  EXPECT_TRUE(lRead.ColumnArea.isEmpty());
  EXPECT_TRUE(lRead.DataArea.isEmpty());
  EXPECT_TRUE(lRead.FilterArea.contains(QStringLiteral("EVE_UF")));
  EXPECT_FALSE(lRead.Options.contains(QStringLiteral("FVE_VALOR")));
  // A sort by a data field the tickets lack falls back to the values.
  EXPECT_TRUE(lRead.FieldOptions(QStringLiteral("EVE_NOME")).SortByData.isEmpty());
}

TEST_F(LayoutFiles, ChartReadsBackWhatItWrote)
{
  // Diagram, series order, hidden series, shown groups and excluded values all differ from the
  // default, so equality proves each one is stored rather than refilled from the default.
  TChartLayout lWritten = IngressosChartLayout();
  lWritten.Diagram = TChartDiagram::cdStackedBar;
  lWritten.Series = {QStringLiteral("VEN_QTDE_ING"), QStringLiteral("VEN_VALOR"),
                     QStringLiteral("VEN_QTDE_LIDA")};
  lWritten.HiddenSeries = {QStringLiteral("VEN_QTDE_LIDA")};
  lWritten.ShownGroups = {QStringLiteral("EVE_NOME"), QStringLiteral("ING_DESCRICAO")};
  lWritten.Excluded.insert(QStringLiteral("POV_DESCRICAO"), {QStringLiteral("Web, app")});
  SaveChartLayoutFile(File(QStringLiteral("Ingresso_Grafico.grf")), lWritten);
  EXPECT_EQ(LoadChartLayoutFile(File(QStringLiteral("Ingresso_Grafico.grf")), IngressosChartLayout(),
                                FIngressos->Fields()),
            lWritten);
}

TEST_F(LayoutFiles, ChartOfTheOtherQueryFallsBackToWhatThisChartOffers)
{
  SaveChartLayoutFile(File(QStringLiteral("Ficha_Grafico.grf")), FichasChartLayout());
  const TChartLayout lRead = LoadChartLayoutFile(File(QStringLiteral("Ficha_Grafico.grf")),
                                                 IngressosChartLayout(), FIngressos->Fields());
  // Series and data groups come from the ticket default passed in, not from the file. The saved
  // shown group is dropped, leaving none.
  EXPECT_EQ(lRead.Series, IngressosChartLayout().Series);
  EXPECT_EQ(lRead.DataGroups.size(), IngressosChartLayout().DataGroups.size());
  EXPECT_TRUE(lRead.ShownGroups.isEmpty());
}

TEST_F(LayoutFiles, AFileOfAnotherViewChangesNothingAndRaises)
{
  const QString lList = File(QStringLiteral("Ficha_Listagem.lst"));
  const TDashboardListLayout lListLayout = FichasListLayout();
  // A list layout file saved under the Listagem section is neither a pivot file nor a chart file.
  SaveLayoutFile(lList, {{QStringLiteral("Listagem"), &lListLayout}});
  EXPECT_THROW(LoadPivotLayoutFile(lList, FFichas->Fields()), EDashboardLayoutException);
  EXPECT_THROW(LoadChartLayoutFile(lList, FichasChartLayout(), FFichas->Fields()), EDashboardLayoutException);

  SavePivotLayoutFile(File(QStringLiteral("x.olp")), EveryPivotSetting());
  EXPECT_THROW(LoadChartLayoutFile(File(QStringLiteral("x.olp")), FichasChartLayout(), FFichas->Fields()),
               EDashboardLayoutException);
}
} // namespace
