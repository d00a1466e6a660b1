/*
 * Checks the dashboard core: number masks and cell texts, the grouping model, the layout file, and
 * the exports and printing built from a sheet. The grouping model turns a data set and a list
 * layout into groups, summaries and a footer, and the layout file stores those layouts. Most tests
 * open the sample ticket sales, set a layout on the model and compare what it shows. The export
 * tests then build a sheet with ListSheet or MasterDetailSheet, write it with ExportSheet and read
 * the file back through ReadExport or PdfText.
 */
#include "DashboardSamples.h"

#include "common/Progress.h"
#include "dashboard/DashboardGroupingModel.h"
#include "dashboard/DashboardListLayout.h"
#include "dashboard/DashboardQueries.h"
#include "dashboard/DisplayMask.h"
#include "dashboard/export/DashboardExport.h"
#include "dashboard/export/DashboardPrintLink.h"
#include "dashboard/export/DashboardSheet.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace
{
// Brazilian Portuguese notation: a dot between thousands and a comma before the decimals.
const QLocale CPortuguese(QLocale::Portuguese, QLocale::Brazil);

// The Portuguese number notation for the duration of one test.
class TPortugueseLocale
{
public:
  // Sets the process-wide default locale, which the model's texts follow. The destructor puts the
  // C locale back, so later tests see dot decimals.
  TPortugueseLocale() { QLocale::setDefault(CPortuguese); }
  ~TPortugueseLocale() { QLocale::setDefault(QLocale::c()); }
};

struct TMaskCase
{
  const char* Name;
  const char* Mask;
  double Value;
  bool Portuguese;
  const char* Expected;
};

// Names the parameter in gtest's failure output.
void PrintTo(const TMaskCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class DisplayMaskTest : public testing::TestWithParam<TMaskCase>
{
};

// Each case passes its locale explicitly, so the default locale left by other tests does not
// matter.
TEST_P(DisplayMaskTest, FormatsAsTheViewShows)
{
  const TMaskCase& lCase = GetParam();
  EXPECT_EQ(
      FormatMask(QString::fromUtf8(lCase.Mask), lCase.Value, lCase.Portuguese ? CPortuguese : QLocale::c()),
      QString::fromUtf8(lCase.Expected));
}

// A ";" separates the positive, negative and zero sections, and a "," before the digits turns on
// thousands grouping. With the Portuguese locale, 1234.5 gives "R$ 1.234,50". With a single
// section, a negative value gets "-" before the whole text, and 0.125 rounds up to 0,13. Quoted
// text and a "." inside words such as "Qtde." stay literal, and a lone "#" still shows 0 for zero.
INSTANTIATE_TEST_SUITE_P(
    Masks, DisplayMaskTest,
    testing::Values(TMaskCase{"MoneyPortuguese", "R$ ,0.00;-R$ ,0.00", 1234.5, true, "R$ 1.234,50"},
                    TMaskCase{"MoneyNegative", "R$ ,0.00;-R$ ,0.00", -1234.5, true, "-R$ 1.234,50"},
                    TMaskCase{"MoneyZero", "R$ ,0.00;-R$ ,0.00", 0, true, "R$ 0,00"},
                    TMaskCase{"MoneyMillionsC", "R$ ,0.00;-R$ ,0.00", 1234567.891, false, "R$ 1,234,567.89"},
                    TMaskCase{"MoneyRoundsHalfCent", "R$ ,0.00", 0.125, true, "R$ 0,13"},
                    TMaskCase{"CountWithDotInText", "Qtde. Ingressos: #", 3, true, "Qtde. Ingressos: 3"},
                    TMaskCase{"CountZeroStillShows", "Quantidade.: #", 0, true, "Quantidade.: 0"},
                    TMaskCase{"CountThousandsPlain", "Qtde. Lida: #", 12345, true, "Qtde. Lida: 12345"},
                    TMaskCase{"NoThousandsSeparator", "0.00", 1234.5, true, "1234,50"},
                    TMaskCase{"OptionalDecimals", "#.##", 2.5, false, "2.5"},
                    TMaskCase{"SingleSectionNegative", "R$ 0.00", -2, false, "-R$ 2.00"},
                    TMaskCase{"ZeroSection", "0.00;-0.00;'nada'", 0, false, "nada"},
                    TMaskCase{"QuotedPlaceholder", "'#'0", 7, false, "#7"}),
    [](const testing::TestParamInfo<TMaskCase>& pInfo) { return std::string(pInfo.param.Name); });

// Money cells are laid out digit by digit; they read as the mask shows them,
// in both notations, up to amounts a double no longer holds to the cent.
TEST(DisplayTextTest, MoneyCellsReadAsTheMaskShowsThem)
{
  // Each cent amount is formatted twice, in both locales: once digit by digit and once through the
  // mask from a double. These amounts stay small enough for the double to hold every cent.
  for (const QLocale& lLocale : {CPortuguese, QLocale::c()})
    for (const qint64 lCents : {qint64(0), qint64(5), qint64(-5), qint64(99), qint64(100), qint64(123450),
                                qint64(-123450), qint64(100000000), qint64(-99999999999)})
      EXPECT_EQ(FormatMoney(lCents, lLocale), FormatMask(MoneyMask(), CentsToDouble(lCents), lLocale))
          << lCents << " " << lLocale.name().toStdString();
  // The whole part of this amount is 2^53 + 1, which a double cannot hold exactly, so only the
  // digit-by-digit path can show it and it is checked alone.
  EXPECT_EQ(FormatMoney(Q_INT64_C(900719925474099399), CPortuguese),
            QStringLiteral("R$ 9.007.199.254.740.993,99"));
}

TEST(DisplayTextTest, CellsReadDayFirstAndMoneyWithTheMask)
{
  // Dates show day first, with seconds. A null value and an invalid date both show as empty text,
  // and the year 999 is padded to four digits.
  EXPECT_EQ(DisplayText(TFieldKind::fkDateTime, At(QStringLiteral("05/01/2024 09:03:07"))),
            QStringLiteral("05/01/2024 09:03:07"));
  EXPECT_EQ(DisplayText(TFieldKind::fkMoney, qint64(123450), CPortuguese), QStringLiteral("R$ 1.234,50"));
  EXPECT_EQ(DisplayText(TFieldKind::fkInteger, QVariant()), QString());
  EXPECT_EQ(DisplayText(TFieldKind::fkDateTime, QVariant(QDateTime())), QString());
  EXPECT_EQ(DisplayText(TFieldKind::fkDateTime, QDateTime(QDate(999, 12, 31), QTime(23, 59, 59))),
            QStringLiteral("31/12/0999 23:59:59"));
}

// A ticket-sales data set with the sample sales, and a grouping model on it.
class GroupingTest : public testing::Test
{
protected:
  // Each test gets a fresh data set and model, with the ticket list's default layout until the
  // test sets another.
  void SetUp() override
  {
    FDataSet.reset(NewIngressosDataSet(nullptr));
    OpenIngressos(*FDataSet, SampleSales());
    FModel = std::make_unique<TDashboardGroupingModel>(FDataSet.get());
    FModel->SetLayout(IngressosListLayout());
  }

  // Reads column 0 of each data-set row in the model's Order(), so the result lists the sale ids
  // as the model arranges them.
  std::vector<qint64> Ids(const TDashboardGroupingModel& pModel) const
  {
    std::vector<qint64> lIds;
    for (const int lRow : pModel.Order())
      lIds.push_back(FDataSet->Value(lRow, 0).toLongLong());
    return lIds;
  }

  // Declared first, so the locale is set before the data set and model exist and is restored only
  // after both are destroyed.
  TPortugueseLocale FLocale;
  std::unique_ptr<TDashboardDataSet> FDataSet;
  std::unique_ptr<TDashboardGroupingModel> FModel;
};

TEST_F(GroupingTest, GroupsCarryTheirSummariesAndTheFooterTheTotal)
{
  TDashboardListLayout lLayout = IngressosListLayout();
  lLayout.GroupColumns = {QStringLiteral("EVE_NOME"), QStringLiteral("ING_DESCRICAO")};
  FModel->SetLayout(lLayout);
  // The tester checks the model's index, parent and row-count rules as the test uses them, and
  // stops the test at the first breach.
  QAbstractItemModelTester lTester(FModel.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);

  // Groups sort ascending by default: Arraiá, with sales 4 and 5, comes before Festa do Peão, with
  // sales 1, 2 and 3.
  ASSERT_EQ(FModel->rowCount(), 2);
  const QModelIndex lArraia = FModel->index(0, 0);
  const QModelIndex lFesta = FModel->index(1, 0);
  EXPECT_EQ(lArraia.data().toString(),
            QStringLiteral("Evento: Arraiá (R$ 75,00, Qtde. Ingressos: 2, Qtde. Lida: 1)"));
  EXPECT_EQ(lFesta.data().toString(),
            QStringLiteral("Evento: Festa do Peão (R$ 1.475,50, Qtde. Ingressos: 3, Qtde. Lida: 3)"));
  ASSERT_EQ(FModel->rowCount(lFesta), 2);
  const QModelIndex lPista = FModel->index(1, 0, lFesta);
  // Pista under Festa do Peão holds sales 1 and 3 at R$ 120,50 each, so its amounts sum to 241,00
  // and its reads to 3.
  EXPECT_EQ(lPista.data().toString(),
            QStringLiteral("Ingresso: Pista (R$ 241,00, Qtde. Ingressos: 2, Qtde. Lida: 3)"));
  ASSERT_EQ(FModel->rowCount(lPista), 2);
  const QModelIndex lRow = FModel->index(0, FDataSet->FieldIndex(QStringLiteral("VEN_VALOR")), lPista);
  EXPECT_EQ(lRow.data().toString(), QStringLiteral("R$ 120,50"));
  // The display role carries the masked text, and the edit role carries the amount as a number.
  EXPECT_EQ(lRow.data(Qt::EditRole).toDouble(), 120.5);
  EXPECT_EQ(FModel->parent(lRow), lPista.siblingAtColumn(0));

  // The footer totals cover all five sales: 1.475,50 + 75,00 = 1.550,50 in amount, and 3 + 1 = 4
  // in reads, sale 4's null read adding nothing. A column without a summary gives empty text.
  EXPECT_EQ(FModel->FooterText(QStringLiteral("VEN_VALOR")), QStringLiteral("R$ 1.550,50"));
  EXPECT_EQ(FModel->FooterText(QStringLiteral("POV_DESCRICAO")), QStringLiteral("Qtde. Ingressos: 5"));
  EXPECT_EQ(FModel->FooterText(QStringLiteral("VEN_QTDE_LIDA")), QStringLiteral("Qtde. Lida: 4"));
  EXPECT_EQ(FModel->FooterText(QStringLiteral("EVE_NOME")), QString());
}

TEST_F(GroupingTest, GroupOrderAndRowSortingFollowTheLayout)
{
  TDashboardListLayout lLayout = IngressosListLayout();
  lLayout.GroupColumns = {QStringLiteral("EVE_NOME")};
  lLayout.GroupOrders = {Qt::DescendingOrder};
  lLayout.SortColumn = QStringLiteral("VEN_VALOR");
  lLayout.SortOrder = Qt::DescendingOrder;
  FModel->SetLayout(lLayout);
  // Descending group order puts Festa do Peão first; the 22 characters cover the group's name and
  // the blank after it.
  EXPECT_EQ(FModel->index(0, 0).data().toString().left(22), QStringLiteral("Evento: Festa do Peão "));
  // Within "Festa do Peão" by amount, largest first; equal amounts keep the query's order.
  EXPECT_EQ(Ids(*FModel), (std::vector<qint64>{2, 1, 3, 4, 5}));
}

TEST_F(GroupingTest, FilterKeepsMatchingRowsAndSummariesFollow)
{
  // The spy counts Rebuilt signals, and one layout change must give exactly one rebuild.
  QSignalSpy lRebuilt(FModel.get(), &TDashboardGroupingModel::Rebuilt);
  TDashboardListLayout lLayout = IngressosListLayout();
  lLayout.Filter.Conditions = {
      {QStringLiteral("ING_DESCRICAO"), TFilterOperator::foEqual, QStringLiteral("pista")}};
  FModel->SetLayout(lLayout);
  EXPECT_EQ(lRebuilt.count(), 1);
  // "pista" matches Pista regardless of case. Sales 1, 3 and 4 remain, and the footer sums only
  // their amounts: 120,50 + 120,50 + 50,00 = 291,00.
  EXPECT_EQ(Ids(*FModel), (std::vector<qint64>{1, 3, 4}));
  EXPECT_EQ(FModel->FooterText(QStringLiteral("VEN_VALOR")), QStringLiteral("R$ 291,00"));
}

TEST_F(GroupingTest, FollowsItsDataSetAndDetailRowsHangUnderDataRows)
{
  // With detail rows on and no grouping, each sale is a top-level row, and its detail hangs under
  // it as a child of kind rkDetail.
  FModel->SetDetailRows(true);
  QAbstractItemModelTester lTester(FModel.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(FModel->rowCount(), 5);
  const QModelIndex lDetail = FModel->index(0, 0, FModel->index(2, 0));
  EXPECT_EQ(FModel->RowKind(lDetail), TDashboardGroupingModel::TRowKind::rkDetail);
  EXPECT_EQ(FModel->parent(lDetail), FModel->index(2, 0));

  // Reopening the data set with one sale, then closing it, updates the model without another
  // SetLayout. With no rows, the count summary still shows 0.
  OpenIngressos(*FDataSet, {SampleSales().front()});
  EXPECT_EQ(FModel->rowCount(), 1);
  FDataSet->Close();
  EXPECT_EQ(FModel->rowCount(), 0);
  EXPECT_EQ(FModel->FooterText(QStringLiteral("POV_DESCRICAO")), QStringLiteral("Qtde. Ingressos: 0"));
}

struct TFilterCase
{
  const char* Name;
  TFilterCombine Combine;
  std::vector<TFilterCondition> Conditions;
  std::vector<qint64> Expected;
};

void PrintTo(const TFilterCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

// Combines the grouping fixture with a parameter, so each filter case runs on a fresh model.
class FilterTest : public GroupingTest, public testing::WithParamInterface<TFilterCase>
{
};

TEST_P(FilterTest, KeepsTheRowsThatPass)
{
  TDashboardListLayout lLayout = IngressosListLayout();
  lLayout.Filter.Combine = GetParam().Combine;
  lLayout.Filter.Conditions = GetParam().Conditions;
  FModel->SetLayout(lLayout);
  EXPECT_EQ(Ids(*FModel), GetParam().Expected);
}

const QString CEvento = QStringLiteral("EVE_NOME");
const QString CValor = QStringLiteral("VEN_VALOR");
const QString CDtHr = QStringLiteral("VEN_DTHR");
const QString CLida = QStringLiteral("VEN_QTDE_LIDA");
using O = TFilterOperator;

// Worked cases on the five sample sales. Money compares in cents, so "greater than 12050" keeps
// only sale 2, at 1.234,50. Between includes both of its ends. Blank finds sale 4's null read,
// while Less skips that null and keeps sale 2's 0. A condition on a column the data set lacks is
// ignored, and every row stays.
INSTANTIATE_TEST_SUITE_P(
    Conditions, FilterTest,
    testing::Values(
        TFilterCase{
            "EqualText", TFilterCombine::fcAnd, {{CEvento, O::foEqual, QStringLiteral("Arraiá")}}, {4, 5}},
        TFilterCase{"ContainsIgnoresCase",
                    TFilterCombine::fcAnd,
                    {{CEvento, O::foContains, QStringLiteral("PEÃO")}},
                    {1, 2, 3}},
        TFilterCase{
            "MoneyGreaterInCents", TFilterCombine::fcAnd, {{CValor, O::foGreater, qint64(12050)}}, {2}},
        TFilterCase{"BetweenIncludesBothEnds",
                    TFilterCombine::fcAnd,
                    {{CDtHr, O::foBetween, At(QStringLiteral("10/05/2024 21:15:30")),
                      At(QStringLiteral("01/06/2024 18:00:00"))}},
                    {2, 3, 4}},
        TFilterCase{"BlankFindsNull", TFilterCombine::fcAnd, {{CLida, O::foBlank, QVariant()}}, {4}},
        TFilterCase{"LessSkipsNull", TFilterCombine::fcAnd, {{CLida, O::foLess, qint64(1)}}, {2}},
        TFilterCase{
            "AndNarrows",
            TFilterCombine::fcAnd,
            {{CEvento, O::foBeginsWith, QStringLiteral("festa")}, {CLida, O::foGreaterOrEqual, qint64(1)}},
            {1, 3}},
        TFilterCase{"OrWidens",
                    TFilterCombine::fcOr,
                    {{CValor, O::foEqual, qint64(2500)}, {CValor, O::foEqual, qint64(123450)}},
                    {2, 5}},
        TFilterCase{"UnknownColumnIgnored",
                    TFilterCombine::fcAnd,
                    {{QStringLiteral("XYZ"), O::foEqual, 1}},
                    {1, 2, 3, 4, 5}}),
    [](const testing::TestParamInfo<TFilterCase>& pInfo) { return std::string(pInfo.param.Name); });

// Writes a layout with every part set, including filter values that contain quotes, ";" and "=".
// It reads the layout back through the field list of the same data set and compares the whole
// layout.
TEST(LayoutFileTest, ReadsBackWhatItWrote)
{
  QTemporaryDir lDir;
  const QString lFile = lDir.filePath(QStringLiteral("Ingresso_Listagem.lst"));
  std::unique_ptr<TDashboardDataSet> lDataSet(NewIngressosDataSet(nullptr));

  TDashboardListLayout lWritten = IngressosListLayout();
  lWritten.Columns = {QStringLiteral("EVE_NOME"), QStringLiteral("VEN_VALOR"), QStringLiteral("VEN_DTHR")};
  lWritten.Widths = {{QStringLiteral("EVE_NOME"), 240}, {QStringLiteral("VEN_VALOR"), 90}};
  lWritten.GroupColumns = {QStringLiteral("ING_DESCRICAO"), QStringLiteral("POV_DESCRICAO")};
  lWritten.GroupOrders = {Qt::DescendingOrder, Qt::AscendingOrder};
  lWritten.SortColumn = QStringLiteral("VEN_DTHR");
  lWritten.SortOrder = Qt::DescendingOrder;
  lWritten.Filter.Combine = TFilterCombine::fcOr;
  lWritten.Filter.Conditions = {
      {QStringLiteral("EVE_NOME"), O::foContains, QStringLiteral("São João, \"Pará\"; 1=1")},
      {QStringLiteral("VEN_VALOR"), O::foBetween, qint64(-150), qint64(123456789)},
      {QStringLiteral("VEN_DTHR"), O::foGreaterOrEqual, At(QStringLiteral("31/12/2023 23:59:59"))},
      {QStringLiteral("VEN_QTDE_LIDA"), O::foNotBlank, QVariant()}};
  lWritten.Summaries.push_back({QStringLiteral("VEN_ID"), TSummaryKind::skCount, QStringLiteral("# vendas"),
                                QStringLiteral("EVE_NOME")});
  SaveLayoutFile(lFile, {{QStringLiteral("Listagem"), &lWritten}});

  TDashboardListLayout lRead;
  LoadLayoutFile(lFile, {{QStringLiteral("Listagem"), &lRead, &lDataSet->Fields()}});
  EXPECT_EQ(lRead, lWritten);
  // The date condition's value comes back as a date-time equal to the one written.
  EXPECT_EQ(lRead.Filter.Conditions[2].Value.toDateTime(), At(QStringLiteral("31/12/2023 23:59:59")));
}

TEST(LayoutFileTest, ALayoutOfAnotherListNeitherBreaksNorChangesTheView)
{
  QTemporaryDir lDir;
  const QString lFile = lDir.filePath(QStringLiteral("Ficha_Listagem.lst"));
  std::unique_ptr<TDashboardDataSet> lFichas(NewFichasDataSet(nullptr));
  std::unique_ptr<TDashboardDataSet> lIngressos(NewIngressosDataSet(nullptr));
  const TDashboardListLayout lChips = FichasListLayout();
  SaveLayoutFile(lFile, {{QStringLiteral("Listagem"), &lChips}});

  // Only the columns both lists have survive.
  TDashboardListLayout lRead = IngressosListLayout();
  // The loaded columns replace the layout's own, and the summaries end up empty.
  LoadLayoutFile(lFile, {{QStringLiteral("Listagem"), &lRead, &lIngressos->Fields()}});
  EXPECT_EQ(lRead.Columns, (QStringList{QStringLiteral("EVE_NOME"), QStringLiteral("EVE_LOCAL"),
                                        QStringLiteral("EVE_CIDADE"), QStringLiteral("EVE_UF")}));
  EXPECT_TRUE(lRead.Summaries.empty());

  // A file without the asked level changes nothing and says why.
  TDashboardListLayout lMaster = EquipamentosListLayout();
  EXPECT_THROW(LoadLayoutFile(lFile, {{QStringLiteral("Equipamentos"), &lMaster, &lFichas->Fields()}}),
               EDashboardLayoutException);
  EXPECT_EQ(lMaster, EquipamentosListLayout());
}

// The view as lines of cell texts, the way a reader of any export sees it.
std::vector<QStringList> ShownLines(const TDashboardSheet& pSheet)
{
  // Each sheet line becomes one list of strings: an empty string per indent level, then one cell
  // for a group line or one per column otherwise.
  std::vector<QStringList> lLines;
  pSheet.Walk([&lLines](const TSheetLine& pLine) {
    QStringList lCells;
    for (int i = 0; i < pLine.Indent; ++i)
      lCells.append(QString());
    const int lCount = pLine.Kind == TSheetLineKind::lkGroup ? 1 : static_cast<int>(pLine.Columns->size());
    for (int i = 0; i < lCount; ++i)
      lCells.append(pLine.CellText(i));
    lLines.push_back(lCells);
  });
  return lLines;
}

class ExportTest : public GroupingTest
{
protected:
  // Groups by event and shows five columns. With the sample sales, the sheet has a header, two
  // group lines, five sale lines and a footer.
  void SetUp() override
  {
    GroupingTest::SetUp();
    TDashboardListLayout lLayout = IngressosListLayout();
    lLayout.GroupColumns = {QStringLiteral("EVE_NOME")};
    lLayout.Columns = {QStringLiteral("POV_DESCRICAO"), QStringLiteral("ING_DESCRICAO"),
                       QStringLiteral("VEN_VALOR"), QStringLiteral("VEN_DTHR"),
                       QStringLiteral("VEN_QTDE_LIDA")};
    FModel->SetLayout(lLayout);
  }
  QString File(const char* pName) const { return FDir.filePath(QString::fromLatin1(pName)); }

  QTemporaryDir FDir;
};

TEST_F(ExportTest, TextHtmlAndXmlHoldTheCellsOfTheView)
{
  const TDashboardSheet lSheet = ListSheet(*FModel, QStringLiteral("Listagem"));
  const std::vector<QStringList> lShown = ShownLines(lSheet);
  // 1 header + 2 groups + 5 sales + 1 footer = 9 lines.
  ASSERT_EQ(lShown.size(), 1u + 2u + 5u + 1u);

  ExportSheet(lSheet, TExportFormat::efText, File("view.txt"));
  QFile lText(File("view.txt"));
  ASSERT_TRUE(lText.open(QIODevice::ReadOnly));
  // The text export writes one line per sheet line, with tab-separated cells; indent levels come
  // out as leading empty cells.
  const QStringList lTextLines = QString::fromUtf8(lText.readAll()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lTextLines.size(), static_cast<qsizetype>(lShown.size()));
  for (size_t i = 0; i < lShown.size(); ++i)
    EXPECT_EQ(lTextLines.at(i).split(u'\t'), lShown[i]) << "line " << i;

  ExportSheet(lSheet, TExportFormat::efHtml, File("view.html"));
  const QJsonArray lRows =
      ReadExport(QStringLiteral("html"), File("view.html"))[QStringLiteral("rows")].toArray();
  ASSERT_EQ(lRows.size(), static_cast<qsizetype>(lShown.size()));
  for (size_t i = 0; i < lShown.size(); ++i)
  {
    QStringList lCells;
    for (const auto& lCell : lRows[i].toObject()[QStringLiteral("cells")].toArray())
      lCells.append(lCell.toString().replace(QChar(0x00A0), QString()));
    EXPECT_EQ(lCells, lShown[i]) << "line " << i;
  }
  // By the line count above, row 1 is the first group and row 8 is the footer.
  EXPECT_EQ(lRows[1].toObject()[QStringLiteral("class")].toString(), QStringLiteral("group"));
  EXPECT_EQ(lRows[8].toObject()[QStringLiteral("class")].toString(), QStringLiteral("footer"));

  ExportSheet(lSheet, TExportFormat::efXml, File("view.xml"));
  const QJsonObject lXml = ReadExport(QStringLiteral("xml"), File("view.xml"));
  EXPECT_EQ(lXml[QStringLiteral("title")].toString(), QStringLiteral("Listagem"));
  const QJsonArray lLines = lXml[QStringLiteral("lines")].toArray();
  ASSERT_EQ(lLines.size(), static_cast<qsizetype>(lShown.size()));
  EXPECT_EQ(lLines[1].toObject()[QStringLiteral("text")].toString(), lShown[1].first());
  const QJsonArray lFirstRow = lLines[2].toObject()[QStringLiteral("cells")].toArray();
  // Each XML cell is a triple: the field name, the shown text, and the raw value in a fixed
  // notation, with dot decimals for money and ISO form for dates.
  EXPECT_EQ(lFirstRow[2].toArray()[0].toString(), QStringLiteral("VEN_VALOR"));
  EXPECT_EQ(lFirstRow[2].toArray()[1].toString(), QStringLiteral("R$ 50,00"));
  EXPECT_EQ(lFirstRow[2].toArray()[2].toString(), QStringLiteral("50.00"));
  EXPECT_EQ(lFirstRow[3].toArray()[2].toString(), QStringLiteral("2024-06-01T18:00:00"));
}

TEST_F(ExportTest, ExcelHoldsNumbersAsNumbersAndDatesAsDates)
{
  const TDashboardSheet lSheet = ListSheet(*FModel, QStringLiteral("Listagem"));
  const std::vector<QStringList> lShown = ShownLines(lSheet);
  ExportSheet(lSheet, TExportFormat::efExcel, File("view.xls"));
  const QJsonObject lBook = ReadExport(QStringLiteral("xls"), File("view.xls"));
  ASSERT_FALSE(lBook.contains(QStringLiteral("error")))
      << lBook[QStringLiteral("error")].toString().toStdString();
  const QJsonArray lSheets = lBook[QStringLiteral("sheets")].toArray();
  ASSERT_EQ(lSheets.size(), 1);
  EXPECT_EQ(lSheets[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Listagem"));
  const QJsonArray lRows = lSheets[0].toObject()[QStringLiteral("rows")].toArray();
  ASSERT_EQ(lRows.size(), static_cast<qsizetype>(lShown.size()));

  EXPECT_EQ(lRows[0].toArray()[0].toString(), QStringLiteral("PDV Descrição"));
  // Row 1 is the Arraiá group line, rows 2 and 3 are its sales, row 4 is the Festa do Peão group
  // line, and rows 5 to 7 are that group's sales.
  EXPECT_EQ(lRows[1].toArray()[0].toString(), lShown[1].first());
  // Arraiá's first sale: Web, Pista, 50.00, 01/06/2024 18:00:00, no reads.
  const QJsonArray lSale = lRows[2].toArray();
  EXPECT_EQ(lSale[0].toString(), QStringLiteral("Web"));
  EXPECT_EQ(lSale[1].toString(), QStringLiteral("Pista"));
  EXPECT_DOUBLE_EQ(lSale[2].toDouble(), 50.0);
  EXPECT_EQ(lSale[3].toObject()[QStringLiteral("date")].toString(), QStringLiteral("2024-06-01T18:00:00"));
  EXPECT_EQ(lSale.size(), 4); // the null count is an empty cell
  // Row 6 is sale 2: the amount 1234.5 as a number, and its read count 0 as a number rather than
  // an empty cell.
  const QJsonArray lBig = lRows[6].toArray();
  EXPECT_DOUBLE_EQ(lBig[2].toDouble(), 1234.5);
  EXPECT_DOUBLE_EQ(lBig[4].toDouble(), 0.0);
  // The footer keeps its summaries as text, in the display notation.
  EXPECT_EQ(lRows[8].toArray()[0].toString(), QStringLiteral("Qtde. Ingressos: 5"));
  EXPECT_EQ(lRows[8].toArray()[2].toString(), QStringLiteral("R$ 1.550,50"));
}

TEST_F(ExportTest, PdfIsCompressedAndReadsAsTheView)
{
  ExportSheet(ListSheet(*FModel, QStringLiteral("Listagem")), TExportFormat::efPdf, File("view.pdf"));
  QFile lFile(File("view.pdf"));
  ASSERT_TRUE(lFile.open(QIODevice::ReadOnly));
  const QByteArray lBytes = lFile.readAll();
  EXPECT_TRUE(lBytes.startsWith("%PDF-"));
  // The content streams are compressed; PdfText then reads back the visible text.
  EXPECT_TRUE(lBytes.contains("/FlateDecode"));
  const QString lText = PdfText(File("view.pdf"));
  for (const char* lExpected :
       {"Listagem", "PDV Descrição", "Evento: Festa do Peão (R$ 1.475,50, Qtde. Ingressos: 3", "Bilheteria 2",
        "R$ 1.234,50", "10/05/2024 21:15:30", "Qtde. Ingressos: 5", "Página 1 de 1"})
    EXPECT_TRUE(lText.contains(QString::fromUtf8(lExpected))) << lExpected << "\n" << lText.toStdString();
}

TEST_F(ExportTest, LongViewsGoOnOverFurtherSheetsAndLongTextsSurvive)
{
  std::vector<TSaleSample> lSales;
  // Sale 3 carries a point-of-sale text of 9000 + 6 + 9000 = 18,006 characters, some of them
  // outside ASCII.
  const QString lLong = QString(9000, u'x') + QStringLiteral("ação €") + QString(9000, u'y');
  for (qint64 i = 0; i < 70000; ++i)
    lSales.push_back({i, i == 3 ? lLong : QStringLiteral("PDV %1").arg(i % 7), QStringLiteral("Pista"),
                      QStringLiteral("Festa"), i, QStringLiteral("10/05/2024 20:00:00"), i});
  OpenIngressos(*FDataSet, lSales);
  TDashboardListLayout lLayout = IngressosListLayout();
  // Seven columns make a workbook stream over 7 MB, which needs the extra
  // allocation-table index sectors of the container.
  lLayout.Columns = {QStringLiteral("POV_DESCRICAO"), QStringLiteral("VEN_VALOR"),
                     QStringLiteral("VEN_ID"),        QStringLiteral("VEN_DTHR"),
                     QStringLiteral("ING_DESCRICAO"), QStringLiteral("EVE_NOME"),
                     QStringLiteral("VEN_QTDE_LIDA")};
  FModel->SetLayout(lLayout);
  ExportSheet(ListSheet(*FModel, QStringLiteral("Listagem")), TExportFormat::efExcel, File("long.xls"));
  // Header + 70,000 sales + footer make 70,002 lines. The sheet is split after 65,536 rows,
  // leaving 4,466 for the second sheet.
  ASSERT_GT(QFile(File("long.xls")).size(), 7500000);

  const QJsonArray lSheets =
      ReadExport(QStringLiteral("xls"), File("long.xls"))[QStringLiteral("sheets")].toArray();
  ASSERT_EQ(lSheets.size(), 2);
  EXPECT_EQ(lSheets[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Listagem (2)"));
  const QJsonArray lFirst = lSheets[0].toObject()[QStringLiteral("rows")].toArray();
  const QJsonArray lSecond = lSheets[1].toObject()[QStringLiteral("rows")].toArray();
  // The first sheet holds the header and sales 0 to 65,534. The second starts straight with sale
  // 65,535, whose 65,535 cents read as 655.35.
  ASSERT_EQ(lFirst.size(), 65536);
  ASSERT_EQ(lSecond.size(), 70002 - 65536);
  // Row 4 is sale 3, so the long text came through whole.
  EXPECT_EQ(lFirst[4].toArray()[0].toString(), lLong);
  EXPECT_DOUBLE_EQ(lSecond[0].toArray()[1].toDouble(), (65536 - 1) / 100.0);
  // The second-to-last row is sale 69,999, whose read count of 69,999 sits in column 6; the last
  // row is the footer.
  EXPECT_DOUBLE_EQ(lSecond.at(lSecond.size() - 2).toArray()[6].toDouble(), 69999.0);
  EXPECT_EQ(lSecond.last().toArray()[0].toString(), QStringLiteral("Qtde. Ingressos: 70000"));
}

// Prints a sheet to a PDF file on a device turned as asked; returns the pages.
int PrintToPdf(const TDashboardSheet& pSheet, const QString& pFileName, QPageLayout::Orientation pOrientation)
{
  // Prints at 300 dpi, on the page layout the print link builds for the orientation; Print returns
  // the page count.
  QPdfWriter lWriter(pFileName);
  lWriter.setResolution(300);
  lWriter.setPageLayout(TDashboardPrintLink::PageLayout(pOrientation));
  const int lPages = TDashboardPrintLink(pSheet.Title()).Print(pSheet, lWriter);
  // Printing must not have turned the page.
  EXPECT_EQ(lWriter.pageLayout().orientation(), pOrientation);
  return lPages;
}

TEST_F(ExportTest, PrintedWideListsCutNoValueAndGoOnToFurtherPagesWhenTheyMust)
{
  // Every column of the ticket list, long texts, large amounts.
  const QString lLongEvent =
      QStringLiteral("Festival Internacional de Música e Cultura Popular do Norte e Nordeste");
  std::vector<TSaleSample> lSales;
  for (qint64 i = 0; i < 30; ++i)
    lSales.push_back({i, QStringLiteral("Bilheteria Central do Parque %1").arg(i % 3),
                      QStringLiteral("Camarote Premium Open Bar"), lLongEvent, 123456789 + i * 1111,
                      QStringLiteral("12/05/2024 %1:15:30").arg(10 + i % 10), i});
  OpenIngressos(*FDataSet, lSales);
  TDashboardListLayout lLayout = IngressosListLayout();
  // Adds every data-set field not already in the layout, so all columns print.
  for (const auto& lField : FDataSet->Fields())
    if (!lLayout.Columns.contains(lField.Name))
      lLayout.Columns.append(lField.Name);
  FModel->SetLayout(lLayout);
  const TDashboardSheet lSheet = ListSheet(*FModel, QStringLiteral("Listagem"));

  // The texts that must appear whole: both footer totals, and each sale's amount and date-time.
  QStringList lExpected{FModel->FooterText(QStringLiteral("VEN_VALOR")),
                        FModel->FooterText(QStringLiteral("POV_DESCRICAO"))};
  for (const TSaleSample& lSale : lSales)
    lExpected << DisplayText(TFieldKind::fkMoney, lSale.Cents) << lSale.DtHr;
  struct TCase
  {
    const char* Name;
    QPageLayout::Orientation Orientation;
  };
  int lPortraitPages = 0;
  // Portrait runs first, so its page count is known by the time landscape is compared with it.
  for (const TCase& lCase :
       {TCase{"retrato.pdf", QPageLayout::Portrait}, TCase{"paisagem.pdf", QPageLayout::Landscape}})
  {
    const int lPages = PrintToPdf(lSheet, File(lCase.Name), lCase.Orientation);
    if (lCase.Orientation == QPageLayout::Portrait)
      lPortraitPages = lPages;
    else
      EXPECT_LE(lPages, lPortraitPages);
    const QString lText = PdfText(File(lCase.Name));
    for (const QString& lValue : lExpected)
      EXPECT_TRUE(lText.contains(lValue)) << lCase.Name << ": " << lValue.toStdString();
    // An ellipsis would mean a value was cut short.
    EXPECT_FALSE(lText.contains(u'…')) << lCase.Name;
    EXPECT_TRUE(lText.contains(QStringLiteral("Página %1 de %1").arg(lPages))) << lCase.Name;
  }
  // Nineteen columns do not fit a portrait page even in the smallest font:
  // the last columns continue on pages of their own.
  EXPECT_GT(lPortraitPages, 1);
}

TEST_F(ExportTest, AFailedExportLeavesTheOldFile)
{
  const QString lFile = File("old.txt");
  QFile lOld(lFile);
  ASSERT_TRUE(lOld.open(QIODevice::WriteOnly));
  lOld.write("old");
  lOld.close();
  // The target folder does not exist, so the export throws.
  EXPECT_THROW(ExportSheet(ListSheet(*FModel, QStringLiteral("Listagem")), TExportFormat::efText,
                           File("missing-folder/new.txt")),
               EDashboardExportException);
  ASSERT_TRUE(lOld.open(QIODevice::ReadOnly));
  // The existing file in the export folder still holds its old content.
  EXPECT_EQ(lOld.readAll(), QByteArray("old"));
}

struct TCancelCase
{
  const char* Name;
  TExportFormat Format;
};

void PrintTo(const TCancelCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class CancelledExportTest : public ExportTest, public testing::WithParamInterface<TCancelCase>
{
};

// Cancelar (or a stop signal) ends an export between its lines: the progress
// heard how far it got, and the file of that name is as it was.
TEST_P(CancelledExportTest, StopsAndLeavesTheOldFile)
{
  std::vector<TSaleSample> lSales;
  // Twenty thousand sales in one event: the header, one group line, 20,000 sale lines and the
  // footer make the 20,003 lines of the total.
  for (qint64 i = 0; i < 20000; ++i)
    lSales.push_back({i, QStringLiteral("PDV %1").arg(i % 7), QStringLiteral("Pista"),
                      QStringLiteral("Festa"), i, QStringLiteral("10/05/2024 20:00:00"), i});
  OpenIngressos(*FDataSet, lSales);
  const QString lFile = File("old.export");
  QFile lOld(lFile);
  ASSERT_TRUE(lOld.open(QIODevice::WriteOnly));
  lOld.write("old");
  lOld.close();

  TProgress lProgress;
  std::vector<std::pair<qint64, qint64>> lSteps;
  // The first report arrives at 4096 of 20,003 lines and lets the export go on; the handler
  // cancels once 8192 or more lines are reported.
  lProgress.SetStepHandler([&](const QString&, qint64 pDone, qint64 pTotal) {
    lSteps.emplace_back(pDone, pTotal);
    if (pDone >= 8192)
      lProgress.Cancel();
  });
  // While this scope lives, the export reports to lProgress.
  const TProgressScope lScope(lProgress);
  EXPECT_THROW(ExportSheet(ListSheet(*FModel, QStringLiteral("Listagem")), GetParam().Format, lFile),
               EOperacaoCancelada);
  ASSERT_FALSE(lSteps.empty());
  EXPECT_EQ(lSteps.front(), (std::pair<qint64, qint64>(4096, 20000 + 2 + 1)));
  ASSERT_TRUE(lOld.open(QIODevice::ReadOnly));
  EXPECT_EQ(lOld.readAll(), QByteArray("old"));
  // Only the old file remains, so the cancelled export left no partial or temporary file behind.
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.export")});
}

// The same cancel check runs for each of the five formats.
INSTANTIATE_TEST_SUITE_P(
    Formats, CancelledExportTest,
    testing::Values(TCancelCase{"Excel", TExportFormat::efExcel}, TCancelCase{"Pdf", TExportFormat::efPdf},
                    TCancelCase{"Html", TExportFormat::efHtml}, TCancelCase{"Xml", TExportFormat::efXml},
                    TCancelCase{"Text", TExportFormat::efText}),
    [](const testing::TestParamInfo<TCancelCase>& pInfo) { return std::string(pInfo.param.Name); });

TEST(MasterDetailExportTest, EveryEquipmentIsFollowedByItsCashSessions)
{
  TPortugueseLocale lLocale;
  std::unique_ptr<TDashboardDataSet> lEquipamentos(NewEquipamentosDataSet(nullptr));
  std::unique_ptr<TDashboardDataSet> lCaixas(NewCaixasDataSet(nullptr));
  // Ten values fill two equipment rows of five fields each; the second row has no description.
  lEquipamentos->OpenWith({qint64(7), QStringLiteral("POS 7"), QStringLiteral("Bar"), QStringLiteral("Sim"),
                           QStringLiteral("Aberto"), qint64(8), QStringLiteral("POS 8"), QVariant(),
                           QStringLiteral("Não"), QStringLiteral("Disponível")});
  // Two cash sessions of seven fields each, both linked to equipment 7. The second session is
  // still open, with no closing time and zero sales.
  lCaixas->OpenWith({qint64(1), qint64(7), qint64(3), QStringLiteral("Festa"),
                     At(QStringLiteral("10/05/2024 18:00:00")), At(QStringLiteral("10/05/2024 23:00:00")),
                     qint64(10000), qint64(2), qint64(7), qint64(3), QStringLiteral("Festa"),
                     At(QStringLiteral("11/05/2024 18:00:00")), QVariant(), qint64(0)});
  TDashboardGroupingModel lMaster(lEquipamentos.get());
  lMaster.SetLayout(EquipamentosListLayout());
  QTemporaryDir lDir;
  const QString lFile = lDir.filePath(QStringLiteral("equip.txt"));
  ExportSheet(MasterDetailSheet(lMaster, *lCaixas, CaixasListLayout(), QStringLiteral("EQP_ID"),
                                QStringLiteral("EQC_EQP_ID"), QStringLiteral("Listagem")),
              TExportFormat::efText, lFile);
  QFile lText(lFile);
  ASSERT_TRUE(lText.open(QIODevice::ReadOnly));
  const QStringList lLines = QString::fromUtf8(lText.readAll()).split(u'\n', Qt::SkipEmptyParts);
  // Each equipment line is followed, one level in, by the cash-session header, its sessions and a
  // footer with their sum: 10000 + 0 cents read as R$ 100,00. POS 8 has no sessions, so it gets
  // only the header and R$ 0,00.
  const QStringList lExpected{
      QStringLiteral("Nome\tDescrição\tCortesia\tSituação"),
      QStringLiteral("POS 7\tBar\tSim\tAberto"),
      QStringLiteral("\tEvento\tData/Hora Abertura\tData/Hora Fechamento\tR$ Total de Vendas"),
      QStringLiteral("\tFesta\t10/05/2024 18:00:00\t10/05/2024 23:00:00\tR$ 100,00"),
      QStringLiteral("\tFesta\t11/05/2024 18:00:00\t\tR$ 0,00"),
      QStringLiteral("\t\t\t\tR$ 100,00"),
      QStringLiteral("POS 8\t\tNão\tDisponível"),
      QStringLiteral("\tEvento\tData/Hora Abertura\tData/Hora Fechamento\tR$ Total de Vendas"),
      QStringLiteral("\t\t\t\tR$ 0,00")};
  EXPECT_EQ(lLines, lExpected);

  // Printed, the cash sessions sit under their equipment with their own
  // columns, every date and amount whole.
  const QString lPdf = lDir.filePath(QStringLiteral("equip.pdf"));
  ExportSheet(MasterDetailSheet(lMaster, *lCaixas, CaixasListLayout(), QStringLiteral("EQP_ID"),
                                QStringLiteral("EQC_EQP_ID"), QStringLiteral("Listagem")),
              TExportFormat::efPdf, lPdf);
  const QString lPrinted = PdfText(lPdf);
  for (const char* lValue : {"POS 7", "Data/Hora Fechamento", "10/05/2024 18:00:00", "10/05/2024 23:00:00",
                             "11/05/2024 18:00:00", "R$ 100,00", "R$ 0,00", "POS 8", "Disponível"})
    EXPECT_TRUE(lPrinted.contains(QString::fromUtf8(lValue))) << lValue << "\n" << lPrinted.toStdString();
  // The first session's closing time prints before the next equipment, so in the PDF too the
  // sessions follow the equipment they belong to.
  EXPECT_LT(lPrinted.indexOf(QStringLiteral("10/05/2024 23:00:00")),
            lPrinted.indexOf(QStringLiteral("POS 8")));
}
} // namespace
