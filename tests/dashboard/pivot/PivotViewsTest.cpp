/*
 * Drives the pivot and chart views over the chip-sales fixture through their widgets. The tests
 * drop field headers onto area strips, click group headers, change combo and list items in the
 * customization forms, and call the views' setters directly. Each fixture owns a data set and a
 * view built on its raw pointer, and reloading the data set with OpenWith makes the view rebuild.
 * The tests then read back the pivot grid or the Qt Charts series the view produced, and check
 * layout files saved and loaded again. They also check exports to Excel, HTML and PDF, and the
 * paged preview through a handler installed only for the test.
 */
#include "PivotFixture.h"

#include "dashboard/DashboardQueries.h"
#include "dashboard/pivotviews/DashboardPivotPages.h"
#include "dashboard/pivotviews/PagedPreview.h"
#include "dashboard/pivotviews/PivotFieldArea.h"
#include "DashboardSamples.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QJsonArray>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QMimeData>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A drop arrives only after the drag entered the widget.
void SendDrop(TPivotFieldArea& pArea, const QPoint& pAt, QMimeData* pData)
{
  // The events go to the viewport, which is where an item view takes drag-and-drop. Processing
  // events afterwards lets anything the drop posted run before the caller inspects the view.
  QDragEnterEvent lEnter(pAt, Qt::MoveAction, pData, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pArea.viewport(), &lEnter);
  QDropEvent lDrop(QPointF(pAt), Qt::MoveAction, pData, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pArea.viewport(), &lDrop);
  QCoreApplication::processEvents();
}

// Drops a field header of pView onto an area strip, before item pBefore (-1:
// at the end), as the mouse would.
void DropField(TServerPivotView& pView, TPivotArea pArea, const QString& pField, int pBefore = -1)
{
  TPivotFieldArea& lArea = pView.AreaList(pArea);
  // By default the point is just inside the bottom-right corner, past the last item, so the field
  // is appended.
  QPoint lAt(lArea.viewport()->width() - 2, lArea.viewport()->height() - 2);
  if (pBefore >= 0)
    lAt = lArea.visualItemRect(lArea.item(pBefore)).topLeft() + QPoint(1, 1);
  // The mime data records pView as its source, which lets a view refuse headers from another view.
  // The events do not take ownership, so the unique_ptr frees it.
  std::unique_ptr<QMimeData> lData(TPivotFieldArea::NewFieldMimeData(&pView, pField));
  SendDrop(lArea, lAt, lData.get());
}

class PivotView : public testing::Test
{
protected:
  PivotView() { FView->resize(1000, 600); }

  // Members are built in order and destroyed in reverse. The data set exists before the view that
  // takes its raw pointer, and the view is destroyed before the data set.
  std::unique_ptr<TDashboardDataSet> FSales{NewChipSalesFixture()};
  std::unique_ptr<TServerPivotView> FView{NewFichasPivotView(FSales.get(), nullptr)};
  // The layout and export files written by a test go here and are removed with the directory.
  QTemporaryDir FDir;
};

TEST_F(PivotView, StartsWithEveryFieldInTheHeaderArea)
{
  EXPECT_EQ(FView->objectName(), QStringLiteral("GrdFichasOLAP"));
  EXPECT_EQ(FView->AreaList(TPivotArea::paFilter).Fields(), FichasPivotFields());
  // The list shows the field's caption, not its name.
  EXPECT_EQ(FView->AreaList(TPivotArea::paFilter).item(0)->text(), QStringLiteral("Número"));
  EXPECT_EQ(FView->AreaList(TPivotArea::paRow).count(), 0);
  const TLayoutFileInfo lFile = FView->LayoutFile();
  EXPECT_EQ(lFile.Folder, QStringLiteral("OLAP"));
  EXPECT_EQ(lFile.Name, QStringLiteral("Ficha_OLAP"));
  EXPECT_EQ(lFile.Extension, QStringLiteral("olp"));
  EXPECT_EQ(lFile.Filter, QStringLiteral("OLAP (*.olp)|*.olp"));
}

TEST_F(PivotView, DroppedHeadersBuildThePivot)
{
  DropField(*FView, TPivotArea::paRow, QStringLiteral("EQP_NOME"));
  // Dropped before item 0, EVE_NOME becomes the outer row field even though it arrived second.
  DropField(*FView, TPivotArea::paRow, QStringLiteral("EVE_NOME"), 0);
  DropField(*FView, TPivotArea::paData, QStringLiteral("FVE_VALOR"));
  EXPECT_EQ(FView->CurrentLayout().RowArea,
            (QStringList{QStringLiteral("EVE_NOME"), QStringLiteral("EQP_NOME")}));
  // A dropped header leaves its old area, as MoveField does.
  EXPECT_FALSE(FView->AreaList(TPivotArea::paFilter).Fields().contains(QStringLiteral("EVE_NOME")));

  const TPivotGrid& lGrid = FView->Grid();
  EXPECT_EQ(lGrid.Cell(lGrid.RowCount() - 1, 0).Text, QStringLiteral("Total Geral"));
  EXPECT_EQ(lGrid.Cell(lGrid.RowCount() - 1, 2).Text, QStringLiteral("R$ 60.00"));
  // The view shows a group header over the rows of its group.
  EXPECT_EQ(FView->GridView().rowSpan(1, 0), 2);
  EXPECT_EQ(FView->GridView().model()->index(1, 0).data().toString(), QStringLiteral("▾ Festa A"));

  // A header of another pivot view is refused.
  TServerPivotView lOther(FSales.get(), {FichasPivotFields(), {}, QStringLiteral("Cubo")});
  TPivotFieldArea& lColumns = FView->AreaList(TPivotArea::paColumn);
  std::unique_ptr<QMimeData> lForeign(
      TPivotFieldArea::NewFieldMimeData(&lOther, QStringLiteral("FIC_DESCRICAO")));
  SendDrop(lColumns, QPoint(5, 5), lForeign.get());
  EXPECT_TRUE(FView->CurrentLayout().ColumnArea.isEmpty());
}

TEST_F(PivotView, ClickOnAGroupHeaderClosesAndOpensIt)
{
  FView->MoveField(QStringLiteral("EVE_NOME"), TPivotArea::paRow);
  FView->MoveField(QStringLiteral("EQP_NOME"), TPivotArea::paRow);
  FView->MoveField(QStringLiteral("FVE_VALOR"), TPivotArea::paData);
  // Shown so the table has real geometry for visualRect and the simulated click.
  FView->show();
  QTableView& lGrid = FView->GridView();
  const int lRows = lGrid.model()->rowCount();
  QTest::mouseClick(lGrid.viewport(), Qt::LeftButton, {},
                    lGrid.visualRect(lGrid.model()->index(1, 0)).center());
  // Collapsing Festa A replaces its two register rows and its total row with one row: 3 - 1 = 2
  // fewer.
  EXPECT_EQ(lGrid.model()->rowCount(), lRows - 2);
  EXPECT_EQ(lGrid.model()->index(1, 0).data().toString(), QStringLiteral("▸ Festa A"));
  // The collapsed row now carries Festa A's subtotal.
  EXPECT_EQ(lGrid.model()->index(1, 2).data().toString(), QStringLiteral("R$ 35.00"));
  EXPECT_TRUE(FView->CurrentLayout().CollapsedRows.contains(PivotGroupPath({QStringLiteral("Festa A")})));
  QTest::mouseClick(lGrid.viewport(), Qt::LeftButton, {},
                    lGrid.visualRect(lGrid.model()->index(1, 0)).center());
  EXPECT_EQ(lGrid.model()->rowCount(), lRows);
}

TEST_F(PivotView, FollowsTheRowsOfItsQuery)
{
  // Fatal mode aborts on the first inconsistent signal or index the model emits while the data set
  // is reloaded below.
  QAbstractItemModelTester lTester(FView->GridView().model(),
                                   QAbstractItemModelTester::FailureReportingMode::Fatal);
  FView->MoveField(QStringLiteral("EVE_NOME"), TPivotArea::paRow);
  FView->MoveField(QStringLiteral("FVE_VALOR"), TPivotArea::paData);
  // Row 3 is the grand total after the header row and the two events.
  EXPECT_EQ(FView->Grid().Cell(3, 1).Text, QStringLiteral("R$ 60.00"));

  // Opened again without its last sale (Festa B, R$ 3.00).
  std::vector<QVariant> lCells;
  // Copies every row except the last, i.e. the fixture minus one 3.00 sale of Festa B.
  for (int lRow = 0; lRow + 1 < FSales->RowCount(); ++lRow)
    for (int lColumn = 0; lColumn < FSales->FieldCount(); ++lColumn)
      lCells.push_back(FSales->Value(lRow, lColumn));
  FSales->OpenWith(std::move(lCells));
  // Festa B falls from 25.00 to 22.00 and the grand total from 60.00 to 57.00.
  EXPECT_EQ(FView->GridView().model()->index(2, 1).data().toString(), QStringLiteral("R$ 22.00"));
  EXPECT_EQ(FView->Grid().Cell(3, 1).Text, QStringLiteral("R$ 57.00"));

  // With no rows, the grand total row moves up to row 1 and shows no value.
  FSales->OpenWith({});
  EXPECT_EQ(FView->Grid().Cell(1, 1).Text, QString());
}

TEST_F(PivotView, ReadsBackTheLayoutItSaved)
{
  FView->MoveField(QStringLiteral("FVE_DTHR"), TPivotArea::paColumn);
  FView->SetDateGroup(QStringLiteral("FVE_DTHR"), TPivotDateGroup::dgDay);
  FView->MoveField(QStringLiteral("EQP_NOME"), TPivotArea::paRow);
  FView->MoveField(QStringLiteral("FVE_QTDE"), TPivotArea::paData);
  FView->MoveField(QStringLiteral("FVE_VALOR"), TPivotArea::paData);
  FView->SetSummary(QStringLiteral("FVE_VALOR"), TPivotSummary::psMax);
  FView->SetSortByData(QStringLiteral("EQP_NOME"), QStringLiteral("FVE_QTDE"));
  FView->SetExcluded(QStringLiteral("EVE_NOME"), {QStringLiteral("Festa B")});
  // Hidden is an area of its own and must survive the round trip.
  FView->MoveField(QStringLiteral("EQP_DESCRICAO"), TPivotArea::paHidden);
  const QString lFile = FDir.filePath(QStringLiteral("Ficha_OLAP.olp"));
  FView->SaveLayout(lFile);

  std::unique_ptr<TServerPivotView> lOther(NewFichasPivotView(FSales.get(), nullptr));
  lOther->LoadLayout(lFile);
  // The layout compares equal and produces the same grid texts after loading.
  EXPECT_EQ(lOther->CurrentLayout(), FView->CurrentLayout());
  EXPECT_EQ(lOther->Grid().Texts(), FView->Grid().Texts());
  EXPECT_EQ(lOther->AreaList(TPivotArea::paHidden).Fields(), QStringList{QStringLiteral("EQP_DESCRICAO")});

  // The query's key is no pivot field, even when a file names it.
  TPivotLayout lWithKey = FView->CurrentLayout();
  // FVE_ID is prepended to the rows in the file. Loading drops it, leaving the same row fields as
  // before.
  lWithKey.RowArea.prepend(QStringLiteral("FVE_ID"));
  SavePivotLayoutFile(lFile, lWithKey);
  lOther->LoadLayout(lFile);
  EXPECT_EQ(lOther->CurrentLayout().RowArea, FView->CurrentLayout().RowArea);
}

TEST_F(PivotView, ExportsAndPrintsTheCube)
{
  FView->MoveField(QStringLiteral("EVE_NOME"), TPivotArea::paRow);
  FView->MoveField(QStringLiteral("FVE_VALOR"), TPivotArea::paData);
  const QString lXls = FDir.filePath(QStringLiteral("cubo.xls"));
  FView->Export(TExportFormat::efExcel, lXls);
  // The last sheet row is the grand total, with the money written as a number, not as "R$" text.
  const QJsonArray lRows = ReadXlsRows(lXls);
  EXPECT_EQ(lRows.last().toArray().at(0).toString(), QStringLiteral("Total Geral"));
  EXPECT_DOUBLE_EQ(lRows.last().toArray().at(1).toDouble(), 60.0);

  QString lTitle;
  QByteArray lPdf;
  // The handler gets the preview's title and a painter callback. Here the painter renders into an
  // in-memory PDF, whose header is checked below.
  SetPagedPreviewHandler([&](const QString& pTitle, const TPagePainter& pPainter) {
    lTitle = pTitle;
    QBuffer lBuffer(&lPdf);
    lBuffer.open(QIODevice::WriteOnly);
    QPdfWriter lWriter(&lBuffer);
    pPainter(lWriter);
  });
  FView->PrintPreview();
  // Clears the handler so later previews do not call a lambda that refers to this test's locals.
  SetPagedPreviewHandler({});
  EXPECT_EQ(lTitle, QStringLiteral("Cubo"));
  EXPECT_TRUE(lPdf.startsWith("%PDF"));
}

TEST_F(PivotView, CustomizationShowsAndHidesTheFieldList)
{
  FView->show();
  ASSERT_NE(FView->FieldList(), nullptr);
  // The field list starts hidden, and each ToggleCustomization flips it.
  EXPECT_FALSE(FView->FieldList()->isVisible());
  FView->ToggleCustomization();
  EXPECT_TRUE(FView->FieldList()->isVisible());
  EXPECT_EQ(FView->FieldList()->windowTitle(), QStringLiteral("Lista de Campos"));
  // The drop goes to the hidden area strip, which the field list makes reachable.
  DropField(*FView, TPivotArea::paHidden, QStringLiteral("EVE_UF"));
  EXPECT_EQ(FView->CurrentLayout().AreaOf(QStringLiteral("EVE_UF")), TPivotArea::paHidden);
  FView->ToggleCustomization();
  EXPECT_FALSE(FView->FieldList()->isVisible());
}

class ChartView : public testing::Test
{
protected:
  ChartView() { FView->resize(1000, 600); }

  // Keeps the chart's pie series in their chart order and skips series of any other kind.
  QList<QPieSeries*> Pies()
  {
    QList<QPieSeries*> lPies;
    for (QAbstractSeries* lSeries : FView->Chart().series())
      if (auto* lPie = qobject_cast<QPieSeries*>(lSeries))
        lPies.append(lPie);
    return lPies;
  }

  std::unique_ptr<TDashboardDataSet> FSales{NewChipSalesFixture()};
  std::unique_ptr<TServerChartView> FView{NewFichasChartView(FSales.get(), nullptr)};
  QTemporaryDir FDir;
};

TEST_F(ChartView, StartsAsAPiePerSeriesWithABorderedLegend)
{
  EXPECT_EQ(FView->objectName(), QStringLiteral("GrdFichasGrafico"));
  // The selector lists the diagrams in the order checked below and starts on the pie.
  EXPECT_EQ(FView->DiagramSelector().currentText(), QStringLiteral("Pizza"));
  QStringList lDiagrams;
  for (int i = 0; i < FView->DiagramSelector().count(); ++i)
    lDiagrams.append(FView->DiagramSelector().itemText(i));
  EXPECT_EQ(lDiagrams, (QStringList{QStringLiteral("Pizza"), QStringLiteral("Barras"),
                                    QStringLiteral("Barras empilhadas"), QStringLiteral("Linhas"),
                                    QStringLiteral("Área")}));
  EXPECT_TRUE(FView->Chart().legend()->isVisible());
  EXPECT_TRUE(FView->Chart().legend()->isBackgroundVisible());
  EXPECT_EQ(FView->Chart().legend()->pen().width(), 1);

  const QList<QPieSeries*> lPies = Pies();
  // One pie per data field: money and chip count.
  ASSERT_EQ(lPies.size(), 2);
  EXPECT_EQ(lPies[0]->name(), QStringLiteral("R$ Valor"));
  ASSERT_EQ(lPies[0]->count(), 3);
  EXPECT_EQ(FView->Chart().legend()->markers(lPies[0]).at(0)->label(), QStringLiteral("Caixa 1"));
  // Slices follow register order: Caixa 1 sold 19.00 and Caixa 3 sold 21.00. In the count pie,
  // Caixa 2 sold 2 chips.
  EXPECT_DOUBLE_EQ(lPies[0]->slices().at(0)->value(), 19.0);
  EXPECT_DOUBLE_EQ(lPies[0]->slices().at(2)->value(), 21.0);
  EXPECT_DOUBLE_EQ(lPies[1]->slices().at(1)->value(), 2.0);

  const TLayoutFileInfo lFile = FView->LayoutFile();
  EXPECT_EQ(lFile.Folder, QStringLiteral("Gráfico"));
  EXPECT_EQ(lFile.Name, QStringLiteral("Ficha_Grafico"));
  EXPECT_EQ(lFile.Filter, QStringLiteral("Gráfico (*.grf)|*.grf"));
}

TEST_F(ChartView, PieSlicesNameTheirCategoryValueAndShare)
{
  FView->show();
  const QList<QPieSeries*> lPies = Pies();
  ASSERT_EQ(lPies.size(), 2);
  // Each label is the category, a line break, then the value and its share in Portuguese format:
  // 19 / 60 = 31.7% and 3 / 8 = 37.5%.
  const std::vector<QStringList> lLabels{
      {QStringLiteral("Caixa 1<br>R$ 19,00 (31,7%)"), QStringLiteral("Caixa 2<br>R$ 20,00 (33,3%)"),
       QStringLiteral("Caixa 3<br>R$ 21,00 (35,0%)")},
      {QStringLiteral("Caixa 1<br>3 (37,5%)"), QStringLiteral("Caixa 2<br>2 (25,0%)"),
       QStringLiteral("Caixa 3<br>3 (37,5%)")}};
  for (int p = 0; p < 2; ++p)
    for (int c = 0; c < 3; ++c)
    {
      const QPieSlice* lSlice = lPies[p]->slices().at(c);
      EXPECT_EQ(lSlice->label(), lLabels[static_cast<size_t>(p)].at(c)) << p << "/" << c;
      EXPECT_TRUE(lSlice->isLabelVisible()) << p << "/" << c;
    }
  // The legend names each category once, by itself.
  QStringList lLegend;
  // Only visible markers count, so both pies together must leave exactly one visible marker per
  // register.
  for (QLegendMarker* lMarker : FView->Chart().legend()->markers())
    if (lMarker->isVisible())
      lLegend.append(lMarker->label());
  EXPECT_EQ(lLegend,
            (QStringList{QStringLiteral("Caixa 1"), QStringLiteral("Caixa 2"), QStringLiteral("Caixa 3")}));
}

// At the dashboard's size on a 1366x768 screen every slice's label shows
// whole beside its pie: "R$ 8.925,00 (30,1%)", never "R$ 8.925,00 (30...".
TEST(ChartLabels, PieSliceLabelsShowWhole)
{
  const std::unique_ptr<TDashboardDataSet> lSales(NewBarTotalsFixture());
  const std::unique_ptr<TServerChartView> lView(NewFichasChartView(lSales.get(), nullptr));
  // 1340x540 is the chart area the dashboard gets on such a screen.
  lView->resize(1340, 540);
  lView->show();
  // Waits until the window is exposed and laid out, so label positions and any elision are final
  // before the texts are read.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(lView.get()));
  QCoreApplication::processEvents();
  QStringList lShown;
  // Gathers every visible text item in the chart's scene. Labels split by <br> are joined by
  // simplified() into single-spaced text.
  for (QGraphicsItem* lItem : lView->Chart().scene()->items())
    if (const auto* lText = dynamic_cast<const QGraphicsTextItem*>(lItem); lText && lText->isVisible())
      lShown << lText->toPlainText().simplified();
  const QString lAll = lShown.join(QStringLiteral(" | "));
  for (const char* lExpected : {"R$ 8.925,00 (30,1%)", "R$ 9.850,50 (33,2%)", "R$ 6.320,00 (21,3%)",
                                "R$ 4.560,75 (15,4%)", "Bar Principal do Camarote", "1 (25,0%)"})
    EXPECT_TRUE(lAll.contains(QString::fromUtf8(lExpected))) << lExpected << "\n" << lAll.toStdString();
  EXPECT_FALSE(lAll.contains(QStringLiteral("..."))) << lAll.toStdString();
}

// The value axis a series is drawn against.
const QValueAxis* ValueAxis(QAbstractSeries* pSeries)
{
  // The first value axis attached, or nullptr when the series has none.
  for (QAbstractAxis* lAxis : pSeries->attachedAxes())
    if (auto* lValues = qobject_cast<QValueAxis*>(lAxis))
      return lValues;
  return nullptr;
}

// The captions of what a series draws (its bar sets, or its name), without
// the empty places bars leave for the other axis.
QStringList Drawn(QAbstractSeries* pSeries)
{
  // Bar series report their sets' labels and skip empty ones. Any other series reports its name.
  auto* lBars = qobject_cast<QAbstractBarSeries*>(pSeries);
  if (!lBars)
    return {pSeries->name()};
  QStringList lCaptions;
  for (QBarSet* lSet : lBars->barSets())
    if (!lSet->label().isEmpty())
      lCaptions.append(lSet->label());
  return lCaptions;
}

// Reuses the ChartView fixture for each diagram that has axes. The pie has none and is left out.
class ChartAxes : public ChartView, public testing::WithParamInterface<TChartDiagram>
{
};

TEST_P(ChartAxes, MoneyAndCountsHaveAxesOfTheirOwn)
{
  FView->SetDiagram(GetParam());
  QStringList lLeft;
  QStringList lRight;
  for (QAbstractSeries* lSeries : FView->Chart().series())
  {
    const QValueAxis* lAxis = ValueAxis(lSeries);
    ASSERT_NE(lAxis, nullptr) << lSeries->name().toStdString();
    const bool lOnLeft = lAxis->alignment() == Qt::AlignLeft;
    // The left axis must format money with two decimals and the right axis whole counts.
    EXPECT_EQ(lAxis->labelFormat(), lOnLeft ? QStringLiteral("R$ %.2f") : QStringLiteral("%.0f"));
    (lOnLeft ? lLeft : lRight).append(Drawn(lSeries));
  }
  EXPECT_EQ(lLeft, QStringList{QStringLiteral("R$ Valor")});
  EXPECT_EQ(lRight, QStringList{QStringLiteral("Qtde.")});
  // Each axis reaches past the largest value drawn on it: R$ 21,00 and 3 chips.
  const auto lAxes = FView->Chart().axes(Qt::Vertical);
  ASSERT_EQ(lAxes.size(), 2);
  for (QAbstractAxis* lAxis : lAxes)
  {
    // Only value axes are vertical here, so the static_cast holds for both.
    const double lMax = static_cast<QValueAxis*>(lAxis)->max();
    if (lAxis->alignment() == Qt::AlignLeft)
      EXPECT_TRUE(lMax >= 21.0 && lMax <= 40.0) << lMax;
    else
      EXPECT_TRUE(lMax >= 3.0 && lMax <= 6.0) << lMax;
  }
}

INSTANTIATE_TEST_SUITE_P(Diagrams, ChartAxes,
                         testing::Values(TChartDiagram::cdBar, TChartDiagram::cdStackedBar,
                                         TChartDiagram::cdLine, TChartDiagram::cdArea),
                         [](const testing::TestParamInfo<TChartDiagram>& pInfo) {
                           return ChartDiagramName(pInfo.param).toStdString();
                         });

// Two cash registers that sold thousands of chips for tens of thousands of reais.
TDashboardDataSet* NewFestivalSales()
{
  // Only register, money, count and id are filled in; the other cells stay null QVariants.
  TDashboardDataSet* lDataSet = NewFichasDataSet(nullptr);
  const auto lRow = [lDataSet](std::vector<QVariant>& pCells, const char* pCaixa, qint64 pCentavos,
                               qint64 pFichas) {
    std::vector<QVariant> lRow(static_cast<size_t>(lDataSet->FieldCount()));
    lRow[static_cast<size_t>(lDataSet->FieldIndex(QStringLiteral("EQP_NOME")))] = QString::fromLatin1(pCaixa);
    lRow[static_cast<size_t>(lDataSet->FieldIndex(QStringLiteral("FVE_VALOR")))] = pCentavos;
    lRow[static_cast<size_t>(lDataSet->FieldIndex(QStringLiteral("FVE_QTDE")))] = pFichas;
    // Ids come from the cell count before the append, so each row gets a distinct positive id.
    lRow[static_cast<size_t>(lDataSet->FieldIndex(QStringLiteral("FVE_ID")))] = qint64(pCells.size() + 1);
    pCells.insert(pCells.end(), lRow.begin(), lRow.end());
  };
  std::vector<QVariant> lCells;
  // 3,000,000 cents = R$ 30.000,00. This is large enough for the axis labels to need thousands
  // separators.
  lRow(lCells, "Caixa 1", 3000000, 1500);
  lRow(lCells, "Caixa 2", 1250050, 2500);
  lDataSet->OpenWith(std::move(lCells));
  return lDataSet;
}

TEST(ChartLabels, AxesWriteMoneyAndCountsInPortuguese)
{
  const std::unique_ptr<TDashboardDataSet> lSales(NewFestivalSales());
  const std::unique_ptr<TServerChartView> lView(NewFichasChartView(lSales.get(), nullptr));
  lView->resize(1000, 600);
  lView->SetDiagram(TChartDiagram::cdBar);
  lView->show();
  QCoreApplication::processEvents();
  QStringList lTexts;
  for (QGraphicsItem* lItem : lView->Chart().scene()->items())
    if (auto* lText = dynamic_cast<QGraphicsTextItem*>(lItem))
      lTexts.append(lText->toPlainText());
  // Portuguese money: dots group thousands and a comma precedes two decimals, e.g. "R$ 30.000,00".
  // The count pattern needs at least one dot group, e.g. "2.500".
  const QRegularExpression lMoney(QStringLiteral(R"(^R\$ \d{1,3}(\.\d{3})+,00$)"));
  const QRegularExpression lCount(QStringLiteral(R"(^\d{1,3}(\.\d{3})+$)"));
  EXPECT_FALSE(lTexts.filter(lMoney).isEmpty()) << lTexts.join(u'|').toStdString();
  EXPECT_FALSE(lTexts.filter(lCount).isEmpty()) << lTexts.join(u'|').toStdString();
  // A comma followed by three digits would mean English thousands grouping.
  EXPECT_TRUE(lTexts.filter(QRegularExpression(QStringLiteral(R"(\d,\d{3})"))).isEmpty())
      << lTexts.join(u'|').toStdString();

  lView->SetDiagram(TChartDiagram::cdPie);
  EXPECT_EQ(lView->Chart().series().size(), 2);
  // 30,000.00 / (30,000.00 + 12,500.50) = 70.58%, shown as 70,6%.
  EXPECT_EQ(static_cast<QPieSeries*>(lView->Chart().series().at(0))->slices().at(0)->label(),
            QStringLiteral("Caixa 1<br>R$ 30.000,00 (70,6%)"));
  // 2,500 / (1,500 + 2,500) = 62.5%.
  EXPECT_EQ(static_cast<QPieSeries*>(lView->Chart().series().at(1))->slices().at(1)->label(),
            QStringLiteral("Caixa 2<br>2.500 (62,5%)"));
}

TEST_F(ChartView, DiagramSelectorRedrawsTheSeries)
{
  // Emitting activated runs the same slot a user's choice would. Index 2 is "Barras empilhadas".
  Q_EMIT FView->DiagramSelector().activated(2);
  EXPECT_EQ(FView->CurrentLayout().Diagram, TChartDiagram::cdStackedBar);
  // The money is stacked; the chips counted are a line on their own axis.
  ASSERT_EQ(FView->Chart().series().size(), 2);
  auto* lBars = qobject_cast<QStackedBarSeries*>(FView->Chart().series().at(0));
  ASSERT_NE(lBars, nullptr);
  ASSERT_EQ(lBars->count(), 1);
  EXPECT_EQ(lBars->barSets().at(0)->label(), QStringLiteral("R$ Valor"));
  // Bar index 1 is Caixa 2, which sold 20.00.
  EXPECT_DOUBLE_EQ(lBars->barSets().at(0)->at(1), 20.0);
  auto* lLine = qobject_cast<QLineSeries*>(FView->Chart().series().at(1));
  ASSERT_NE(lLine, nullptr);
  EXPECT_EQ(lLine->name(), QStringLiteral("Qtde."));
  // Point 2 is Caixa 3, which sold 3 chips.
  EXPECT_DOUBLE_EQ(lLine->at(2).y(), 3.0);

  for (const TChartDiagram lDiagram : {TChartDiagram::cdBar, TChartDiagram::cdLine, TChartDiagram::cdArea})
  {
    // Every diagram with axes keeps the same two series: money and counts.
    FView->SetDiagram(lDiagram);
    EXPECT_EQ(FView->Chart().series().size(), 2);
  }
}

TEST_F(ChartView, CustomizationFormShowsAndHidesSeriesAndGroups)
{
  FView->show();
  FView->ToggleCustomization();
  ASSERT_TRUE(FView->CustomizationForm()->isVisible());
  // The lists are found by object name, so renaming them breaks these lookups.
  auto* lSeries = FView->CustomizationForm()->findChild<QListWidget*>(QStringLiteral("SeriesList"));
  auto* lGroups = FView->CustomizationForm()->findChild<QListWidget*>(QStringLiteral("DataGroupList"));
  ASSERT_TRUE(lSeries && lGroups);
  EXPECT_EQ(lSeries->count(), 2);
  // Only EQP_NOME starts checked, so the categories are the registers alone.
  EXPECT_EQ(lGroups->item(0)->text(), QStringLiteral("Equip. Nome"));
  EXPECT_EQ(lGroups->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(lGroups->item(1)->checkState(), Qt::Unchecked);

  // Unchecking the second series removes its pie at once.
  lSeries->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(Pies().size(), 1);
  // Items keep their field name under Qt::UserRole, while their text is the caption.
  for (int i = 0; i < lGroups->count(); ++i)
    if (lGroups->item(i)->data(Qt::UserRole).toString() == QLatin1String("EVE_NOME"))
      lGroups->item(i)->setCheckState(Qt::Checked);
  EXPECT_EQ(FView->CurrentLayout().ShownGroups,
            (QStringList{QStringLiteral("EQP_NOME"), QStringLiteral("EVE_NOME")}));
  // With two groups shown, categories combine register and event: Caixa 1 - Festa A sold 15.00 of
  // 60.00 = 25.0%.
  EXPECT_EQ(Pies().first()->slices().at(0)->label(), QStringLiteral("Caixa 1 - Festa A<br>R$ 15,00 (25,0%)"));
  FView->ToggleCustomization();
  EXPECT_FALSE(FView->CustomizationForm()->isVisible());
}

TEST_F(ChartView, CustomizationFormOpensWholeOnTheScreen)
{
  // The view reaches past the right and the bottom of the screen.
  FView->show();
  const QRect lScreen = FView->screen()->availableGeometry();
  // Pushes the view toward the bottom-right, so a form opened next to it would cross the screen
  // edges unless the view moves it back inside.
  FView->move(lScreen.left() + 200, lScreen.top() + 300);
  FView->ToggleCustomization();
  QDialog* lForm = FView->CustomizationForm();
  ASSERT_TRUE(lForm->isVisible());
  // frameGeometry includes the window frame, so the title bar must fit as well.
  EXPECT_TRUE(lScreen.contains(lForm->frameGeometry()))
      << lForm->frameGeometry().x() << "," << lForm->frameGeometry().y() << " "
      << lForm->frameGeometry().width() << "x" << lForm->frameGeometry().height();
  FView->ToggleCustomization();
}

TEST_F(ChartView, ReadsBackTheLayoutItSaved)
{
  FView->SetDiagram(TChartDiagram::cdLine);
  FView->SetSeriesVisible(QStringLiteral("FVE_QTDE"), false);
  FView->SetGroupShown(QStringLiteral("EVE_NOME"), true);
  FView->SetExcluded(QStringLiteral("FIC_DESCRICAO"), {QStringLiteral("Refri")});
  const QString lFile = FDir.filePath(QStringLiteral("Ficha_Grafico.grf"));
  FView->SaveLayout(lFile);
  std::unique_ptr<TServerChartView> lOther(NewFichasChartView(FSales.get(), nullptr));
  lOther->LoadLayout(lFile);
  EXPECT_EQ(lOther->CurrentLayout(), FView->CurrentLayout());
  EXPECT_EQ(lOther->DiagramSelector().currentText(), QStringLiteral("Linhas"));
  // Hiding FVE_QTDE leaves only the money series, whose values must match after loading.
  EXPECT_EQ(lOther->Data().Series.size(), 1u);
  EXPECT_EQ(lOther->Data().Series[0].Values, FView->Data().Series[0].Values);
}

TEST_F(ChartView, ExportsThePictureOrTheDataTable)
{
  const QString lPdf = FDir.filePath(QStringLiteral("grafico.pdf"));
  FView->Export(TExportFormat::efPdf, lPdf);
  // pdftotext writes the "fi" ligature as one character.
  EXPECT_TRUE(PdfText(lPdf).normalized(QString::NormalizationForm_KC).contains(QStringLiteral("Gráfico")));

  const QString lHtml = FDir.filePath(QStringLiteral("grafico.html"));
  FView->Export(TExportFormat::efHtml, lHtml);
  QFile lHtmlFile(lHtml);
  ASSERT_TRUE(lHtmlFile.open(QIODevice::ReadOnly));
  const QByteArray lPage = lHtmlFile.readAll();
  // Skips the 7 characters of "base64," and decodes up to the closing quote: the embedded chart
  // picture.
  const qsizetype lStart = lPage.indexOf("base64,") + 7;
  const QImage lPicture =
      QImage::fromData(QByteArray::fromBase64(lPage.mid(lStart, lPage.indexOf('"', lStart) - lStart)));
  EXPECT_GE(lPicture.width(), 800);

  const QString lXls = FDir.filePath(QStringLiteral("grafico.xls"));
  FView->Export(TExportFormat::efExcel, lXls);
  const QJsonArray lRows = ReadXlsRows(lXls);
  // A header row plus one row per register.
  ASSERT_EQ(lRows.size(), 4);
  EXPECT_EQ(lRows.at(3).toArray().at(0).toString(), QStringLiteral("Caixa 3"));
  EXPECT_DOUBLE_EQ(lRows.at(3).toArray().at(1).toDouble(), 21.0);
  EXPECT_DOUBLE_EQ(lRows.at(3).toArray().at(2).toDouble(), 3.0);

  QString lTitle;
  // This handler only records the title and never calls the painter.
  SetPagedPreviewHandler([&](const QString& pTitle, const TPagePainter&) { lTitle = pTitle; });
  FView->PrintPreview();
  SetPagedPreviewHandler({});
  EXPECT_EQ(lTitle, QStringLiteral("Gráfico"));
}
} // namespace
