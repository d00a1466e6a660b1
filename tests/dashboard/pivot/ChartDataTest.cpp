/*
 * Checks ComputeChartData, which turns an opened dashboard data set and a TChartLayout into
 * category labels and one value series per data field. The chip sales totals are worked by hand:
 * per register, Caixa 1 is 10 + 5 + 4 = 19, Caixa 2 is 10 + 10 = 20 and Caixa 3 is 12 + 6 + 3 =
 * 21, 60 in all. The tests cover the default chip and ticket layouts, nested shown groups with a
 * hidden series and an excluded value, no shown group, and an empty data set.
 */
#include "PivotFixture.h"

#include "dashboard/DashboardQueries.h"
#include "dashboard/pivot/ChartData.h"
#include "DashboardSamples.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Collects CategoryLabel for each category index, so one comparison checks both the number and the
// order of the categories.
std::vector<QString> Labels(const TChartData& pData)
{
  std::vector<QString> lLabels;
  for (int c = 0; c < static_cast<int>(pData.Categories.size()); ++c)
    lLabels.push_back(pData.CategoryLabel(c));
  return lLabels;
}

TEST(ChartData, ChipChartStartsWithValueAndCountPerRegister)
{
  std::unique_ptr<TDashboardDataSet> lSales(NewChipSalesFixture());
  const TChartLayout lLayout = FichasChartLayout();
  EXPECT_EQ(lLayout.Diagram, TChartDiagram::cdPie);
  EXPECT_EQ(lLayout.ShownGroups, QStringList{QStringLiteral("EQP_NOME")});
  EXPECT_FALSE(lLayout.DataGroups.contains(QStringLiteral("FVE_VALOR")));
  EXPECT_TRUE(lLayout.DataGroups.contains(QStringLiteral("EVE_NOME")));

  const TChartData lData = ComputeChartData(*lSales, lLayout);
  EXPECT_EQ(Labels(lData), (std::vector<QString>{QStringLiteral("Caixa 1"), QStringLiteral("Caixa 2"),
                                                 QStringLiteral("Caixa 3")}));
  ASSERT_EQ(lData.Series.size(), 2u);
  EXPECT_EQ(lData.Series[0].Caption, QStringLiteral("R$ Valor"));
  EXPECT_EQ(lData.Series[0].Values, (std::vector<double>{19.0, 20.0, 21.0}));
  EXPECT_EQ(lData.Series[1].Caption, QStringLiteral("Qtde."));
  // Counts are sums of FVE_QTDE, which the fixture sets to 1 on every sale: 3 sales on Caixa 1, 2
  // on Caixa 2 and 3 on Caixa 3.
  EXPECT_EQ(lData.Series[1].Values, (std::vector<double>{3, 2, 3}));
}

TEST(ChartData, TicketChartSumsValueReadAndSoldPerTicketKind)
{
  std::unique_ptr<TDashboardDataSet> lTickets(NewIngressosDataSet(nullptr));
  OpenIngressos(*lTickets, SampleSales());
  const TChartData lData = ComputeChartData(*lTickets, IngressosChartLayout());
  EXPECT_EQ(Labels(lData), (std::vector<QString>{QStringLiteral("Camarote"), QStringLiteral("Meia"),
                                                 QStringLiteral("Pista")}));
  ASSERT_EQ(lData.Series.size(), 3u);
  // Series come in the layout's order and are checked by field name rather than by caption.
  EXPECT_EQ(lData.Series[0].Field, QStringLiteral("VEN_VALOR"));
  EXPECT_EQ(lData.Series[0].Values, (std::vector<double>{1234.50, 25.00, 291.00}));
  EXPECT_EQ(lData.Series[1].Field, QStringLiteral("VEN_QTDE_LIDA"));
  EXPECT_EQ(lData.Series[1].Values, (std::vector<double>{0, 1, 3}));
  EXPECT_EQ(lData.Series[2].Field, QStringLiteral("VEN_QTDE_ING"));
  EXPECT_EQ(lData.Series[2].Values, (std::vector<double>{1, 1, 3}));
}

TEST(ChartData, NestedGroupsHiddenSeriesAndFilteredValues)
{
  std::unique_ptr<TDashboardDataSet> lSales(NewChipSalesFixture());
  TChartLayout lLayout = FichasChartLayout();
  lLayout.ShownGroups = {QStringLiteral("EVE_NOME"), QStringLiteral("EQP_NOME")};
  lLayout.HiddenSeries.insert(QStringLiteral("FVE_QTDE"));
  lLayout.Excluded.insert(QStringLiteral("FIC_DESCRICAO"), {QStringLiteral("Cerveja")});

  // With Cerveja excluded, Festa A Caixa 2 keeps no sale and gets no category, while Festa B Caixa
  // 3 keeps Refri 6 + Agua 3 = 9. Labels join the nested group values with " - ".
  const TChartData lData = ComputeChartData(*lSales, lLayout);
  EXPECT_EQ(lData.GroupCaptions, (QStringList{QStringLiteral("Evento"), QStringLiteral("Equip. Nome")}));
  EXPECT_EQ(Labels(lData),
            (std::vector<QString>{QStringLiteral("Festa A - Caixa 1"), QStringLiteral("Festa B - Caixa 1"),
                                  QStringLiteral("Festa B - Caixa 3")}));
  ASSERT_EQ(lData.Series.size(), 1u);
  EXPECT_EQ(lData.Series[0].Values, (std::vector<double>{5.0, 4.0, 9.0}));
}

TEST(ChartData, NoGroupShownGivesOneGrandTotal)
{
  std::unique_ptr<TDashboardDataSet> lSales(NewChipSalesFixture());
  TChartLayout lLayout = FichasChartLayout();
  lLayout.ShownGroups.clear();
  // With no shown group, every sale falls into a single category whose value, 60, is the sum of
  // all eight sales.
  const TChartData lData = ComputeChartData(*lSales, lLayout);
  EXPECT_EQ(Labels(lData), std::vector<QString>{QStringLiteral("Total Geral")});
  EXPECT_EQ(lData.Series[0].Values, std::vector<double>{60.0});
}

TEST(ChartData, EmptyPeriodHasNoCategories)
{
  std::unique_ptr<TDashboardDataSet> lSales(NewFichasDataSet(nullptr));
  lSales->OpenWith({});
  // The series still come from the layout when there are no rows, so Series[0] exists and only its
  // values are empty.
  const TChartData lData = ComputeChartData(*lSales, FichasChartLayout());
  EXPECT_TRUE(lData.Categories.empty());
  EXPECT_TRUE(lData.Series[0].Values.empty());
}
} // namespace
