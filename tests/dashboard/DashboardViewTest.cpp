/*
 * Drives the server dashboard window through its buttons, fields, menus and dialogs over a
 * TDashboardFixture database. It checks searches, lists, pivots, charts, layouts, exports and
 * printing. Before building the view, the DashboardViewTest fixture does four things: it seeds
 * three ticket sales, two cash sessions of equipment 7 and one chip sale; it sets the clock to
 * 15/05/2024 12:00:00; it replaces the file chooser, paged preview and shell launcher; and it
 * records log entries. Modal dialogs are worked from QTimer::singleShot(0) callbacks, which run
 * once the dialog's own event loop is spinning. Parameterised suites cover search periods, the
 * period buttons, the calendar popup and the state read back from the dashboard folder.
 */
#include "DashboardFixture.h"
#include "DashboardSamples.h"

#include "common/Clock.h"
#include "common/Conversions.h"
#include "common/ProgramFolder.h"
#include "common/ProgramLocale.h"
#include "dashboard/pivotviews/PagedPreview.h"
#include "dashboard/pivotviews/ServerChartView.h"
#include "dashboard/pivotviews/ServerPivotView.h"
#include "dashboard/ServerDashboardCTR.h"
#include "dashboard/views/DashboardListView.h"
#include "dashboard/views/FechamentoDialog.h"
#include "dashboard/views/FilterEditorDialog.h"
#include "dashboard/views/GroupByBox.h"
#include "dashboard/views/ListTree.h"
#include "dashboard/views/ServerDashboardView.h"
#include "dashboard/views/SummaryFooter.h"
#include "support/CaseName.h"
#include "support/RecordingAppender.h"
#include "views/Platform.h"
#include "views/Preloader.h"
#include "widgets/DateTimeEdit.h"
#include "widgets/FileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace
{
// Takes the desktop's place: documents asked to be opened are appended to Opened in call order and
// reported as opened. StartProgram starts nothing but reports success.
class TRecordingLauncher : public IShellLauncher
{
public:
  bool OpenDocument(const QString& pTarget) override
  {
    Opened.append(pTarget);
    return true;
  }
  bool StartProgram(const QString&, const QStringList&) override { return true; }
  QStringList Opened;
};

// The dashboard window over a small database, with the messages recorded, the
// file choosers scripted, the preview and the desktop launcher replaced.
class DashboardViewTest : public testing::Test
{
protected:
  // Order matters: the data and every hook, including the clock, are in place before the view is
  // built. That way the view's default period comes from the test clock.
  void SetUp() override
  {
    FFixture = std::make_unique<TDashboardFixture>();
    FFixture->AddSampleVendas();
    // Cash session 1 of equipment 7 opens and closes on the night of 10/05. Session 2 opens on
    // 11/05 and has no closing time.
    FFixture->AddCaixa(1, 7, 1, QStringLiteral("10/05/2024 18:00:00"), QStringLiteral("10/05/2024 23:00:00"));
    FFixture->AddCaixa(2, 7, 1, QStringLiteral("11/05/2024 18:00:00"), QString());
    // The only chip sale falls on 12/06/2024, in session 1, worth 100. It lies outside 10/05 but
    // inside the May to June searches.
    FFixture->AddFichaVenda(1, 50, 7, 1, 100, QStringLiteral("12/06/2024 19:00:00"));
    FAppender = TRecordingAppender::Install();
    FLauncher = std::make_shared<TRecordingLauncher>();
    SetShellLauncher(FLauncher);
    SetClock([] { return TextToDateTime(QStringLiteral("15/05/2024 12:00:00")); });
    // Every request is recorded. Answers are handed out first in, first out, and once FAnswers is
    // empty the empty string is returned, which the window takes as a cancelled choice (see the
    // Excel export below).
    SetFileChooser([this](const TFileChooserRequest& pRequest) {
      FRequests.push_back(pRequest);
      return FAnswers.isEmpty() ? QString() : FAnswers.takeFirst();
    });
    // Instead of showing a preview, each page painter renders into preview.pdf in the database
    // folder. The writer is scoped so it is destroyed, finishing the file, before pdftotext reads
    // it. FPreviews collects every title, while FPrinted keeps only the latest preview's text.
    SetPagedPreviewHandler([this](const QString& pTitle, const TPagePainter& pPainter) {
      const QString lFile = FFixture->Database().Folder().FilePath(QStringLiteral("preview.pdf"));
      {
        QPdfWriter lWriter(lFile);
        pPainter(lWriter);
      }
      FPreviews.append(pTitle);
      FPrinted = PdfText(lFile);
    });
    FView = new TServerDashboardView;
    FView->show();
  }

  // The view is deleted first, while the replaced hooks are still installed. Then every hook is
  // reset to its empty default, so no lambda capturing this fixture outlives it.
  void TearDown() override
  {
    delete FView;
    SetFileChooser({});
    SetPagedPreviewHandler({});
    SetShellLauncher({});
    SetClock({});
  }

  // Runs a search as a user would: both texts typed, then Pesquisar clicked.
  void Search(const QString& pStart, const QString& pEnd)
  {
    FView->EdtDtHrInicio().setText(pStart);
    FView->EdtDtHrFim().setText(pEnd);
    FView->findChild<QPushButton*>(QStringLiteral("BtnPesquisar"))->click();
  }

  // The inner views of a page (a wrong kind raises std::bad_cast).
  TServerPivotView& Pivot(TServerDashboardView::TPage pPage)
  {
    return dynamic_cast<TServerPivotView&>(*FView->InnerView(pPage, TServerDashboardView::ipOLAP));
  }
  TServerChartView& Chart(TServerDashboardView::TPage pPage)
  {
    return dynamic_cast<TServerChartView&>(*FView->InnerView(pPage, TServerDashboardView::ipGrafico));
  }
  // The grand total of a pivot's first data field.
  static QString GrandTotal(const TServerPivotView& pPivot)
  {
    // The last grid row holds the grand total, and column 1 the first data field. For example,
    // VEN_VALOR over the three sample sales gives "R$ 1,365.00".
    return pPivot.Grid().Cell(pPivot.Grid().RowCount() - 1, 1).Text;
  }

  // Finds a popup-menu action by object name. A failed ASSERT here ends only this helper, not the
  // calling test, which goes on.
  void Trigger(const char* pAction)
  {
    QAction* lAction = FView->PopupMenuExp().findChild<QAction*>(QString::fromLatin1(pAction));
    ASSERT_NE(lAction, nullptr) << pAction;
    lAction->trigger();
  }

  std::unique_ptr<TDashboardFixture> FFixture;
  std::shared_ptr<TRecordingAppender> FAppender;
  std::shared_ptr<TRecordingLauncher> FLauncher;
  std::vector<TFileChooserRequest> FRequests;
  QStringList FAnswers;
  QStringList FPreviews;
  QString FPrinted;
  TServerDashboardView* FView = nullptr;
};

// With the clock at 15/05/2024 12:00:00, the default period runs a month back to 15/04 12:00:00
// and a day ahead to 16/05 12:00:00. Opening runs no search, so the Ingressos data set stays empty
// and nothing is logged.
TEST_F(DashboardViewTest, OpensOnTheFirstPagesWithTheDefaultPeriodAndRunsNoSearch)
{
  EXPECT_TRUE(FView->windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(FView->PcDashboard().currentIndex(), 0);
  EXPECT_EQ(FView->InnerPages(TServerDashboardView::pgFichas).currentIndex(), 0);
  EXPECT_EQ(FView->EdtDtHrInicio().text(), QStringLiteral("15/04/2024 12:00:00"));
  EXPECT_EQ(FView->EdtDtHrFim().text(), QStringLiteral("16/05/2024 12:00:00"));
  EXPECT_TRUE(FView->DashboardCTR().Ingressos().IsEmpty());
  EXPECT_TRUE(FAppender->Entries().isEmpty());
  // Empty strings stand for separators, so the expected list also pins where the menu's three
  // separators sit.
  const QStringList lMenu{QStringLiteral("Exportar para Excel"),
                          QStringLiteral("Exportar para PDF"),
                          QStringLiteral("Exportar para HTML"),
                          QStringLiteral("Exportar para XML"),
                          QStringLiteral("Exportar para Texto"),
                          QString(),
                          QStringLiteral("Imprimir"),
                          QString(),
                          QStringLiteral("Customizar"),
                          QString(),
                          QStringLiteral("Salvar Layout"),
                          QStringLiteral("Carregar Layout")};
  QStringList lShown;
  for (QAction* lAction : FView->PopupMenuExp().actions())
    lShown.append(lAction->isSeparator() ? QString() : lAction->text());
  EXPECT_EQ(lShown, lMenu);
}

// One search case: the period typed, the single message expected with its severity, and the row
// counts of the ticket and chip lists.
struct TSearchCase
{
  const char* Name;
  const char* Start;
  const char* End;
  const char* Message; // empty: none
  TSeverity Severity;
  int Tickets;
  int Chips;
};

// Lets gtest print the case by its name in failure output.
void PrintTo(const TSearchCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class SearchTest : public DashboardViewTest, public testing::WithParamInterface<TSearchCase>
{
};

TEST_P(SearchTest, ShowsTheRowsOrTheWarning)
{
  const TSearchCase& lCase = GetParam();
  Search(QString::fromLatin1(lCase.Start), QString::fromLatin1(lCase.End));
  // A non-empty Message requires exactly one log entry with that text and severity; otherwise no
  // entry at all is allowed.
  if (*lCase.Message)
  {
    ASSERT_EQ(FAppender->Entries().size(), 1);
    EXPECT_EQ(FAppender->Entries().first().Text, QString::fromUtf8(lCase.Message));
    EXPECT_EQ(FAppender->Entries().first().Severity, lCase.Severity);
  }
  else
    EXPECT_TRUE(FAppender->Entries().isEmpty()) << FAppender->Texts().join(u'|').toStdString();
  // The lists are checked even after a warning, where 0 rows are expected, so a rejected period
  // leaves both lists empty.
  EXPECT_EQ(FView->GrdIngListagem().Model().Order().size(), size_t(lCase.Tickets));
  EXPECT_EQ(FView->GrdFichasListagem().Model().Order().size(), size_t(lCase.Chips));
}

// May to June finds the sales of 10 and 11/05 and the chip sale of 12/06 (3 and 1); June alone
// holds only the chip. A blank end of two spaces counts as empty. A reversed period is reported as
// nothing found (info), not as an input error. An unparseable bound is reported with the text as
// typed.
INSTANTIATE_TEST_SUITE_P(
    Periods, SearchTest,
    testing::Values(
        TSearchCase{"Sales", "01/05/2024 00:00:00", "30/06/2024 00:00:00", "", TSeverity::svInfo, 3, 1},
        TSearchCase{"EmptyStart", "", "30/06/2024 00:00:00", "Você deve informar uma data e hora inicial!",
                    TSeverity::svWarn, 0, 0},
        TSearchCase{"EmptyEnd", "01/05/2024 00:00:00", "  ", "Você deve informar uma data e hora final!",
                    TSeverity::svWarn, 0, 0},
        TSearchCase{"NothingSold", "01/01/2023 00:00:00", "31/12/2023 00:00:00",
                    "Nenhuma informação foi localizada no período informado!", TSeverity::svInfo, 0, 0},
        TSearchCase{"OnlyChipSales", "01/06/2024 00:00:00", "30/06/2024 00:00:00", "", TSeverity::svInfo, 0,
                    1},
        TSearchCase{"StartAfterEnd", "30/06/2024 00:00:00", "01/05/2024 00:00:00",
                    "Nenhuma informação foi localizada no período informado!", TSeverity::svInfo, 0, 0},
        TSearchCase{"StartNotADate", "32/05/2024", "30/06/2024 00:00:00",
                    "'32/05/2024' não é uma data e hora inicial válida (dd/mm/aaaa hh:mm:ss)!",
                    TSeverity::svWarn, 0, 0},
        TSearchCase{"EndNotADate", "01/05/2024", "30/06/2024 25:00:00",
                    "'30/06/2024 25:00:00' não é uma data e hora final válida (dd/mm/aaaa hh:mm:ss)!",
                    TSeverity::svWarn, 0, 0}),
    [](const testing::TestParamInfo<TSearchCase>& pInfo) { return std::string(pInfo.param.Name); });

// The footer sums VEN_VALOR to 120.50 + 1234.50 + 10.00 = R$ 1,365.00 and counts 3 tickets under
// POV_DESCRICAO.
TEST_F(DashboardViewTest, ListsShowGroupsWithSummariesAndTheFooterTotal)
{
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  TDashboardListView& lList = FView->GrdIngListagem();
  EXPECT_EQ(lList.Footer().TextUnder(QStringLiteral("VEN_VALOR")), QStringLiteral("R$ 1,365.00"));
  EXPECT_EQ(lList.Footer().TextUnder(QStringLiteral("POV_DESCRICAO")), QStringLiteral("Qtde. Ingressos: 3"));
  // Grouping by ticket kind gives two group rows, with Camarote first. Its caption carries the
  // group's own subtotal, ticket count and read sum: sale 2 alone, R$ 1,234.50, one ticket, read
  // 0.
  lList.GroupBy(QStringLiteral("ING_DESCRICAO"));
  const auto& lModel = lList.Model();
  ASSERT_EQ(lModel.rowCount(), 2);
  EXPECT_EQ(lModel.index(0, 0).data().toString(),
            QStringLiteral("Ingresso: Camarote (R$ 1,234.50, Qtde. Ingressos: 1, Qtde. Lida: 0)"));
  EXPECT_TRUE(lList.GroupBox()->findChild<QWidget*>(QStringLiteral("Group_ING_DESCRICAO")));
  // Reversing the group order puts Pista, holding sales 1 and 3, first.
  lList.ToggleGroupOrder(0);
  EXPECT_TRUE(lModel.index(0, 0).data().toString().startsWith(QStringLiteral("Ingresso: Pista")));

  // The navigator walks the rows in the order shown.
  lList.Navigator()->findChild<QAction*>(QStringLiteral("Last"))->trigger();
  // After the flip the shown rows are the two Pista sales and then sale 2. Last therefore lands on
  // position 2 (zero-based), which maps back to source row 1, sale 2.
  EXPECT_EQ(lList.CurrentPosition(), 2);
  // The lists are read-only: the navigator offers nothing that adds a row.
  EXPECT_EQ(lList.Navigator()->findChild<QAction*>(QStringLiteral("Append")), nullptr);
  // Beyond the missing "Append" action, no navigator action may be labelled "+".
  for (const QAction* lAction : lList.Navigator()->actions())
    EXPECT_NE(lAction->text(), QStringLiteral("+"));
  EXPECT_EQ(lList.Model().data(lList.Tree().currentIndex(), TDashboardGroupingModel::SourceRowRole).toInt(),
            1);
}

// Pixels of the rows' viewport that stand out from the background of pIndex's
// row (read at its right end), from x = pLeft to pRight: text painted there.
int InkInRow(TListTree& pTree, const QModelIndex& pIndex, int pLeft, int pRight)
{
  // The viewport is grabbed as currently painted, so the count reflects the present scroll
  // position.
  const QImage lImage = pTree.viewport()->grab().toImage();
  // The row's rectangle is taken at the first visual column (logicalIndex(0)), so it stays correct
  // when columns have been moved.
  const QRect lRow = pTree.visualRect(pIndex.siblingAtColumn(pTree.header()->logicalIndex(0)));
  // The background is sampled two pixels from the right edge at the row's middle height. Any pixel
  // whose gray level differs from it by more than 60 counts as ink.
  const int lBackground = qGray(lImage.pixel(lImage.width() - 2, lRow.center().y()));
  int lInk = 0;
  // Both loops are clamped to the image, so a row partly out of view, or a range past the right
  // edge, is counted only where it is visible.
  for (int y = std::max(0, lRow.top()); y <= std::min(lRow.bottom(), lImage.height() - 1); ++y)
    for (int x = std::max(0, pLeft); x < std::min(pRight, lImage.width()); ++x)
      if (std::abs(qGray(lImage.pixel(x, y)) - lBackground) > 60)
        ++lInk;
  return lInk;
}

// The key column of the list is hidden and the columns are wider than the
// window: a group row still reads its caption, count and subtotal at the left,
// and clicking it leaves the list where it was sideways.
TEST_F(DashboardViewTest, GroupRowsShowTheirTextAndStayPutWhenClicked)
{
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  TDashboardListView& lList = FView->GrdIngListagem();
  lList.GroupBy(QStringLiteral("ING_DESCRICAO"));
  TListTree& lTree = lList.Tree();
  const QModelIndex lGroup = lList.Model().index(0, 0);
  // Text is looked for just right of the tree's indentation. Between indentation + 4 and x = 400,
  // more than 50 ink pixels must show.
  const int lTextLeft = lTree.indentation() + 4;
  EXPECT_GT(InkInRow(lTree, lGroup, lTextLeft, 400), 50);

  QScrollBar* lSideways = lTree.horizontalScrollBar();
  // The columns must overflow the viewport; with no horizontal scroll range, the check that the
  // click does not scroll sideways would prove nothing.
  ASSERT_GT(lSideways->maximum(), 0);
  // With the tree scrolled halfway, a click in the middle of the group row must select row 0
  // without moving the scroll bar. The caption must still be painted at the left.
  lSideways->setValue(lSideways->maximum() / 2);
  const int lScrolled = lSideways->value();
  const QRect lRow = lTree.visualRect(lGroup.siblingAtColumn(lTree.header()->logicalIndex(0)));
  QTest::mouseClick(lTree.viewport(), Qt::LeftButton, {},
                    QPoint(lTree.viewport()->width() / 2, lRow.center().y()));
  EXPECT_EQ(lTree.currentIndex().row(), 0);
  EXPECT_EQ(lSideways->value(), lScrolled);
  EXPECT_GT(InkInRow(lTree, lGroup, lTextLeft, 400), 50);
}

// What a column needs to show its caption and every row whole.
int NeededWidth(TDashboardListView& pList, const QString& pColumn)
{
  // The caption is measured with the header's font and each cell with the tree's font. No margins
  // are added, so callers compare with >= rather than equality.
  const TDashboardGroupingModel& lModel = pList.Model();
  const int lSection = lModel.DataSet().FieldIndex(pColumn);
  int lWidth = pList.Tree().header()->fontMetrics().horizontalAdvance(
      lModel.headerData(lSection, Qt::Horizontal).toString());
  // Every position in the model's Order is measured through DataIndex.
  for (int lPosition = 0; lPosition < static_cast<int>(lModel.Order().size()); ++lPosition)
    lWidth = std::max(lWidth, pList.Tree().fontMetrics().horizontalAdvance(
                                  lModel.DataIndex(lPosition).siblingAtColumn(lSection).data().toString()));
  return lWidth;
}

TEST_F(DashboardViewTest, ColumnsFitTheirContentWhenTheRowsComeAndOnAsk)
{
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  TDashboardListView& lList = FView->GrdIngListagem();
  QHeaderView* lHeader = lList.Tree().header();
  const TDashboardDataSet& lDataSet = lList.Model().DataSet();
  // Right after a search, every column of the current layout must be at least as wide as its
  // widest content.
  for (const QString& lColumn : lList.CurrentLayout().Columns)
    EXPECT_GE(lHeader->sectionSize(lDataSet.FieldIndex(lColumn)), NeededWidth(lList, lColumn))
        << lColumn.toStdString();

  // A column sized by hand stays as the user left it until asked.
  const int lDtHr = lDataSet.FieldIndex(QStringLiteral("VEN_DTHR"));
  // A second search must leave the hand-set width of 40 untouched; only the header menu's "Ajustar
  // largura" refits it.
  lHeader->resizeSection(lDtHr, 40);
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  EXPECT_EQ(lHeader->sectionSize(lDtHr), 40);
  // The menu is owned by the unique_ptr and deleted when the test ends.
  const std::unique_ptr<QMenu> lMenu(lList.NewHeaderMenu(lDtHr));
  QAction* lFit = lMenu->findChild<QAction*>(QStringLiteral("AjustarLargura"));
  ASSERT_NE(lFit, nullptr);
  EXPECT_EQ(lFit->text(), QStringLiteral("Ajustar largura"));
  lFit->trigger();
  EXPECT_GE(lHeader->sectionSize(lDtHr), NeededWidth(lList, QStringLiteral("VEN_DTHR")));
}

TEST_F(DashboardViewTest, ThePrintedListNamesItsEventsAndPeriod)
{
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  // The printed title joins the list's name, the one event with sales and the period as typed,
  // separated by bullets.
  FView->findChild<QPushButton*>(QStringLiteral("BtnImprimir"))->click();
  EXPECT_EQ(FPreviews, QStringList{QStringLiteral("Listagem")});
  EXPECT_TRUE(FPrinted.contains(
      QStringLiteral("Listagem • Festa de São João • 01/05/2024 00:00:00 até 30/06/2024 00:00:00")))
      << FPrinted.toStdString();
}

// "Fechamento" asks for the event and previews its closing report over the
// period of the window.
TEST_F(DashboardViewTest, FechamentoAsksForTheEventAndPreviewsItsClosingReport)
{
  // The period is typed but no search is run; the report printed below still carries it.
  FView->EdtDtHrInicio().setText(QStringLiteral("10/05/2024 00:00:00"));
  FView->EdtDtHrFim().setText(QStringLiteral("10/05/2024 23:59:59"));
  QStringList lOffered;
  // Runs once the dialog's event loop starts: it records the events the combo offers, then
  // accepts. Any other kind of modal widget is left alone.
  QTimer::singleShot(0, [&lOffered] {
    auto* lDialog = qobject_cast<TFechamentoDialog*>(QApplication::activeModalWidget());
    if (!lDialog)
      return;
    for (int i = 0; i < lDialog->CbxEvento->count(); ++i)
      lOffered << lDialog->CbxEvento->itemText(i);
    lDialog->accept();
  });
  FView->findChild<QPushButton*>(QStringLiteral("BtnFechamento"))->click();
  // Only event 1 is offered; event 2 is excluded.
  EXPECT_EQ(lOffered, QStringList{QStringLiteral("1 - Festa de São João")});
  // The preview's name is what its print to a file proposes.
  EXPECT_EQ(FPreviews, QStringList{QStringLiteral("Fechamento - Festa de São João - 10-05-2024")});
  // The printout carries the typed period, the print time taken from the test clock (15/05/2024
  // 12:00:00) and two section titles.
  for (const char* lExpected :
       {"Fechamento • Festa de São João • 10/05/2024 00:00:00 até 10/05/2024 23:59:59",
        "Impresso em: 15/05/2024 12:00:00", "Vendas de ingressos por origem",
        "Pendentes de envio ao sistema web"})
    EXPECT_TRUE(FPrinted.contains(QString::fromUtf8(lExpected))) << lExpected << "\n"
                                                                 << FPrinted.toStdString();
}

TEST_F(DashboardViewTest, EnterF5AndHojeSearchCtrlPPrints)
{
  FView->EdtDtHrInicio().setText(QStringLiteral("01/05/2024 00:00:00"));
  FView->EdtDtHrFim().setText(QStringLiteral("30/06/2024 00:00:00"));
  // Return in the end field runs the search, finding the 3 ticket sales of May.
  QTest::keyClick(&FView->EdtDtHrFim(), Qt::Key_Return);
  EXPECT_EQ(FView->GrdIngListagem().Model().Order().size(), size_t(3));

  // The clock says 15/05/2024 12:00:00: nothing was sold that day.
  FView->findChild<QPushButton*>(QStringLiteral("BtnHoje"))->click();
  // At 15/05 12:00, Hoje spans the venue day from 06:00 to 05:59:59 the next morning. No sale
  // falls in it, so the nothing-found message is the only log entry.
  EXPECT_EQ(FView->EdtDtHrInicio().text(), QStringLiteral("15/05/2024 06:00:00"));
  EXPECT_EQ(FView->EdtDtHrFim().text(), QStringLiteral("16/05/2024 05:59:59"));
  EXPECT_EQ(FView->GrdIngListagem().Model().Order().size(), size_t(0));
  EXPECT_EQ(FAppender->Texts(),
            QStringList{QStringLiteral("Nenhuma informação foi localizada no período informado!")});

  // F5 acts as a window shortcut, so the window must be active before the key is sent.
  FView->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FView));
  FView->EdtDtHrInicio().setText(QStringLiteral("01/05/2024 00:00:00"));
  FView->EdtDtHrFim().setText(QStringLiteral("30/06/2024 00:00:00"));
  QTest::keyClick(&FView->EdtDtHrInicio(), Qt::Key_F5);
  EXPECT_EQ(FView->GrdIngListagem().Model().Order().size(), size_t(3));
  // QKeySequence::Print opens the preview titled "Listagem".
  QTest::keySequence(&FView->EdtDtHrInicio(), QKeySequence::Print);
  EXPECT_EQ(FPreviews, QStringList{QStringLiteral("Listagem")});
}

// The night of 10/05/2024 runs past midnight: at 02:00 of the 11th the
// buttons beside "Pesquisar..." search the venue's day, tonight's event from
// its start this night, and its whole period (two nights).
struct TPeriodButtonCase
{
  // The button's object name, the period both fields must show afterwards, the ticket rows found
  // and the result label's text.
  const char* Name;
  const char* Button;
  const char* Start;
  const char* End;
  int Tickets;
  const char* Line;
};

void PrintTo(const TPeriodButtonCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class PeriodButtonTest : public DashboardViewTest, public testing::WithParamInterface<TPeriodButtonCase>
{
};

TEST_P(PeriodButtonTest, SearchesThePeriodAcrossMidnight)
{
  const TPeriodButtonCase& lCase = GetParam();
  // Event 1 runs from 10/05 20:00 to 12/05 04:00. The clock is changed after the view was built,
  // so only the button click reads the new time.
  FFixture->SetEventoPeriodo(1, QStringLiteral("10/05/2024 20:00:00"), QStringLiteral("12/05/2024 04:00:00"));
  SetClock([] { return At(QStringLiteral("11/05/2024 02:00:00")); });
  auto* lButton = FView->findChild<QPushButton*>(QString::fromLatin1(lCase.Button));
  ASSERT_NE(lButton, nullptr) << lCase.Button;
  lButton->click();
  EXPECT_EQ(FView->EdtDtHrInicio().text(), QString::fromLatin1(lCase.Start));
  EXPECT_EQ(FView->EdtDtHrFim().text(), QString::fromLatin1(lCase.End));
  EXPECT_EQ(FView->GrdIngListagem().Model().Order().size(), size_t(lCase.Tickets));
  EXPECT_TRUE(FAppender->Entries().isEmpty()) << FAppender->Texts().join(u'|').toStdString();
  EXPECT_EQ(FView->LblResultado().text(), QString::fromUtf8(lCase.Line));
}

// At 11/05 02:00, Hoje still means the venue day of the 10th (06:00 to 05:59:59), which holds
// sales 1 and 2. Esta Noite starts at the event's 20:00 start and finds the same two sales.
// Período do Evento stretches the 04:00 end to 05:59:59 on the 12th, adding sale 3 of 11/05 09:03.
// Only the two event buttons name the event in the label.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PeriodButtonTest,
    testing::Values(TPeriodButtonCase{"Hoje", "BtnHoje", "10/05/2024 06:00:00", "11/05/2024 05:59:59", 2, ""},
                    TPeriodButtonCase{"EstaNoite", "BtnEstaNoite", "10/05/2024 20:00:00",
                                      "11/05/2024 05:59:59", 2, "Evento: Festa de São João"},
                    TPeriodButtonCase{"PeriodoDoEvento", "BtnPeriodoEvento", "10/05/2024 20:00:00",
                                      "12/05/2024 05:59:59", 3, "Evento: Festa de São João"}),
    TCaseName());

// No fixture event has a start date, so Esta Noite logs the message and leaves the default start
// untouched.
TEST_F(DashboardViewTest, WithoutADatedEventEstaNoiteSaysSoAndSearchesNothing)
{
  FView->findChild<QPushButton*>(QStringLiteral("BtnEstaNoite"))->click();
  EXPECT_EQ(FAppender->Texts(),
            QStringList{QStringLiteral("Nenhum evento com data de início foi encontrado!")});
  EXPECT_EQ(FView->EdtDtHrInicio().text(), QStringLiteral("15/04/2024 12:00:00"));
}

// The closing report opens on tonight's event, not on the newest, and offers
// its PDF under the event's name and the night's date in the documents
// folder; the window then says where it went.
TEST_F(DashboardViewTest, FechamentoOffersTonightsEventAndItsPdfByName)
{
  // Event 3, with a higher ID, is dated in April. Esta Noite and the report must still pick event
  // 1, whose period holds the clock's 11/05 02:00.
  FFixture->Execute(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) "
                                   "VALUES (3, 'Festa de Inverno', 'Aberto', 0)"),
                    {});
  FFixture->SetEventoPeriodo(3, QStringLiteral("01/04/2024 20:00:00"), QStringLiteral("02/04/2024 04:00:00"));
  FFixture->SetEventoPeriodo(1, QStringLiteral("10/05/2024 20:00:00"), QStringLiteral("12/05/2024 04:00:00"));
  SetClock([] { return At(QStringLiteral("11/05/2024 02:00:00")); });
  FView->findChild<QPushButton*>(QStringLiteral("BtnEstaNoite"))->click();
  QString lChosen;
  // Records the event the report preselects, then saves a PDF instead of previewing.
  QTimer::singleShot(0, [&lChosen] {
    auto* lDialog = qobject_cast<TFechamentoDialog*>(QApplication::activeModalWidget());
    if (!lDialog)
      return;
    lChosen = lDialog->CbxEvento->currentText();
    lDialog->BtnSalvarPdf->click();
  });
  const QString lFile = FFixture->Database().Folder().FilePath(QStringLiteral("fechamento.pdf"));
  // The chooser will answer with a path in the database folder.
  FAnswers = {lFile};
  FView->findChild<QPushButton*>(QStringLiteral("BtnFechamento"))->click();
  EXPECT_EQ(lChosen, QStringLiteral("1 - Festa de São João"));
  ASSERT_EQ(FRequests.size(), 1u);
  // The proposed name uses the night's date, 10-05-2024, not the clock's 11/05, and starts in the
  // documents folder. Saving directly shows no preview.
  EXPECT_EQ(FRequests[0].ProposedName, QStringLiteral("Fechamento - Festa de São João - 10-05-2024.pdf"));
  EXPECT_EQ(FRequests[0].StartFolder, DocumentsFolder());
  EXPECT_TRUE(FPreviews.isEmpty());
  EXPECT_TRUE(PdfText(lFile).contains(QStringLiteral("Saldo de caixa por ponto de venda")))
      << PdfText(lFile).toStdString();
  // The label's text contains the path in HTML-escaped form.
  EXPECT_TRUE(FView->LblResultado().text().contains(lFile.toHtmlEscaped()))
      << FView->LblResultado().text().toStdString();
}

// One calendar case: which field, the text typed first, the date the popup should open on, the day
// picked and the text it must leave.
struct TCalendarCase
{
  const char* Name;
  bool End; // the end of the period, else its start
  const char* Typed;
  QDate OpensOn;
  QDate Picked;
  const char* Result;
};

void PrintTo(const TCalendarCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class CalendarTest : public DashboardViewTest, public testing::WithParamInterface<TCalendarCase>
{
};

// A day picked in the calendar is the whole day: the start from 00:00:00, the
// end to 23:59:59, whatever time the field held.
TEST_P(CalendarTest, PicksTheWholeDay)
{
  const TCalendarCase& lCase = GetParam();
  // lOther is the opposite bound, filled in later so the picked day can be searched.
  TDateTimeEdit& lField = lCase.End ? FView->EdtDtHrFim() : FView->EdtDtHrInicio();
  TDateTimeEdit& lOther = lCase.End ? FView->EdtDtHrInicio() : FView->EdtDtHrFim();
  lField.setText(QString::fromLatin1(lCase.Typed));
  // Alt+Down opens the field's calendar popup.
  QTest::keyClick(&lField, Qt::Key_Down, Qt::AltModifier);
  QCalendarWidget* lCalendar = lField.Calendar();
  ASSERT_TRUE(lCalendar->isVisible());
  EXPECT_EQ(lCalendar->selectedDate(), lCase.OpensOn);
  // The popup must lie entirely inside the available area of its screen.
  EXPECT_TRUE(lCalendar->screen()->availableGeometry().contains(lCalendar->frameGeometry()));

  lCalendar->setSelectedDate(lCase.Picked);
  // Return in the calendar's day table confirms the selection and closes the popup.
  QTest::keyClick(lCalendar->findChild<QTableView*>(), Qt::Key_Return);
  EXPECT_FALSE(lCalendar->isVisible());
  EXPECT_EQ(lField.text(), QString::fromLatin1(lCase.Result));

  // The picked day searches as a typed one does.
  lOther.setText(QString::fromLatin1(lCase.End ? "01/05/2024 00:00:00" : "30/06/2024 00:00:00"));
  // With the other bound typed, every case's period holds sales, so no message of any kind is
  // expected.
  QTest::keyClick(&lField, Qt::Key_Return);
  EXPECT_TRUE(FAppender->Entries().isEmpty()) << FAppender->Texts().join(u'|').toStdString();
}

// The popup opens on the typed date when it parses, with or without a time. Empty or invalid text
// such as "32/05/2024" opens it on the clock's 15/05/2024. A picked start becomes 00:00:00 and a
// picked end 23:59:59; for example, 12/05 picked as the end gives "12/05/2024 23:59:59".
INSTANTIATE_TEST_SUITE_P(
    Fields, CalendarTest,
    testing::Values(
        TCalendarCase{"StartWithTime", false, "10/05/2024 18:30:00", QDate(2024, 5, 10), QDate(2024, 5, 12),
                      "12/05/2024 00:00:00"},
        TCalendarCase{"StartDateOnly", false, "10/05/2024", QDate(2024, 5, 10), QDate(2024, 5, 9),
                      "09/05/2024 00:00:00"},
        TCalendarCase{"StartEmpty", false, "", QDate(2024, 5, 15), QDate(2024, 5, 1), "01/05/2024 00:00:00"},
        TCalendarCase{"StartNotADate", false, "32/05/2024", QDate(2024, 5, 15), QDate(2024, 5, 11),
                      "11/05/2024 00:00:00"},
        TCalendarCase{"EndWithTime", true, "10/05/2024 18:30:00", QDate(2024, 5, 10), QDate(2024, 5, 12),
                      "12/05/2024 23:59:59"},
        TCalendarCase{"EndEmpty", true, "", QDate(2024, 5, 15), QDate(2024, 5, 10), "10/05/2024 23:59:59"}),
    TCaseName());

TEST_F(DashboardViewTest, TheCalendarButtonOfEachEndOpensItsCalendar)
{
  // Both fields must have a calendar action with an icon, and triggering it shows that field's
  // popup. The popup is hidden again before the next field is tried.
  for (TDateTimeEdit* lField : {&FView->EdtDtHrInicio(), &FView->EdtDtHrFim()})
  {
    ASSERT_NE(lField->CalendarAction(), nullptr);
    EXPECT_FALSE(lField->CalendarAction()->icon().isNull());
    lField->CalendarAction()->trigger();
    EXPECT_TRUE(lField->Calendar()->isVisible());
    lField->Calendar()->hide();
  }
}

// The sum of every series value of a chart, over its categories.
double ChartTotal(const TChartData& pData, const QString& pSeries)
{
  // Adds every value of every series whose Field equals pSeries; a name matching no series gives
  // 0.
  double lTotal = 0;
  for (const auto& lSeries : pData.Series)
    if (lSeries.Field == pSeries)
      for (double lValue : lSeries.Values)
        lTotal += lValue;
  return lTotal;
}

TEST_F(DashboardViewTest, SalesWhoseCatalogueRowsAreMissingAreCountedEverywhere)
{
  // A ticket sale of a point of sale and ticket kind not stored here; chip
  // sales without equipment and cash session, and one without its chip.
  FFixture->Execute(
      QStringLiteral("INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
                     "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES "
                     "(5, 99, 999, 1, 'EAN5', 50, 'Normal', :DTHR, 'Bilheteria', 0, 0, 1)"),
      {{"DTHR", TextToDateTime(QStringLiteral("12/05/2024 10:00:00"))}});
  // Chip sale 2 names equipment 99 and cash session 99, which do not exist; chip sale 3 names chip
  // 999, also absent.
  FFixture->AddFichaVenda(2, 50, 99, 99, 7.25, QStringLiteral("12/06/2024 20:00:00"));
  FFixture->AddFichaVenda(3, 999, 7, 1, 2.75, QStringLiteral("12/06/2024 21:00:00"));
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));

  TDashboardListView& lTickets = FView->GrdIngListagem();
  // The orphan sale 5 adds a fourth ticket: 1365.00 + 50 = R$ 1,415.00. Its single read brings the
  // read total to 2 + 0 + 1 + 1 = 4.
  EXPECT_EQ(lTickets.Model().Order().size(), 4u);
  EXPECT_EQ(lTickets.Footer().TextUnder(QStringLiteral("VEN_VALOR")), QStringLiteral("R$ 1,415.00"));
  EXPECT_EQ(lTickets.Footer().TextUnder(QStringLiteral("POV_DESCRICAO")),
            QStringLiteral("Qtde. Ingressos: 4"));
  EXPECT_EQ(lTickets.Footer().TextUnder(QStringLiteral("VEN_QTDE_LIDA")), QStringLiteral("Qtde. Lida: 4"));
  const TDashboardDataSet& lIngressos = FView->DashboardCTR().Ingressos();
  const int lLast = lIngressos.RowCount() - 1;
  // The checks below look at the last data-set row, so it must be sale 5. Its catalogue texts are
  // empty, while the event, which exists, still shows its name.
  ASSERT_EQ(lIngressos.Value(lLast, lIngressos.FieldIndex(QStringLiteral("VEN_ID"))).toInt(), 5);
  for (const char* lField : {"POV_DESCRICAO", "POV_SITUACAO", "ING_DESCRICAO", "ING_TIPO", "ING_PASSAPORTE"})
    EXPECT_EQ(lIngressos.Value(lLast, lIngressos.FieldIndex(QString::fromLatin1(lField))).toString(),
              QString())
        << lField;
  EXPECT_EQ(lIngressos.Value(lLast, lIngressos.FieldIndex(QStringLiteral("EVE_NOME"))).toString(),
            QStringLiteral("Festa de São João"));

  TDashboardListView& lChips = FView->GrdFichasListagem();
  // Chips: 100 + 7.25 + 2.75 = R$ 110.00 over 3 sales.
  EXPECT_EQ(lChips.Model().Order().size(), 3u);
  EXPECT_EQ(lChips.Footer().TextUnder(QStringLiteral("FVE_VALOR")), QStringLiteral("R$ 110.00"));
  EXPECT_EQ(lChips.Footer().TextUnder(QStringLiteral("FIC_DESCRICAO")), QStringLiteral("Quantidade: 3"));

  // The pivots and charts must reach the same totals as the lists.
  TServerPivotView& lPivot = Pivot(TServerDashboardView::pgIngressos);
  lPivot.MoveField(QStringLiteral("ING_DESCRICAO"), TPivotArea::paRow);
  lPivot.MoveField(QStringLiteral("VEN_VALOR"), TPivotArea::paData);
  EXPECT_EQ(GrandTotal(lPivot), QStringLiteral("R$ 1,415.00"));
  TServerPivotView& lChipPivot = Pivot(TServerDashboardView::pgFichas);
  lChipPivot.MoveField(QStringLiteral("EQP_NOME"), TPivotArea::paRow);
  lChipPivot.MoveField(QStringLiteral("FVE_VALOR"), TPivotArea::paData);
  EXPECT_EQ(GrandTotal(lChipPivot), QStringLiteral("R$ 110.00"));

  const TChartData& lChart = Chart(TServerDashboardView::pgIngressos).Data();
  EXPECT_DOUBLE_EQ(ChartTotal(lChart, QStringLiteral("VEN_VALOR")), 1415.0);
  // VEN_QTDE_ING counts tickets: 4, including the orphan.
  EXPECT_DOUBLE_EQ(ChartTotal(lChart, QStringLiteral("VEN_QTDE_ING")), 4.0);
  EXPECT_DOUBLE_EQ(ChartTotal(Chart(TServerDashboardView::pgFichas).Data(), QStringLiteral("FVE_VALOR")),
                   110.0);
}

TEST_F(DashboardViewTest, TheListFilterReachesThePivotAndTheChartOfItsPage)
{
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  TServerPivotView& lPivot = Pivot(TServerDashboardView::pgIngressos);
  TServerChartView& lChart = Chart(TServerDashboardView::pgIngressos);
  // Before any filter, the pivot's grand total is the full 1,365.00.
  lPivot.MoveField(QStringLiteral("VEN_VALOR"), TPivotArea::paData);
  EXPECT_EQ(GrandTotal(lPivot), QStringLiteral("R$ 1,365.00"));

  // The filter is set on the list through "Aplicar Filtro" on the OLAP page.
  FView->InnerPages(TServerDashboardView::pgIngressos).setCurrentIndex(TServerDashboardView::ipOLAP);
  // The dialog keeps only ING_DESCRICAO = "Pista": sales 1 and 3, so 120.50 + 10.00 = R$ 130.50
  // over two tickets.
  QTimer::singleShot(0, [] {
    if (auto* lDialog = qobject_cast<TFilterEditorDialog*>(QApplication::activeModalWidget()))
    {
      lDialog->AddCondition(
          {QStringLiteral("ING_DESCRICAO"), TFilterOperator::foEqual, QStringLiteral("Pista")});
      lDialog->accept();
    }
  });
  // The button is pressed while the OLAP page is showing, yet the condition lands on the ticket
  // list and reaches the pivot and chart from there.
  FView->findChild<QPushButton*>(QStringLiteral("BtnFiltro"))->click();
  EXPECT_EQ(FView->GrdIngListagem().Model().Order().size(), 2u);
  EXPECT_EQ(GrandTotal(lPivot), QStringLiteral("R$ 130.50"));
  EXPECT_DOUBLE_EQ(ChartTotal(lChart.Data(), QStringLiteral("VEN_VALOR")), 130.5);
  EXPECT_DOUBLE_EQ(ChartTotal(lChart.Data(), QStringLiteral("VEN_QTDE_ING")), 2.0);
  // The chip page keeps its own (empty) filter.
  EXPECT_DOUBLE_EQ(ChartTotal(Chart(TServerDashboardView::pgFichas).Data(), QStringLiteral("FVE_VALOR")),
                   100.0);

  // Saved with the list layout; loading it brings the filter back everywhere.
  FView->InnerPages(TServerDashboardView::pgIngressos).setCurrentIndex(TServerDashboardView::ipListagem);
  // Saving and loading go through the popup menu with the listing page current.
  const QString lFile = ProgramPath(QStringLiteral("Listagem/Pista.lst"));
  FAnswers = {lFile};
  Trigger("Salvar1Click");
  // Clearing the filter in code brings the pivot and chart back to 1,365.00, so the 130.50 after
  // loading shows the layout restored the filter.
  FView->GrdIngListagem().SetFilter(TDashboardFilter());
  EXPECT_EQ(GrandTotal(lPivot), QStringLiteral("R$ 1,365.00"));
  EXPECT_DOUBLE_EQ(ChartTotal(lChart.Data(), QStringLiteral("VEN_VALOR")), 1365.0);
  FAnswers = {lFile};
  Trigger("CarregarLayout1Click");
  EXPECT_EQ(GrandTotal(lPivot), QStringLiteral("R$ 130.50"));
  EXPECT_DOUBLE_EQ(ChartTotal(lChart.Data(), QStringLiteral("VEN_VALOR")), 130.5);

  // A new search keeps the filter on all three.
  Search(QStringLiteral("10/05/2024 00:00:00"), QStringLiteral("10/05/2024 23:59:59"));
  // On 10/05 alone, only sale 1 is Pista (sale 2 is Camarote), giving R$ 120.50.
  EXPECT_EQ(GrandTotal(lPivot), QStringLiteral("R$ 120.50"));
  EXPECT_DOUBLE_EQ(ChartTotal(lChart.Data(), QStringLiteral("VEN_VALOR")), 120.5);
}

TEST_F(DashboardViewTest, LayoutsComeBackAsTheyWereSaved)
{
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  TDashboardListView& lList = FView->GrdIngListagem();
  // Grouping, sorting, a hidden column, a moved column and a filter all become part of the saved
  // layout.
  lList.GroupBy(QStringLiteral("EVE_NOME"));
  lList.SortBy(QStringLiteral("VEN_VALOR"));
  lList.SetColumnVisible(QStringLiteral("EVE_UF"), false);
  // VEN_VALOR is moved to visual position 0.
  lList.Tree().header()->moveSection(
      lList.Tree().header()->visualIndex(
          FView->DashboardCTR().Ingressos().FieldIndex(QStringLiteral("VEN_VALOR"))),
      0);
  TDashboardFilter lFilter;
  // The filter keeps two of the three sales, as the count after loading checks.
  lFilter.Conditions = {{QStringLiteral("VEN_VALOR"), TFilterOperator::foGreater, qint64(10000)}};
  lList.SetFilter(lFilter);
  const TDashboardListLayout lSaved = lList.CurrentLayout();

  const QString lFile = ProgramPath(QStringLiteral("Listagem/Meu layout.lst"));
  FAnswers = {lFile};
  Trigger("Salvar1Click");
  ASSERT_EQ(FRequests.size(), 1u);
  // The save chooser starts in the Listagem folder, which must already exist, and proposes
  // "Ingresso_Listagem" with the suffix lst. The filter text separates its description and pattern
  // with "|".
  EXPECT_EQ(FRequests[0].StartFolder, ProgramPath(QStringLiteral("Listagem/")));
  EXPECT_TRUE(QDir(FRequests[0].StartFolder).exists());
  EXPECT_EQ(FRequests[0].ProposedName, QStringLiteral("Ingresso_Listagem"));
  EXPECT_EQ(FRequests[0].DefaultSuffix, QStringLiteral("lst"));
  EXPECT_EQ(FRequests[0].Filter, QStringLiteral("Listagem (*.lst)|*.lst"));
  EXPECT_TRUE(FAppender->Entries().isEmpty()) << FAppender->Texts().join(u'|').toStdString();
  EXPECT_EQ(FView->LblResultado().text(), lFile + QStringLiteral(" salvo com sucesso!"));

  // The default layout must differ from the saved one, or the equality after loading would prove
  // nothing.
  lList.ApplyLayout(IngressosListLayout());
  EXPECT_NE(lList.CurrentLayout(), lSaved);
  FAnswers = {lFile};
  Trigger("CarregarLayout1Click");
  // Loading asks with an open-file request.
  EXPECT_EQ(FRequests.back().Kind, TFileChooserRequest::TKind::fkOpen);
  EXPECT_EQ(lList.CurrentLayout(), lSaved);
  EXPECT_EQ(lList.Model().Order().size(), 2u);
}

TEST_F(DashboardViewTest, PeriodAndLayoutsComeBackWhenTheWindowOpensAgain)
{
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  TDashboardListView& lList = FView->GrdIngListagem();
  lList.GroupBy(QStringLiteral("EVE_NOME"));
  lList.SetColumnVisible(QStringLiteral("EVE_UF"), false);
  QHeaderView* lHeader = lList.Tree().header();
  const TDashboardDataSet& lIngressos = FView->DashboardCTR().Ingressos();
  lHeader->moveSection(lHeader->visualIndex(lIngressos.FieldIndex(QStringLiteral("VEN_VALOR"))), 0);
  // A width of 150 gives the restored layout a hand-set size to compare.
  lHeader->resizeSection(lIngressos.FieldIndex(QStringLiteral("VEN_DTHR")), 150);
  Pivot(TServerDashboardView::pgIngressos).MoveField(QStringLiteral("ING_DESCRICAO"), TPivotArea::paRow);
  Pivot(TServerDashboardView::pgIngressos).MoveField(QStringLiteral("VEN_VALOR"), TPivotArea::paData);
  Chart(TServerDashboardView::pgFichas).SetDiagram(TChartDiagram::cdBar);
  const TDashboardListLayout lList1 = lList.CurrentLayout();
  const TPivotLayout lPivot1 = Pivot(TServerDashboardView::pgIngressos).CurrentLayout();
  const TChartLayout lChart1 = Chart(TServerDashboardView::pgFichas).CurrentLayout();

  // Deleting the window stores its period and every layout in the Dashboard folder, checked below.
  delete FView;
  // The operators of a machine share it, whatever their umask.
  EXPECT_TRUE(QFileInfo(ProgramPath(QStringLiteral("Dashboard"))).permissions().testFlag(QFile::WriteGroup));
  QSettings lStored(ProgramPath(QStringLiteral("Dashboard/Dashboard.ini")), QSettings::IniFormat);
  EXPECT_EQ(lStored.value(QStringLiteral("Periodo/Inicial")).toString(),
            QStringLiteral("01/05/2024 00:00:00"));
  EXPECT_EQ(lStored.value(QStringLiteral("Periodo/Final")).toString(), QStringLiteral("30/06/2024 00:00:00"));
  // Seven files: listing, OLAP and chart layouts for tickets and for chips, plus the equipment
  // listing.
  for (const char* lFile :
       {"Ingresso_Listagem.lst", "Ingresso_OLAP.olp", "Ingresso_Grafico.grf", "Ficha_Listagem.lst",
        "Ficha_OLAP.olp", "Ficha_Grafico.grf", "Equipamento_Listagem.lst"})
    EXPECT_TRUE(QFileInfo::exists(ProgramPath(QStringLiteral("Dashboard/") + QString::fromLatin1(lFile))))
        << lFile;

  // A new window must read everything back before any search is run.
  FView = new TServerDashboardView;
  FView->show();
  EXPECT_EQ(FView->EdtDtHrInicio().text(), QStringLiteral("01/05/2024 00:00:00"));
  EXPECT_EQ(FView->EdtDtHrFim().text(), QStringLiteral("30/06/2024 00:00:00"));
  EXPECT_EQ(FView->GrdIngListagem().CurrentLayout(), lList1);
  EXPECT_EQ(Pivot(TServerDashboardView::pgIngressos).CurrentLayout(), lPivot1);
  EXPECT_EQ(Chart(TServerDashboardView::pgFichas).CurrentLayout(), lChart1);
  // Return searches the restored period; the grouping then shows one level and the pivot the full
  // R$ 1,365.00.
  QTest::keyClick(&FView->EdtDtHrInicio(), Qt::Key_Return);
  EXPECT_EQ(FView->GrdIngListagem().Model().GroupLevels(), 1);
  EXPECT_EQ(GrandTotal(Pivot(TServerDashboardView::pgIngressos)), QStringLiteral("R$ 1,365.00"));
  EXPECT_TRUE(FAppender->Entries().isEmpty()) << FAppender->Texts().join(u'|').toStdString();
}

// What the window finds in its folder when it opens again.
struct TStoredStateCase
{
  const char* Name;
  const char* Period;  // content of Dashboard.ini, nullptr: no file
  const char* Listing; // content of Ingresso_Listagem.lst, nullptr: no file
};

void PrintTo(const TStoredStateCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class StoredStateTest : public DashboardViewTest, public testing::WithParamInterface<TStoredStateCase>
{
};

TEST_P(StoredStateTest, WhatCannotBeReadFallsBackToTheDefaultsQuietly)
{
  // The window is deleted before the folder is rebuilt, so the state it stores on deletion cannot
  // overwrite the files written below.
  delete FView;
  const QString lFolder = ProgramPath(QStringLiteral("Dashboard/"));
  QDir(lFolder).removeRecursively();
  QDir().mkpath(lFolder);
  // Writes pContent to pName as raw bytes; nullptr leaves the file absent. An ASSERT inside the
  // lambda leaves only the lambda.
  const auto lWrite = [&lFolder](const char* pName, const char* pContent) {
    if (!pContent)
      return;
    QFile lFile(lFolder + QString::fromLatin1(pName));
    ASSERT_TRUE(lFile.open(QIODevice::WriteOnly));
    lFile.write(pContent);
  };
  lWrite("Dashboard.ini", GetParam().Period);
  lWrite("Ingresso_Listagem.lst", GetParam().Listing);

  FView = new TServerDashboardView;
  FView->show();
  // Whatever was found, the window must open on the clock-based default period and the default
  // ticket columns, logging nothing.
  EXPECT_EQ(FView->EdtDtHrInicio().text(), QStringLiteral("15/04/2024 12:00:00"));
  EXPECT_EQ(FView->EdtDtHrFim().text(), QStringLiteral("16/05/2024 12:00:00"));
  EXPECT_EQ(FView->GrdIngListagem().CurrentLayout().Columns, IngressosListLayout().Columns);
  EXPECT_TRUE(FAppender->Entries().isEmpty()) << FAppender->Texts().join(u'|').toStdString();
}

// Cases: no files; a start that is not a date; a missing end; bytes that are not INI text in both
// files; and a listing file holding an OLAP section.
INSTANTIATE_TEST_SUITE_P(
    Files, StoredStateTest,
    testing::Values(TStoredStateCase{"Nothing", nullptr, nullptr},
                    TStoredStateCase{"NotADate",
                                     "[Periodo]\nInicial=32/05/2024 00:00:00\nFinal=30/06/2024 00:00:00\n",
                                     nullptr},
                    TStoredStateCase{"EndMissing", "[Periodo]\nInicial=01/05/2024 00:00:00\n", nullptr},
                    TStoredStateCase{"NotAnIniFile", "\x01\x02 lixo \xff", "\x01\x02 lixo \xff"},
                    TStoredStateCase{"LayoutOfAnotherView", nullptr, "[OLAP]\nDiagram=pie\n"}),
    TCaseName());

TEST_F(DashboardViewTest, LoadingAFileThatDoesNotExistSaysSo)
{
  // The path is typed into the chooser rather than picked, so nothing guarantees it exists.
  const QString lFile = ProgramPath(QStringLiteral("Listagem/digitado.lst"));
  FAnswers = {lFile};
  Trigger("CarregarLayout1Click");
  ASSERT_EQ(FAppender->Entries().size(), 1);
  // The warning names the full path, as a single warning entry.
  EXPECT_EQ(FAppender->Entries().first().Text, lFile + QStringLiteral(" o arquivo selecionado não existe!"));
  EXPECT_EQ(FAppender->Entries().first().Severity, TSeverity::svWarn);
}

// An export proposes a name made of the view, the event and the day in the
// documents folder, and says in the window where the file went, with a link
// that opens it: no box to close.
TEST_F(DashboardViewTest, ExportsProposeANameAndSayInTheWindowWhereTheFileWent)
{
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  // With no answer queued, the chooser returns an empty string. The window reports that as a
  // cancelled export in its label and logs nothing.
  Trigger("ExportarparaExcel1Click");
  ASSERT_EQ(FRequests.size(), 1u);
  EXPECT_EQ(FRequests[0].Title, QStringLiteral("Exportar Dashboard Excel"));
  EXPECT_EQ(FRequests[0].Filter, QStringLiteral("Excel .xls|*.xls"));
  EXPECT_EQ(FRequests[0].DefaultSuffix, QStringLiteral("xls"));
  // The proposed name joins the view ("Ingressos Listagem"), the event with sales, the period's
  // start date written with dashes and the format's extension.
  EXPECT_EQ(FRequests[0].ProposedName,
            QStringLiteral("Ingressos Listagem - Festa de São João - 01-05-2024.xls"));
  EXPECT_EQ(FRequests[0].StartFolder, DocumentsFolder());
  EXPECT_TRUE(FAppender->Entries().isEmpty()) << FAppender->Texts().join(u'|').toStdString();
  EXPECT_EQ(FView->LblResultado().text(), QStringLiteral("A operação de exportação foi cancelada!"));

  const QString lFile = FFixture->Database().Folder().FilePath(QStringLiteral("vendas.txt"));
  FAnswers = {lFile};
  Trigger("ExportarparaTexto1Click");
  EXPECT_EQ(FRequests.back().Title, QStringLiteral("Exportar Dashboard Texto"));
  ASSERT_TRUE(QFileInfo::exists(lFile));
  EXPECT_TRUE(FAppender->Entries().isEmpty()) << FAppender->Texts().join(u'|').toStdString();
  QLabel& lResultado = FView->LblResultado();
  EXPECT_TRUE(lResultado.isVisible());
  // Success shows as a link in the label; nothing is opened until the link is activated.
  EXPECT_TRUE(lResultado.text().startsWith(QStringLiteral("Arquivo gerado com sucesso: <a href=\"")))
      << lResultado.text().toStdString();
  EXPECT_TRUE(lResultado.text().contains(lFile.toHtmlEscaped())) << lResultado.text().toStdString();
  EXPECT_TRUE(FLauncher->Opened.isEmpty());
  // Emitting the signal with a file URL is what clicking the link does; the launcher receives the
  // local path.
  Q_EMIT lResultado.linkActivated(QUrl::fromLocalFile(lFile).toString());
  EXPECT_EQ(FLauncher->Opened, QStringList{lFile});

  // The chip page of another day proposes its own name.
  FView->PcDashboard().setCurrentIndex(TServerDashboardView::pgFichas);
  FView->InnerPages(TServerDashboardView::pgFichas).setCurrentIndex(TServerDashboardView::ipOLAP);
  // Searching 12/06 alone on the chip OLAP page makes the PDF's proposed name take that day,
  // 12-06-2024.
  Search(QStringLiteral("12/06/2024 00:00:00"), QStringLiteral("12/06/2024 23:59:59"));
  Trigger("ExportarparaPDF1Click");
  EXPECT_EQ(FRequests.back().ProposedName,
            QStringLiteral("Fichas OLAP - Festa de São João - 12-06-2024.pdf"));
}

// Cancelar in the busy window ends the export of a list between its lines:
// nothing is written and the window says the export was cancelled.
TEST_F(DashboardViewTest, CancelarStopsTheExportOfAListAndWritesNoFile)
{
  // Ten thousand sales more than the export writes between two looks at Cancelar.
  const QString lDigit =
      QStringLiteral("(SELECT 0 AS N FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE "
                     "UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE "
                     "UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE "
                     "UNION ALL SELECT 6 FROM RDB$DATABASE UNION ALL SELECT 7 FROM RDB$DATABASE "
                     "UNION ALL SELECT 8 FROM RDB$DATABASE UNION ALL SELECT 9 FROM RDB$DATABASE)");
  FFixture->Execute(
      QStringLiteral(
          "INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, VEN_TIPO, "
          "VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) "
          "SELECT 100 + I, 10, 100, 1, 'L' || I, 10, 'Normal', :DTHR, 'Bilheteria', 0, 0, 0 FROM "
          "(SELECT A.N + 10 * B.N + 100 * C.N + 1000 * D.N AS I FROM %1 A CROSS JOIN %1 B "
          "CROSS JOIN %1 C CROSS JOIN %1 D) NUMEROS")
          .arg(lDigit),
      {{"DTHR", TextToDateTime(QStringLiteral("10/05/2024 12:00:00"))}});
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  ASSERT_EQ(FView->DashboardCTR().Ingressos().RowCount(), 10003);

  const QString lFile = FFixture->Database().Folder().FilePath(QStringLiteral("cancelada.txt"));
  FAnswers = {lFile};
  // A 1 ms timer asks the busy window to cancel until the call reports success, then stops. It can
  // only fire while the export processes events.
  QTimer lCancelar;
  QObject::connect(&lCancelar, &QTimer::timeout, [&lCancelar] {
    if (Preloader::CancelBackgroundWork())
      lCancelar.stop();
  });
  lCancelar.start(1);
  Trigger("ExportarparaTexto1Click");
  // A timer still running would mean no cancel ever took effect.
  EXPECT_FALSE(lCancelar.isActive());
  // No partial file may remain, the label must say the export was cancelled, and the launcher must
  // open nothing.
  EXPECT_FALSE(QFileInfo::exists(lFile));
  EXPECT_EQ(FView->LblResultado().text(), QStringLiteral("A operação de exportação foi cancelada!"));
  EXPECT_TRUE(FLauncher->Opened.isEmpty());
}

TEST_F(DashboardViewTest, ExportarAndImprimirAreButtonsOfTheFooter)
{
  auto* lExportar = FView->findChild<QPushButton*>(QStringLiteral("BtnExportar"));
  auto* lImprimir = FView->findChild<QPushButton*>(QStringLiteral("BtnImprimir"));
  ASSERT_TRUE(lExportar && lImprimir);
  EXPECT_EQ(lExportar->text(), QStringLiteral("Exportar"));
  EXPECT_TRUE(lExportar->isVisible());
  EXPECT_TRUE(lImprimir->isVisible());
  // The footer button's menu is the window's MenuExportar itself. It holds only the five formats:
  // no separators, printing or layout entries.
  ASSERT_EQ(lExportar->menu(), &FView->MenuExportar());
  QStringList lFormats;
  for (QAction* lAction : lExportar->menu()->actions())
    lFormats.append(lAction->text());
  EXPECT_EQ(lFormats, (QStringList{QStringLiteral("Exportar para Excel"), QStringLiteral("Exportar para PDF"),
                                   QStringLiteral("Exportar para HTML"), QStringLiteral("Exportar para XML"),
                                   QStringLiteral("Exportar para Texto")}));

  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  const QString lFile = FFixture->Database().Folder().FilePath(QStringLiteral("vendas.txt"));
  FAnswers = {lFile};
  // The last format is Texto.
  lExportar->menu()->actions().last()->trigger();
  ASSERT_EQ(FRequests.size(), 1u);
  EXPECT_EQ(FRequests[0].Title, QStringLiteral("Exportar Dashboard Texto"));
  EXPECT_TRUE(QFileInfo::exists(lFile));
}

TEST_F(DashboardViewTest, FilterButtonOpensTheListOfThePageEvenOnThePivotPage)
{
  // With the chip page's OLAP tab showing, the filter button must still edit the chip list's
  // filter.
  FView->PcDashboard().setCurrentIndex(TServerDashboardView::pgFichas);
  FView->InnerPages(TServerDashboardView::pgFichas).setCurrentIndex(TServerDashboardView::ipOLAP);
  QString lFirstField;
  QTimer::singleShot(0, [&lFirstField] {
    auto* lDialog = qobject_cast<TFilterEditorDialog*>(QApplication::activeModalWidget());
    if (!lDialog)
      return;
    lDialog->AddCondition(
        {QStringLiteral("FIC_DESCRICAO"), TFilterOperator::foContains, QStringLiteral("água")});
    // The first combo found in the dialog must hold the field of the condition just added.
    lFirstField = lDialog->findChild<QComboBox*>()->currentData().toString();
    lDialog->accept();
  });
  FView->findChild<QPushButton*>(QStringLiteral("BtnFiltro"))->click();
  EXPECT_EQ(lFirstField, QStringLiteral("FIC_DESCRICAO"));
  EXPECT_EQ(FView->GrdFichasListagem().Model().Layout().Filter.Conditions.size(), 1u);
  // The ticket list's filter stays empty.
  EXPECT_TRUE(FView->GrdIngListagem().Model().Layout().Filter.IsEmpty());
}

TEST_F(DashboardViewTest, EquipmentRowsOpenOntoTheirCashSessions)
{
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  FView->PcDashboard().setCurrentIndex(TServerDashboardView::pgEquipamentos);
  TDashboardListView& lGrid = FView->GrdEquipamentos();
  // Both equipment rows are listed, including the excluded equipment 8.
  ASSERT_EQ(lGrid.Model().Order().size(), 2u);
  // Row 0 opens onto two cash sessions, whose footer shows the 100 chip sale; row 1 opens onto
  // none.
  lGrid.OpenDetail(0);
  TDashboardListView* lDetail = lGrid.DetailView(0);
  ASSERT_NE(lDetail, nullptr);
  EXPECT_EQ(lDetail->Model().Order().size(), 2u);
  EXPECT_EQ(lDetail->Footer().TextUnder(QStringLiteral("FVE_VALOR")), QStringLiteral("R$ 100.00"));
  lGrid.OpenDetail(1);
  EXPECT_EQ(lGrid.DetailView(1)->Model().Order().size(), 0u);

  // The popup's Imprimir and the footer button each open a "Listagem" preview. The printout shows
  // Cortesia and the excluded POS 8.
  Trigger("Imprimir1Click");
  FView->findChild<QPushButton*>(QStringLiteral("BtnImprimir"))->click();
  EXPECT_EQ(FPreviews, (QStringList{QStringLiteral("Listagem"), QStringLiteral("Listagem")}));
  EXPECT_TRUE(FPrinted.contains(QStringLiteral("Cortesia"))) << FPrinted.toStdString();
  EXPECT_TRUE(FPrinted.contains(QStringLiteral("POS 8"))) << FPrinted.toStdString();

  const QString lFile = FFixture->Database().Folder().FilePath(QStringLiteral("equipamentos.txt"));
  FAnswers = {lFile};
  Trigger("ExportarparaTexto1Click");
  // The exported line of the session opened on 11/05 18:00 shows the event, an empty closing and
  // R$ 0.00.
  QFile lText(lFile);
  ASSERT_TRUE(lText.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(lText.readAll())
                  .contains(QStringLiteral("\tFesta de São João\t11/05/2024 18:00:00\t\tR$ 0.00")));
}

// Opening an equipment row as the operator does (its branch) shows the list of
// its cash sessions open in the period searched, each with its chip sales of
// the period, with room for every session; another period brings its own.
TEST_F(DashboardViewTest, AnOpenedEquipmentShowsItsCashSessionsOfThePeriod)
{
  // A second chip sale of 20 in session 1 falls on 10/05 19:30, inside the first search.
  FFixture->AddFichaVenda(2, 50, 7, 1, 20, QStringLiteral("10/05/2024 19:30:00"));
  Search(QStringLiteral("10/05/2024 00:00:00"), QStringLiteral("10/05/2024 23:59:59"));
  FView->PcDashboard().setCurrentIndex(TServerDashboardView::pgEquipamentos);
  TDashboardListView& lGrid = FView->GrdEquipamentos();
  TListTree& lTree = lGrid.Tree();
  // Expanding the row's branch, as the operator does, opens the detail; processEvents lets it be
  // laid out.
  lTree.expand(lGrid.Model().DataIndex(0));
  QApplication::processEvents();
  TDashboardListView* lDetail = lGrid.DetailView(0);
  ASSERT_NE(lDetail, nullptr);
  // The session opened on the 11th is not of this period; the chip sale of
  // June is not counted in the session's total.
  EXPECT_EQ(lDetail->Model().Order().size(), 1u);
  EXPECT_EQ(lDetail->Footer().TextUnder(QStringLiteral("FVE_VALOR")), QStringLiteral("R$ 20.00"));
  // The detail must sit inside the tree's viewport, and its last row must be wholly inside its own
  // viewport, so every session shows without scrolling.
  const auto lShowsItsRows = [&lTree](TDashboardListView& pDetail) {
    EXPECT_TRUE(pDetail.isVisible());
    const QRect lPlace = pDetail.geometry();
    EXPECT_TRUE(lTree.viewport()->rect().contains(lPlace.topLeft())) << lPlace.x() << "," << lPlace.y();
    const QModelIndex lLast = pDetail.Model()
                                  .DataIndex(static_cast<int>(pDetail.Model().Order().size()) - 1)
                                  .siblingAtColumn(pDetail.Tree().header()->logicalIndex(0));
    const QRect lLastRow = pDetail.Tree().visualRect(lLast);
    EXPECT_TRUE(pDetail.Tree().viewport()->rect().contains(lLastRow))
        << lLastRow.x() << "," << lLastRow.y() << " " << lLastRow.width() << "x" << lLastRow.height()
        << " in " << pDetail.Tree().viewport()->width() << "x" << pDetail.Tree().viewport()->height()
        << " of " << lPlace.width() << "x" << lPlace.height();
  };
  lShowsItsRows(*lDetail);

  // The wider period must replace the detail's rows: both sessions, with 100 + 20 = R$ 120.00.
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  QApplication::processEvents();
  lDetail = lGrid.DetailView(0);
  ASSERT_NE(lDetail, nullptr);
  EXPECT_EQ(lDetail->Model().Order().size(), 2u);
  EXPECT_EQ(lDetail->Footer().TextUnder(QStringLiteral("FVE_VALOR")), QStringLiteral("R$ 120.00"));
  lShowsItsRows(*lDetail);
}

// The print preview shows its zoom as a whole figure, also after a zoom in:
// "111%", never "111.3%".
TEST_F(DashboardViewTest, ThePrintPreviewShowsARoundZoomFigure)
{
  // The handler is cleared so the real QPrintPreviewDialog opens.
  SetPagedPreviewHandler({});
  Search(QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("30/06/2024 00:00:00"));
  QStringList lZooms;
  QTimer::singleShot(0, [&lZooms] {
    auto* lPreview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!lPreview)
      return;
    auto* lZoom = lPreview->findChild<QComboBox*>();
    lZooms << lZoom->currentText();
    // The dialog writes the figure anew whenever the page changes size.
    lPreview->resize(lPreview->width() - 137, lPreview->height());
    QTest::qWait(50);
    lZooms << lZoom->currentText();
    lPreview->reject();
  });
  FView->findChild<QPushButton*>(QStringLiteral("BtnImprimir"))->click();
  ASSERT_EQ(lZooms.size(), 2);
  // Only a whole percentage such as "111%" matches.
  static const QRegularExpression lWhole(QStringLiteral("^[1-9][0-9]*%$"));
  for (const QString& lZoom : lZooms)
    EXPECT_TRUE(lWhole.match(lZoom).hasMatch()) << lZoom.toStdString();
}

// The file chooser of a machine in C.UTF-8 lists the files in the program's
// pt_BR: folders are "Pasta" and dates read day first, as Qt's Portuguese
// texts around them do.
TEST(FileChooserTest, ListsFilesInTheProgramsLanguage)
{
  // A plain test, not a fixture test: it installs the program's locale and Qt translations itself
  // and undoes both afterwards.
  UseProgramLocale();
  ASSERT_TRUE(InstallQtTranslations());
  QTemporaryDir lFolder;
  ASSERT_TRUE(QDir(lFolder.path()).mkdir(QStringLiteral("noites")));
  QFile lLayout(lFolder.filePath(QStringLiteral("vendas.lst")));
  ASSERT_TRUE(lLayout.open(QIODevice::WriteOnly));
  // One .lst file and one folder give the two rows the dialog must list.
  lLayout.write("[Listagem]\n");
  lLayout.close();
  QHash<QString, QStringList> lRows;
  QString lLookIn;
  QTimer::singleShot(0, [&lRows, &lLookIn] {
    auto* lDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!lDialog)
      return;
    auto* lList = lDialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    // The file list fills in asynchronously, so the callback waits for at least two rows.
    EXPECT_TRUE(QTest::qWaitFor([lList] { return lList->model()->rowCount(lList->rootIndex()) >= 2; }));
    for (int r = 0; r < lList->model()->rowCount(lList->rootIndex()); ++r)
    {
      QStringList lCells;
      // The first four columns are read: column 0 (the name) keys the row, column 2 holds the type
      // and column 3 the date.
      for (int c = 0; c < 4; ++c)
        lCells << lList->model()->index(r, c, lList->rootIndex()).data().toString();
      lRows.insert(lCells.first(), lCells);
    }
    lLookIn = lDialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
    lDialog->reject();
  });
  TFileChooserRequest lRequest;
  lRequest.Kind = TFileChooserRequest::TKind::fkOpen;
  // The start folder ends in "/", as the dashboard's own start folders do.
  lRequest.StartFolder = lFolder.path() + u'/';
  lRequest.Filter = QStringLiteral("Listagem (*.lst)|*.lst");
  // The dialog is rejected, so no path comes back.
  EXPECT_EQ(ChooseFile(lRequest), QString());
  // Translators and the default locale are reset so later tests run in the C locale. The program's
  // locale is captured first for the date check.
  for (QTranslator* lTranslator : QCoreApplication::instance()->findChildren<QTranslator*>())
  {
    QCoreApplication::removeTranslator(lTranslator);
    delete lTranslator;
  }
  const QLocale lProgram = QLocale();
  QLocale::setDefault(QLocale::c());

  EXPECT_EQ(lLookIn, QStringLiteral("Procurar em:"));
  ASSERT_TRUE(lRows.contains(QStringLiteral("noites")));
  ASSERT_TRUE(lRows.contains(QStringLiteral("vendas.lst")));
  EXPECT_EQ(lRows.value(QStringLiteral("noites")).at(2), QStringLiteral("Pasta"));
  const QDateTime lModified = QFileInfo(lFolder.filePath(QStringLiteral("vendas.lst"))).lastModified();
  EXPECT_EQ(lRows.value(QStringLiteral("vendas.lst")).at(3),
            lProgram.toString(lModified, QLocale::ShortFormat));
  // The modification date must read day first, as dd/MM/yyyy.
  EXPECT_EQ(lRows.value(QStringLiteral("vendas.lst")).at(3).left(10),
            lModified.toString(QStringLiteral("dd/MM/yyyy")));
}

TEST_F(DashboardViewTest, CustomizeTogglesTheColumnChooserOfTheCurrentList)
{
  TDashboardListView& lList = FView->GrdIngListagem();
  // The first Customizar shows the current list's column chooser; the second hides it.
  Trigger("Customizar1Click");
  EXPECT_TRUE(lList.ColumnChooser()->isVisible());
  auto* lColumns = lList.ColumnChooser()->findChild<QListWidget*>();
  // The chooser's items follow field indexes, so checking VEN_ID's item adds that column to the
  // layout.
  lColumns->item(FView->DashboardCTR().Ingressos().FieldIndex(QStringLiteral("VEN_ID")))
      ->setCheckState(Qt::Checked);
  EXPECT_TRUE(lList.CurrentLayout().Columns.contains(QStringLiteral("VEN_ID")));
  Trigger("Customizar1Click");
  EXPECT_FALSE(lList.ColumnChooser()->isVisible());
}
} // namespace
