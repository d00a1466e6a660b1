/*
 * Exports the chip sales pivot and chart through ExportSheet as text, Excel, XML and PDF, prints
 * them through the print links, and checks what each file holds. The text and Excel tests read the
 * file back and compare it cell by cell with a TPivotGrid built from the same table, which is the
 * reference for what the export writes. The fixture collapses one row group before every test, so
 * each export can be seen to show every group open.
 */
#include "PivotFixture.h"

#include "dashboard/DisplayMask.h"
#include "dashboard/export/DashboardExport.h"
#include "dashboard/export/DashboardPrintLink.h"
#include "dashboard/pivot/ChartData.h"
#include "dashboard/pivot/ChartExport.h"
#include "dashboard/pivot/PivotGrid.h"
#include "dashboard/pivot/PivotSheet.h"
#include "DashboardSamples.h"

#include <QFile>
#include <QJsonArray>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class PivotExport : public testing::Test
{
protected:
  // Events then registers go on rows, chips on columns, and value then quantity are the data
  // fields. That data order puts the value and the count in the last two columns of each line.
  PivotExport()
  {
    FLayout = InitialPivotLayout(FichasPivotFields());
    FLayout.MoveField(QStringLiteral("EVE_NOME"), TPivotArea::paRow);
    FLayout.MoveField(QStringLiteral("EQP_NOME"), TPivotArea::paRow);
    FLayout.MoveField(QStringLiteral("FIC_DESCRICAO"), TPivotArea::paColumn);
    FLayout.MoveField(QStringLiteral("FVE_VALOR"), TPivotArea::paData);
    FLayout.MoveField(QStringLiteral("FVE_QTDE"), TPivotArea::paData);
    // The user closed one group: the export still shows it open.
    FLayout.CollapsedRows.insert(PivotGroupPath({QStringLiteral("Festa B")}));
  }

  QString File(const QString& pName) const { return FDir.filePath(pName); }

  std::unique_ptr<TDashboardDataSet> FSales{NewChipSalesFixture()};
  TPivotLayout FLayout;
  QTemporaryDir FDir;
};

TEST_F(PivotExport, TextHoldsTheExpandedGridCellByCell)
{
  const TPivotTable lTable(*FSales, FLayout);
  ExportSheet(PivotSheet(lTable, QStringLiteral("Cubo")), TExportFormat::efText,
              File(QStringLiteral("cubo.txt")));

  QFile lFile(File(QStringLiteral("cubo.txt")));
  ASSERT_TRUE(lFile.open(QIODevice::ReadOnly));
  // SkipEmptyParts drops the empty piece after the final newline, so the line count matches the
  // grid's row count.
  const QStringList lLines = QString::fromUtf8(lFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
  const TPivotGrid lShown(lTable, true);
  ASSERT_EQ(lLines.size(), lShown.RowCount());
  for (int r = 0; r < lShown.RowCount(); ++r)
  {
    QStringList lExpected;
    for (int c = 0; c < lShown.ColumnCount(); ++c)
      lExpected.append(lShown.Cell(r, c).Text);
    EXPECT_EQ(lLines.at(r), lExpected.join(u'\t')) << "line " << r;
  }
  // The collapsed group is open in the file: its two registers are there.
  EXPECT_TRUE(lLines.at(5).startsWith(QStringLiteral("Festa B\tCaixa 1\t")));
  EXPECT_TRUE(lLines.at(6).startsWith(QStringLiteral("\tCaixa 3\t")));
}

TEST_F(PivotExport, ExcelHoldsNumbersWhereThePivotShowsThem)
{
  const TPivotTable lTable(*FSales, FLayout);
  ExportSheet(PivotSheet(lTable, QStringLiteral("Cubo")), TExportFormat::efExcel,
              File(QStringLiteral("cubo.xls")));

  const QJsonArray lRows = ReadXlsRows(File(QStringLiteral("cubo.xls")));
  const TPivotGrid lShown(lTable, true);
  ASSERT_EQ(lRows.size(), lShown.RowCount());
  for (int r = 0; r < lShown.RowCount(); ++r)
    for (int c = 0; c < lShown.ColumnCount(); ++c)
    {
      const TPivotGridCell& lCell = lShown.Cell(r, c);
      const QJsonValue lRead = lRows.at(r).toArray().at(c);
      // Data cells with a value must be stored as numbers, not as their formatted text. Label
      // cells compare as text, and blank cells may read back as null or as empty.
      if (lCell.Role == TPivotCellRole::crData && !lCell.Value.isNull())
        EXPECT_DOUBLE_EQ(lRead.toDouble(), lCell.Value.toDouble()) << "cell " << r << "," << c;
      else if (!lCell.Text.isEmpty())
        EXPECT_EQ(lRead.toString(), lCell.Text) << "cell " << r << "," << c;
      else
        EXPECT_TRUE(lRead.isNull() || lRead.toString().isEmpty()) << "cell " << r << "," << c;
    }
  // Grand total of the value: 60.00 in the last row, last but one column.
  EXPECT_DOUBLE_EQ(lRows.last().toArray().at(lShown.ColumnCount() - 2).toDouble(), 60.0);
}

TEST_F(PivotExport, XmlCarriesThePlainValues)
{
  // Averaging the value makes the grand total 60 / 8 = 7.50, which differs from the sum, so the
  // test can tell which number is written.
  FLayout.Options[QStringLiteral("FVE_VALOR")].Summary = TPivotSummary::psAverage;
  const TPivotTable lTable(*FSales, FLayout);
  ExportSheet(PivotSheet(lTable, QStringLiteral("Cubo")), TExportFormat::efXml,
              File(QStringLiteral("cubo.xml")));
  const QJsonObject lXml = ReadExport(QStringLiteral("xml"), File(QStringLiteral("cubo.xml")));
  EXPECT_EQ(lXml.value(QStringLiteral("title")).toString(), QStringLiteral("Cubo"));
  const QJsonArray lLines = lXml.value(QStringLiteral("lines")).toArray();
  const QJsonArray lGrandTotal = lLines.last().toObject().value(QStringLiteral("cells")).toArray();
  // [name, text, value] of the last two cells: average value and count.
  const QJsonArray lAverage = lGrandTotal.at(lGrandTotal.size() - 2).toArray();
  EXPECT_EQ(lAverage.at(0).toString(), QStringLiteral("FVE_VALOR"));
  EXPECT_EQ(lAverage.at(1).toString(), QStringLiteral("R$ 7.50"));
  // The plain value carries no currency mask, unlike the text R$ 7.50.
  EXPECT_EQ(lAverage.at(2).toString(), QStringLiteral("7.50"));
  const QJsonArray lCount = lGrandTotal.last().toArray();
  // The count of all eight sales is not affected by the average summary on the value.
  EXPECT_EQ(lCount.at(2).toString(), QStringLiteral("8"));
}

TEST_F(PivotExport, PdfPrintsTheCube)
{
  const TPivotTable lTable(*FSales, FLayout);
  ExportSheet(PivotSheet(lTable, QStringLiteral("Cubo")), TExportFormat::efPdf,
              File(QStringLiteral("cubo.pdf")));
  // For PDF, the test checks only that the title, a group's total label and the masked grand total
  // appear in the extracted text.
  const QString lText = PdfText(File(QStringLiteral("cubo.pdf")));
  EXPECT_TRUE(lText.contains(QStringLiteral("Cubo")));
  EXPECT_TRUE(lText.contains(QStringLiteral("Festa B Total")));
  EXPECT_TRUE(lText.contains(QStringLiteral("R$ 60.00")));
}

// The print preview may turn the page: the cube and the chart keep it so.
TEST_F(PivotExport, PrintsKeepThePageTheUserTurned)
{
  const TPivotTable lTable(*FSales, FLayout);
  QImage lPicture(800, 400, QImage::Format_RGB32);
  lPicture.fill(Qt::white);
  // Both orientations write to the same two file names. Each print must report one page and leave
  // the writer's orientation as it was set before printing.
  for (const QPageLayout::Orientation lOrientation : {QPageLayout::Landscape, QPageLayout::Portrait})
  {
    QPdfWriter lCube(File(QStringLiteral("cubo-virado.pdf")));
    lCube.setPageLayout(TDashboardPrintLink::PageLayout(lOrientation));
    EXPECT_EQ(
        TDashboardPrintLink(QStringLiteral("Cubo")).Print(PivotSheet(lTable, QStringLiteral("Cubo")), lCube),
        1);
    EXPECT_EQ(lCube.pageLayout().orientation(), lOrientation);
    QPdfWriter lChart(File(QStringLiteral("grafico-virado.pdf")));
    lChart.setPageLayout(TDashboardPrintLink::PageLayout(lOrientation));
    EXPECT_EQ(TChartPrintLink(QStringLiteral("Gráfico")).Print(lPicture, lChart), 1);
    EXPECT_EQ(lChart.pageLayout().orientation(), lOrientation);
  }
}

TEST(ChartExport, DataTableHasOneLinePerCategory)
{
  std::unique_ptr<TDashboardDataSet> lSales(NewChipSalesFixture());
  QTemporaryDir lDir;
  const QString lFileName = lDir.filePath(QStringLiteral("grafico.txt"));
  ExportSheet(ChartSheet(ComputeChartData(*lSales, FichasChartLayout()), QStringLiteral("Gráfico")),
              TExportFormat::efText, lFileName);
  QFile lFile(lFileName);
  ASSERT_TRUE(lFile.open(QIODevice::ReadOnly));
  // The file holds a header of the group caption and the series captions, then one line per
  // category. Values are formatted as the chart shows them: currency with two decimals for the
  // value and a plain integer for the count.
  EXPECT_EQ(QString::fromUtf8(lFile.readAll()), QStringLiteral("Equip. Nome\tR$ Valor\tQtde.\n"
                                                               "Caixa 1\tR$ 19.00\t3\n"
                                                               "Caixa 2\tR$ 20.00\t2\n"
                                                               "Caixa 3\tR$ 21.00\t3\n"));
}
} // namespace
