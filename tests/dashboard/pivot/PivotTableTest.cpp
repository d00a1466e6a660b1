/*
 * Checks the pivot engine against tables worked out by hand from the chip-sales fixture. Each
 * parameterized case builds a TPivotLayout with Make, which starts from the initial layout of the
 * Fichas fields and moves the named fields into the row, column and data areas. TPivotTable then
 * summarises the fixture under that layout, and TPivotGrid lays the result out as text cells that
 * are compared cell by cell. The standalone tests cover header spans, collapsing, exact money sums
 * over many rows, listing a field's grouped values with their keys, dropping fields the data set
 * lacks, and how MoveField keeps track of areas.
 */
#include "PivotFixture.h"

#include "dashboard/pivot/PivotGrid.h"
#include "dashboard/pivot/PivotTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using TTexts = std::vector<std::vector<QString>>;

// One table case. Name also becomes the test's suffix through the name generator, so it must stay
// a valid gtest identifier. Layout is a factory, so each test builds its own layout. Expected
// lists the grid texts row by row, with "" for an empty cell.
struct TPivotCase
{
  const char* Name;
  std::function<TPivotLayout()> Layout;
  std::vector<std::vector<const char*>> Expected;
};

// Lets gtest print a failing parameter by its case name instead of its raw bytes.
std::ostream& operator<<(std::ostream& pStream, const TPivotCase& pCase)
{
  return pStream << pCase.Name;
}

// Fields are moved in list order, so the first row field ends up as the leftmost header column in
// the expected tables. Every field not named stays where InitialPivotLayout put it, which is the
// filter area (see MoveFieldKeepsEachFieldInOneArea).
TPivotLayout Make(QStringList pRows, QStringList pColumns, QStringList pData)
{
  TPivotLayout lLayout = InitialPivotLayout(FichasPivotFields());
  for (const QString& lField : pRows)
    lLayout.MoveField(lField, TPivotArea::paRow);
  for (const QString& lField : pColumns)
    lLayout.MoveField(lField, TPivotArea::paColumn);
  for (const QString& lField : pData)
    lLayout.MoveField(lField, TPivotArea::paData);
  return lLayout;
}

// QString::fromUtf8 is needed because the expected literals hold accented text such as "Descrição"
// and "Média".
TTexts ToTexts(const std::vector<std::vector<const char*>>& pRows)
{
  TTexts lTexts;
  for (const auto& lRow : pRows)
  {
    lTexts.emplace_back();
    for (const char* lCell : lRow)
      lTexts.back().push_back(QString::fromUtf8(lCell));
  }
  return lTexts;
}

// Puts each cell in brackets and each row on its own line, so empty cells show as [] in failure
// output.
std::string Show(const TTexts& pTexts)
{
  std::string lText;
  for (const auto& lRow : pTexts)
  {
    for (const QString& lCell : lRow)
      lText += "[" + lCell.toStdString() + "]";
    lText += "\n";
  }
  return lText;
}

// gtest builds a new fixture for each case, so every case gets an untouched copy of the sales
// data, owned by the unique_ptr.
class PivotTableCases : public testing::TestWithParam<TPivotCase>
{
protected:
  std::unique_ptr<TDashboardDataSet> FSales{NewChipSalesFixture()};
};

TEST_P(PivotTableCases, ShowsTheHandComputedTotals)
{
  // Layout is called here, so any Options a case sets are applied to a layout built fresh for this
  // test.
  const TPivotTable lTable(*FSales, GetParam().Layout());
  const TTexts lGot = TPivotGrid(lTable).Texts();
  const TTexts lExpected = ToTexts(GetParam().Expected);
  EXPECT_EQ(lGot, lExpected) << "got:\n" << Show(lGot) << "expected:\n" << Show(lExpected);
}

// Totals are summed by hand from the fixture: Festa A 35.00 plus Festa B 25.00 gives the grand
// total of 60.00 that recurs below.
INSTANTIATE_TEST_SUITE_P(
    Fichas, PivotTableCases,
    testing::Values(
        TPivotCase{"OneRowField",
                   [] { return Make({"EVE_NOME"}, {}, {"FVE_VALOR"}); },
                   {{"Evento", "R$ Valor"},
                    {"Festa A", "R$ 35.00"},
                    {"Festa B", "R$ 25.00"},
                    {"Total Geral", "R$ 60.00"}}},
        TPivotCase{"TwoNestedRowFieldsWithAColumnField",
                   [] {
                     // Event is nested over register, with the descriptions across the columns.
                     // The column headers take two rows: description values, then data captions.
                     // Each event gets a "Total" row, and an empty cell means no sale for that
                     // pair, e.g. Festa A sold no Agua at Caixa 1 or Caixa 2.
                     return Make({"EVE_NOME", "EQP_NOME"}, {"FIC_DESCRICAO"}, {"FVE_VALOR"});
                   },
                   {{"Descrição", "", "Agua", "Cerveja", "Refri", "Total Geral"},
                    {"Evento", "Equip. Nome", "R$ Valor", "R$ Valor", "R$ Valor", "R$ Valor"},
                    {"Festa A", "Caixa 1", "", "R$ 10.00", "R$ 5.00", "R$ 15.00"},
                    {"", "Caixa 2", "", "R$ 20.00", "", "R$ 20.00"},
                    {"Festa A Total", "", "", "R$ 30.00", "R$ 5.00", "R$ 35.00"},
                    {"Festa B", "Caixa 1", "R$ 4.00", "", "", "R$ 4.00"},
                    {"", "Caixa 3", "R$ 3.00", "R$ 12.00", "R$ 6.00", "R$ 21.00"},
                    {"Festa B Total", "", "R$ 7.00", "R$ 12.00", "R$ 6.00", "R$ 25.00"},
                    {"Total Geral", "", "R$ 7.00", "R$ 42.00", "R$ 11.00", "R$ 60.00"}}},
        TPivotCase{"DateGroupedByMonth",
                   [] {
                     // Month grouping folds the sale timestamps into month/year keys. Two data
                     // fields give two value columns: 16.00 + 44.00 = 60.00 and 2 + 6 = 8 chips.
                     TPivotLayout lLayout = Make({"FVE_DTHR"}, {}, {"FVE_VALOR", "FVE_QTDE"});
                     lLayout.Options[QStringLiteral("FVE_DTHR")].DateGroup = TPivotDateGroup::dgMonth;
                     return lLayout;
                   },
                   {{"Data/Hora", "R$ Valor", "Qtde."},
                    {"11/2026", "R$ 16.00", "2"},
                    {"12/2026", "R$ 44.00", "6"},
                    {"Total Geral", "R$ 60.00", "8"}}},
        TPivotCase{"DateGroupedByHourOnColumns",
                   [] {
                     // The exclusions sit on fields left in the filter area, yet they still drop
                     // rows. Only Festa A sales of non-Agua chips remain: 1 + 2 + 1 = 4, spread
                     // over three hour buckets that carry both date and hour.
                     TPivotLayout lLayout = Make({}, {"FVE_DTHR"}, {"FVE_QTDE"});
                     lLayout.Options[QStringLiteral("FVE_DTHR")].DateGroup = TPivotDateGroup::dgHour;
                     lLayout.Options[QStringLiteral("FIC_DESCRICAO")].Excluded = {QStringLiteral("Agua")};
                     lLayout.Options[QStringLiteral("EVE_NOME")].Excluded = {QStringLiteral("Festa B")};
                     return lLayout;
                   },
                   {{"Data/Hora", "30/11/2026 22:00", "01/12/2026 10:00", "01/12/2026 11:00", "Total Geral"},
                    {"", "Qtde.", "Qtde.", "Qtde.", "Qtde."},
                    {"Total Geral", "1", "2", "1", "4"}}},
        TPivotCase{"ValueFilterOfAFilterField",
                   [] {
                     // Caixa 3 is excluded while it sits in the filter area. Its sales leave every
                     // total: Festa B drops from 25.00 to 4.00, and the grand total drops to 60.00
                     // - 21.00 = 39.00.
                     TPivotLayout lLayout = Make({"EVE_NOME"}, {}, {"FVE_VALOR", "FVE_QTDE"});
                     lLayout.Options[QStringLiteral("EQP_NOME")].Excluded = {QStringLiteral("Caixa 3")};
                     return lLayout;
                   },
                   {{"Evento", "R$ Valor", "Qtde."},
                    {"Festa A", "R$ 35.00", "4"},
                    {"Festa B", "R$ 4.00", "1"},
                    {"Total Geral", "R$ 39.00", "5"}}},
        TPivotCase{"ValueFilterOfARowField",
                   [] {
                     // Excluding a value of a row field removes its row and its amount: 60.00 -
                     // 19.00 (Caixa 1) = 41.00.
                     TPivotLayout lLayout = Make({"EQP_NOME"}, {}, {"FVE_VALOR"});
                     lLayout.Options[QStringLiteral("EQP_NOME")].Excluded = {QStringLiteral("Caixa 1")};
                     return lLayout;
                   },
                   {{"Equip. Nome", "R$ Valor"},
                    {"Caixa 2", "R$ 20.00"},
                    {"Caixa 3", "R$ 21.00"},
                    {"Total Geral", "R$ 41.00"}}},
        TPivotCase{
            "AverageMaximumAndCount",
            [] {
              // FVE_VALOR averages 35.00 / 4 sales = 8.75 for Festa A and 60.00 / 8 = 7.50
              // overall. The date takes its maximum. FIC_DESCRICAO keeps its default summary,
              // which this case expects to show as a count of the sales.
              TPivotLayout lLayout = Make({"EVE_NOME"}, {}, {"FVE_VALOR", "FVE_DTHR", "FIC_DESCRICAO"});
              lLayout.Options[QStringLiteral("FVE_VALOR")].Summary = TPivotSummary::psAverage;
              lLayout.Options[QStringLiteral("FVE_DTHR")].Summary = TPivotSummary::psMax;
              return lLayout;
            },
            {{"Evento", "Média de R$ Valor", "Máximo de Data/Hora", "Contagem de Descrição"},
             {"Festa A", "R$ 8.75", "01/12/2026 11:15:00", "4"},
             {"Festa B", "R$ 6.25", "03/12/2026 09:00:00", "4"},
             {"Total Geral", "R$ 7.50", "03/12/2026 09:00:00", "8"}}},
        TPivotCase{"MinimumOfMoney",
                   [] {
                     // Minimum per group: Festa A's smallest sale is 5.00, Festa B's is 3.00, and
                     // the grand total takes the smaller of the two.
                     TPivotLayout lLayout = Make({"EVE_NOME"}, {}, {"FVE_VALOR"});
                     lLayout.Options[QStringLiteral("FVE_VALOR")].Summary = TPivotSummary::psMin;
                     return lLayout;
                   },
                   {{"Evento", "Mínimo de R$ Valor"},
                    {"Festa A", "R$ 5.00"},
                    {"Festa B", "R$ 3.00"},
                    {"Total Geral", "R$ 3.00"}}},
        TPivotCase{"SortedByTotalDescending",
                   [] {
                     // SortByData orders the rows by their FVE_VALOR totals (21 > 20 > 19) instead
                     // of by their labels. The grand total row stays last.
                     TPivotLayout lLayout = Make({"EQP_NOME"}, {}, {"FVE_VALOR"});
                     lLayout.Options[QStringLiteral("EQP_NOME")].SortOrder = Qt::DescendingOrder;
                     lLayout.Options[QStringLiteral("EQP_NOME")].SortByData = QStringLiteral("FVE_VALOR");
                     return lLayout;
                   },
                   {{"Equip. Nome", "R$ Valor"},
                    {"Caixa 3", "R$ 21.00"},
                    {"Caixa 2", "R$ 20.00"},
                    {"Caixa 1", "R$ 19.00"},
                    {"Total Geral", "R$ 60.00"}}},
        TPivotCase{
            "SortedByValueDescending",
            [] {
              // Without SortByData, the descending order follows the labels (Refri, Cerveja, Agua)
              // and ignores the quantities 2, 4, 2.
              TPivotLayout lLayout = Make({"FIC_DESCRICAO"}, {}, {"FVE_QTDE"});
              lLayout.Options[QStringLiteral("FIC_DESCRICAO")].SortOrder = Qt::DescendingOrder;
              return lLayout;
            },
            {{"Descrição", "Qtde."}, {"Refri", "2"}, {"Cerveja", "4"}, {"Agua", "2"}, {"Total Geral", "8"}}},
        TPivotCase{"CollapsedGroupShowsItsTotals",
                   [] {
                     // The collapsed event keeps a single row that carries its subtotal, with the
                     // register column empty, and it has no separate "Total" row. Festa B stays
                     // expanded.
                     TPivotLayout lLayout = Make({"EVE_NOME", "EQP_NOME"}, {}, {"FVE_VALOR"});
                     lLayout.CollapsedRows.insert(PivotGroupPath({QStringLiteral("Festa A")}));
                     return lLayout;
                   },
                   {{"Evento", "Equip. Nome", "R$ Valor"},
                    {"Festa A", "", "R$ 35.00"},
                    {"Festa B", "Caixa 1", "R$ 4.00"},
                    {"", "Caixa 3", "R$ 21.00"},
                    {"Festa B Total", "", "R$ 25.00"},
                    {"Total Geral", "", "R$ 60.00"}}},
        TPivotCase{"NoFieldsPlaced",
                   [] { return InitialPivotLayout(FichasPivotFields()); },
                   {{"", ""}, {"Total Geral", ""}}}),
    [](const testing::TestParamInfo<TPivotCase>& pInfo) { return std::string(pInfo.param.Name); });

// Two row fields, two column fields and two data fields. This gives three header rows (state,
// description, data caption) and two header columns. Cell takes (row, column).
TEST(PivotTable, GroupHeadersSpanTheirRowsAndColumns)
{
  std::unique_ptr<TDashboardDataSet> lSales(NewChipSalesFixture());
  TPivotLayout lLayout =
      Make({"EVE_NOME", "EQP_NOME"}, {"EVE_UF", "FIC_DESCRICAO"}, {"FVE_VALOR", "FVE_QTDE"});
  const TPivotGrid lGrid(TPivotTable(*lSales, lLayout));
  ASSERT_EQ(lGrid.HeaderRows(), 3);
  ASSERT_EQ(lGrid.HeaderColumns(), 2);

  // "Festa A" covers its two registers; its subtotal spans both header columns.
  const TPivotGridCell& lFestaA = lGrid.Cell(3, 0);
  // Row 3 is the first body row after the three header rows.
  EXPECT_EQ(lFestaA.Text, QStringLiteral("Festa A"));
  EXPECT_EQ(lFestaA.RowSpan, 2);
  EXPECT_TRUE(lFestaA.Expandable);
  EXPECT_FALSE(lFestaA.Collapsed);
  // The subtotal row comes at 3 + 2, after Festa A's two registers.
  const TPivotGridCell& lSubtotal = lGrid.Cell(5, 0);
  EXPECT_EQ(lSubtotal.Text, QStringLiteral("Festa A Total"));
  EXPECT_EQ(lSubtotal.ColumnSpan, 2);
  EXPECT_TRUE(lSubtotal.Total);

  // "PR" covers three chips and its subtotal, two data fields each.
  const TPivotGridCell& lUf = lGrid.Cell(0, 2);
  EXPECT_EQ(lUf.Text, QStringLiteral("PR"));
  // Three descriptions times two data fields.
  EXPECT_EQ(lUf.ColumnSpan, 3 * 2);
  // PR's subtotal starts at column 2 + 6 = 8. It spans both the state row and the description row,
  // because it has no description below it.
  EXPECT_EQ(lGrid.Cell(0, 8).Text, QStringLiteral("PR Total"));
  EXPECT_EQ(lGrid.Cell(0, 8).RowSpan, 2);
  // After PR's two subtotal columns, 8 + 2 = 10 begins the grand total.
  EXPECT_EQ(lGrid.Cell(0, 10).Text, QStringLiteral("Total Geral"));
  // 2 header columns + (3 descriptions + PR total + grand total) x 2 data fields = 12, so the
  // fixture holds a single state.
  EXPECT_EQ(lGrid.ColumnCount(), 2 + (3 + 1 + 1) * 2);
  // Columns pair up from column 2, so column 3 is the second data field (FVE_QTDE) of the first
  // description.
  EXPECT_EQ(lGrid.DataOfColumn(3), 1);
}

TEST(PivotTable, CollapsingIsIgnoredWhenEverythingIsExpanded)
{
  std::unique_ptr<TDashboardDataSet> lSales(NewChipSalesFixture());
  TPivotLayout lLayout = Make({"EVE_NOME", "EQP_NOME"}, {}, {"FVE_VALOR"});
  const TTexts lExpanded = TPivotGrid(TPivotTable(*lSales, lLayout)).Texts();
  lLayout.CollapsedRows.insert(PivotGroupPath({QStringLiteral("Festa A")}));
  lLayout.CollapsedRows.insert(PivotGroupPath({QStringLiteral("Festa B")}));
  const TPivotTable lTable(*lSales, lLayout);
  // With both events collapsed, the grid has one header row plus three body rows: one per event,
  // carrying its subtotal, and the grand total.
  EXPECT_EQ(TPivotGrid(lTable).RowCount(), 1 + 3);
  // The second argument makes the grid ignore CollapsedRows, so its texts match the grid built
  // before anything was collapsed.
  EXPECT_EQ(TPivotGrid(lTable, true).Texts(), lExpanded);
}

TEST(PivotTable, MoneySumsStayExactOverManyRows)
{
  // 0.10 added 20,000 times drifts in binary floating point; cents do not.
  std::unique_ptr<TDashboardDataSet> lSales(NewChipSalesFixture());
  std::vector<QVariant> lCells;
  const int lFields = lSales->FieldCount();
  const int lValor = lSales->FieldIndex(QStringLiteral("FVE_VALOR"));
  // Copies the first fixture row 20,000 times and sets FVE_VALOR to 10 cents, stored as an
  // integer. The sum is 200,000 cents = 2,000.00.
  for (int i = 0; i < 20000; ++i)
    for (int c = 0; c < lFields; ++c)
      lCells.push_back(c == lValor ? QVariant(qint64(10)) : lSales->Value(0, c));
  // OpenWith takes the cells row-major, FieldCount cells per row, and replaces the previous
  // contents.
  lSales->OpenWith(std::move(lCells));
  const TPivotTable lTable(*lSales, Make({}, {}, {"FVE_VALOR"}));
  // With no row or column fields, the single cell is (0, 0) for data field 0.
  EXPECT_EQ(lTable.Value(0, 0, 0).toDouble(), 2000.0);
  EXPECT_EQ(lTable.ValueText(0, lTable.Value(0, 0, 0)), QStringLiteral("R$ 2,000.00"));
}

TEST(PivotTable, FieldValuesListEveryGroupSortedWithItsKey)
{
  std::unique_ptr<TDashboardDataSet> lSales(NewChipSalesFixture());
  // Each entry pairs a filter key (first) with its display text (second), one per day, in date
  // order.
  const auto lDays = TPivotTable::FieldValues(*lSales, QStringLiteral("FVE_DTHR"), TPivotDateGroup::dgDay);
  std::vector<QString> lTexts;
  for (const auto& lValue : lDays)
    lTexts.push_back(lValue.second);
  EXPECT_EQ(lTexts, (std::vector<QString>{QStringLiteral("29/11/2026"), QStringLiteral("30/11/2026"),
                                          QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"),
                                          QStringLiteral("03/12/2026")}));
  // The key filters the day, whatever the time of the sale.
  TPivotLayout lLayout = Make({}, {}, {"FVE_QTDE"});
  lLayout.Options[QStringLiteral("FVE_DTHR")].DateGroup = TPivotDateGroup::dgDay;
  // lDays[2] is 01/12/2026. Excluding its key removes the 3 chips sold that day from the 8 in the
  // fixture.
  lLayout.Options[QStringLiteral("FVE_DTHR")].Excluded = {lDays[2].first};
  EXPECT_EQ(TPivotTable(*lSales, lLayout).Value(0, 0, 0).toLongLong(), 8 - 3);
}

TEST(PivotTable, FieldsTheDataSetLacksAreIgnored)
{
  std::unique_ptr<TDashboardDataSet> lSales(NewChipSalesFixture());
  TPivotLayout lLayout = Make({"EVE_NOME"}, {}, {"FVE_VALOR"});
  // VEN_TIPO and VEN_VALOR are not fields of this data set, so the table skips them. One row field
  // and one data field remain.
  lLayout.RowArea.prepend(QStringLiteral("VEN_TIPO"));
  lLayout.DataArea.append(QStringLiteral("VEN_VALOR"));
  const TPivotTable lTable(*lSales, lLayout);
  EXPECT_EQ(lTable.Rows().Fields.size(), 1u);
  EXPECT_EQ(lTable.DataCount(), 1);
}

TEST(PivotLayout, MoveFieldKeepsEachFieldInOneArea)
{
  TPivotLayout lLayout = InitialPivotLayout(FichasPivotFields());
  // The initial layout puts every field in the filter area, in the order FichasPivotFields gives.
  EXPECT_EQ(lLayout.FilterArea, FichasPivotFields());
  lLayout.MoveField(QStringLiteral("EVE_NOME"), TPivotArea::paRow);
  lLayout.MoveField(QStringLiteral("EQP_NOME"), TPivotArea::paRow, 0);
  // Moving a field to the area it already sits in only reorders it.
  lLayout.MoveField(QStringLiteral("EVE_NOME"), TPivotArea::paRow, 0);
  EXPECT_EQ(lLayout.RowArea, (QStringList{QStringLiteral("EVE_NOME"), QStringLiteral("EQP_NOME")}));
  // Within one area the index counts with the field still in place.
  lLayout.MoveField(QStringLiteral("EVE_NOME"), TPivotArea::paRow, 2);
  EXPECT_EQ(lLayout.RowArea, (QStringList{QStringLiteral("EQP_NOME"), QStringLiteral("EVE_NOME")}));
  lLayout.MoveField(QStringLiteral("EQP_NOME"), TPivotArea::paHidden);
  EXPECT_EQ(lLayout.AreaOf(QStringLiteral("EQP_NOME")), TPivotArea::paHidden);
  // The two fields moved out (one to rows, one hidden) are no longer in the filter area.
  EXPECT_EQ(lLayout.FilterArea.size(), FichasPivotFields().size() - 2);
}
} // namespace
