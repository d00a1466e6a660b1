/*
 * Checks the command line's report command. Most tests run it in this process through RunCli with
 * its output captured, and the locale test runs the built program. SetUp fills a test database
 * with the sample ticket sales and one cash session of equipment 7. Each test builds its arguments
 * with ReportArgs, writes a file in the database folder, and reads it back as lines, PDF text or
 * page size. The parameterised suites cover page orientation by view and the argument errors, each
 * with its exit code and message.
 */
#include "DashboardFixture.h"
#include "DashboardSamples.h"

#include "cli/CliCommands.h"
#include "dashboard/DashboardListLayout.h"
#include "dashboard/DashboardQueries.h"
#include "dashboard/DisplayMask.h"
#include "db/ServerDatabase.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

namespace
{
class ReportCommandTest : public testing::Test
{
protected:
  void SetUp() override
  {
    FFixture = std::make_unique<TDashboardFixture>();
    FFixture->AddSampleVendas();
    // Equipment 7's session, opened 10/05 18:00, is the row the equipment test looks for.
    FFixture->AddCaixa(1, 7, 1, QStringLiteral("10/05/2024 18:00:00"), QString());
  }

  // Runs the command in this process with its output going into FOut and FErr. Both are cleared
  // first, so each call's text stands alone.
  int Run(const QStringList& pArgs)
  {
    FOut.clear();
    FErr.clear();
    QTextStream lOut(&FOut);
    QTextStream lErr(&FErr);
    TCliOutput lOutput{lOut, lErr};
    const int lCode = RunCli(pArgs, lOutput);
    // Flushing before returning makes the strings hold all the text written.
    lOut.flush();
    lErr.flush();
    return lCode;
  }

  // A report of pView into pFile, over the period from pFrom to pTo when given.
  static QStringList ReportArgs(const QString& pView, const QString& pFormat, const QString& pFile,
                                const QString& pFrom = QString(), const QString& pTo = QString())
  {
    QStringList lArgs{QStringLiteral("report")};
    // Both bounds are added together, keyed on the start only, so a start with an empty end still
    // passes '--to' with an empty value.
    if (!pFrom.isEmpty())
      lArgs << QStringLiteral("--from") << pFrom << QStringLiteral("--to") << pTo;
    lArgs << QStringLiteral("--view") << pView << QStringLiteral("--format") << pFormat
          << QStringLiteral("--out") << pFile;
    return lArgs;
  }

  // Empty lines are skipped, so a trailing newline adds no line; an unreadable file yields no
  // lines.
  QStringList Lines(const QString& pFile) const
  {
    QFile lFile(pFile);
    return lFile.open(QIODevice::ReadOnly)
               ? QString::fromUtf8(lFile.readAll()).split(u'\n', Qt::SkipEmptyParts)
               : QStringList();
  }

  QString Path(const char* pName) const
  {
    return FFixture->Database().Folder().FilePath(QString::fromLatin1(pName));
  }

  std::unique_ptr<TDashboardFixture> FFixture;
  QString FOut;
  QString FErr;
};

TEST_F(ReportCommandTest, ExportsTheListOfThePeriodWithTheDefaultLayout)
{
  const QString lFile = Path("ingressos.txt");
  // The period 10/05 20:00 to 23:59:59 holds two of the three sample sales, so the file is a
  // header, two rows and a footer counting 2.
  ASSERT_EQ(Run(ReportArgs(QStringLiteral("ingressos"), QStringLiteral("txt"), lFile,
                           QStringLiteral("10/05/2024 20:00:00"), QStringLiteral("10/05/2024 23:59:59"))),
            CliSuccess)
      << FErr.toStdString();
  const QStringList lLines = Lines(lFile);
  ASSERT_EQ(lLines.size(), 4);
  EXPECT_TRUE(lLines[0].startsWith(QStringLiteral("PDV Descrição\tPDV Situação\tIngresso")));
  EXPECT_TRUE(lLines[2].contains(QStringLiteral("\tCamarote\t")));
  EXPECT_EQ(lLines[3].split(u'\t').first(), QStringLiteral("Qtde. Ingressos: 2"));
}

TEST_F(ReportCommandTest, UsesALayoutSavedByTheWindowAndWritesEveryFormat)
{
  std::unique_ptr<TDashboardDataSet> lFields(NewIngressosDataSet(nullptr));
  TDashboardListLayout lLayout = IngressosListLayout();
  // The layout keeps only two columns and groups them by ticket description.
  lLayout.Columns = {QStringLiteral("ING_DESCRICAO"), QStringLiteral("VEN_VALOR")};
  lLayout.GroupColumns = {QStringLiteral("ING_DESCRICAO")};
  const QString lLayoutFile = Path("Ingresso_Listagem.lst");
  SaveLayoutFile(lLayoutFile, {{QStringLiteral("Listagem"), &lLayout}});
  // Every format must write a non-empty file using the saved layout.
  for (const char* lFormat : {"xls", "pdf", "html", "xml", "txt"})
  {
    const QString lFile = Path("report.") + QString::fromLatin1(lFormat);
    EXPECT_EQ(Run(ReportArgs(QStringLiteral("ingressos"), QString::fromLatin1(lFormat), lFile,
                             QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("31/05/2024 00:00:00"))
                  << QStringLiteral("--layout") << lLayoutFile),
              CliSuccess)
        << lFormat << ": " << FErr.toStdString();
    EXPECT_GT(QFile(lFile).size(), 0) << lFormat;
  }
  // In-process output uses the C locale's separators, as in 1,234.50. Group lines sum their rows:
  // Pista 120.50 + 10.00 = 130.50. The last line totals 1234.50 + 130.50 = 1365.00.
  EXPECT_EQ(
      Lines(Path("report.txt")),
      (QStringList{QStringLiteral("Ingresso\tR$ Valor"),
                   QStringLiteral("Ingresso: Camarote (R$ 1,234.50, Qtde. Ingressos: 1, Qtde. Lida: 0)"),
                   QStringLiteral("Camarote\tR$ 1,234.50"),
                   QStringLiteral("Ingresso: Pista (R$ 130.50, Qtde. Ingressos: 2, Qtde. Lida: 3)"),
                   QStringLiteral("Pista\tR$ 120.50"), QStringLiteral("Pista\tR$ 10.00"),
                   QStringLiteral("\tR$ 1,365.00")}));
}

TEST_F(ReportCommandTest, ThePdfOfTheWideTicketListShowsEveryAmountDateAndTotalWhole)
{
  // A very long name and place widen the header, yet every column must still print whole.
  FFixture->Execute(
      QStringLiteral("UPDATE EVENTO SET EVE_NOME = :NOME, EVE_LOCAL = :LOCAL WHERE EVE_ID = 1"),
      {{"NOME", QStringLiteral("Festival Internacional de Música e Cultura Popular do Norte e Nordeste")},
       {"LOCAL", QStringLiteral("Parque de Exposições Governador Magalhães Barata, Pavilhão Central")}});
  QStringList lExpected;
  // The total starts from the three sample sales in cents: 120.50 + 1234.50 + 10.00.
  qint64 lCents = 12050 + 123450 + 1000;
  for (int i = 0; i < 40; ++i)
  {
    // For example, i = 1 gives 101234.56 at 12/05/2024 10:01:07. Hours run from 10 to 16 as i/6
    // climbs, and minutes equal i because i stays under 60.
    const double lValor = 100000 + i * 1234.56;
    const QString lDtHr =
        QStringLiteral("12/05/2024 %1:%2:07").arg(10 + i / 6).arg(i % 60, 2, 10, QChar(u'0'));
    FFixture->AddVenda(10 + i, 1, i % 2 ? 100 : 101, lValor, lDtHr);
    // The value is rounded to whole cents, because the value times 100 in double need not be
    // exact.
    lCents += std::llround(lValor * 100);
    lExpected << DisplayText(TFieldKind::fkMoney, std::llround(lValor * 100)) << lDtHr;
  }
  const QString lFile = Path("largo.pdf");
  // A start date with no time is accepted.
  ASSERT_EQ(Run(ReportArgs(QStringLiteral("ingressos"), QStringLiteral("pdf"), lFile,
                           QStringLiteral("01/05/2024"), QStringLiteral("31/05/2024 23:59:59"))),
            CliSuccess)
      << FErr.toStdString();
  // The PDF must also show the grand total, the count of 43 (3 samples + 40), and one sample
  // sale's amount, time and point of sale.
  lExpected << DisplayText(TFieldKind::fkMoney, lCents) << QStringLiteral("Qtde. Ingressos: 43")
            << QStringLiteral("R$ 1,234.50") << QStringLiteral("10/05/2024 21:15:30")
            << QStringLiteral("Bilheteria Única");
  const QString lText = PdfText(lFile);
  for (const QString& lValue : lExpected)
    EXPECT_TRUE(lText.contains(lValue)) << lValue.toStdString();
  // No ellipsis means no cell was cut short.
  EXPECT_FALSE(lText.contains(u'…')) << lText.toStdString();
}

TEST_F(ReportCommandTest, APeriodWithoutSalesSaysSoAndWritesTheEmptyList)
{
  const QString lFile = Path("vazio.txt");
  ASSERT_EQ(Run(ReportArgs(QStringLiteral("ingressos"), QStringLiteral("txt"), lFile,
                           QStringLiteral("01/01/2023"), QStringLiteral("31/12/2023 23:59:59"))),
            CliSuccess)
      << FErr.toStdString();
  // The notice goes to standard output, and the command still succeeds and writes the file.
  EXPECT_TRUE(FOut.contains(QStringLiteral("Nenhuma informação foi localizada no período informado!")));
  EXPECT_TRUE(QFile::exists(lFile));
}

// The equipment lists every cash session without a period, and only those
// open at some moment of a period given.
TEST_F(ReportCommandTest, EquipmentListsEverySessionOrThoseOfThePeriod)
{
  // Equipment 7's session row holds the event, the opening time, an empty column and R$ 0.00.
  const QString lSession = QStringLiteral("\tFesta de São João\t10/05/2024 18:00:00\t\tR$ 0.00");
  const QString lFile = Path("equipamentos.txt");
  ASSERT_EQ(Run(ReportArgs(QStringLiteral("equipamentos"), QStringLiteral("txt"), lFile)), CliSuccess)
      << FErr.toStdString();
  EXPECT_TRUE(Lines(lFile).contains(lSession));
  // This period ends at 05:59:59 on 10/05, before the 18:00 opening, so the session is left out.
  ASSERT_EQ(Run(ReportArgs(QStringLiteral("equipamentos"), QStringLiteral("txt"), lFile,
                           QStringLiteral("09/05/2024 06:00:00"), QStringLiteral("10/05/2024 05:59:59"))),
            CliSuccess)
      << FErr.toStdString();
  EXPECT_FALSE(Lines(lFile).contains(lSession));
  // The equipment itself is listed whatever the period.
  EXPECT_TRUE(Lines(lFile).join(u'\n').contains(QStringLiteral("POS 7")))
      << Lines(lFile).join(u'\n').toStdString();
  // A period two days after the opening still lists the session, so it counts as open at some
  // moment of this period.
  ASSERT_EQ(Run(ReportArgs(QStringLiteral("equipamentos"), QStringLiteral("txt"), lFile,
                           QStringLiteral("12/05/2024 06:00:00"), QStringLiteral("13/05/2024 05:59:59"))),
            CliSuccess)
      << FErr.toStdString();
  EXPECT_TRUE(Lines(lFile).contains(lSession));
}

// The program formats as pt_BR whatever the machine's locale: this suite and
// the program it starts run under C.UTF-8.
TEST_F(ReportCommandTest, TheProgramWritesMoneyAndDatesAsPtBrOnAMachineInCUtf8)
{
  const QString lFile = Path("pt_BR.txt");
  QString lErrors;
  // This starts the built program as its own process instead of calling RunCli in this one.
  ASSERT_EQ(FFixture->RunProgram(QStringLiteral(VADU_CLI_PATH),
                                 ReportArgs(QStringLiteral("ingressos"), QStringLiteral("txt"), lFile,
                                            QStringLiteral("10/05/2024 20:00:00"),
                                            QStringLiteral("11/05/2024 23:59:59")),
                                 &lErrors),
            CliSuccess)
      << lErrors.toStdString();
  const QString lText = Lines(lFile).join(u'\n');
  // These are pt_BR separators, a dot for thousands and a comma for decimals, where in-process
  // runs show 1,234.50.
  for (const char* lExpected : {"\tR$ 1.234,50\t", "\t10/05/2024 21:15:30\t", "\tR$ 1.365,00"})
    EXPECT_TRUE(lText.contains(QString::fromUtf8(lExpected))) << lExpected << "\n" << lText.toStdString();
}

// One view of the report command and whether its PDF should be landscape.
struct TOrientationCase
{
  const char* Name;
  const char* View;
  bool Landscape;
};

void PrintTo(const TOrientationCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class ReportOrientationTest : public ReportCommandTest, public testing::WithParamInterface<TOrientationCase>
{
};

// A list wider than a portrait page prints landscape; a narrow one stays portrait.
TEST_P(ReportOrientationTest, TheWidthOfTheListTurnsThePage)
{
  const QString lFile = Path("orientacao.pdf");
  ASSERT_EQ(Run(ReportArgs(QString::fromLatin1(GetParam().View), QStringLiteral("pdf"), lFile,
                           QStringLiteral("01/05/2024 00:00:00"), QStringLiteral("31/05/2024 23:59:59"))),
            CliSuccess)
      << FErr.toStdString();
  QProcess lInfo;
  lInfo.start(QStringLiteral("pdfinfo"), {lFile});
  // pdfinfo gets at most a minute to finish.
  ASSERT_TRUE(lInfo.waitForFinished(60000));
  // "Page size:       841.89 x 595.276 pts (A4)"
  const QRegularExpressionMatch lSize =
      QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
          .match(QString::fromUtf8(lInfo.readAllStandardOutput()));
  ASSERT_TRUE(lSize.hasMatch());
  // A width greater than the height means landscape.
  EXPECT_EQ(lSize.captured(1).toDouble() > lSize.captured(2).toDouble(), GetParam().Landscape);
}

INSTANTIATE_TEST_SUITE_P(Lists, ReportOrientationTest,
                         testing::Values(TOrientationCase{"TicketSales", "ingressos", true},
                                         TOrientationCase{"Equipment", "equipamentos", false}),
                         [](const testing::TestParamInfo<TOrientationCase>& pInfo) {
                           return std::string(pInfo.param.Name);
                         });

// Holds the arguments after 'report', the exit code expected and a text that standard error must
// contain.
struct TFailureCase
{
  const char* Name;
  QStringList Args;
  int Code;
  const char* Message;
};

void PrintTo(const TFailureCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class ReportFailureTest : public ReportCommandTest, public testing::WithParamInterface<TFailureCase>
{
};

TEST_P(ReportFailureTest, ExitsWithTheMessageOnStandardError)
{
  // Each 'OUT' argument becomes the path of out.txt in the fixture's folder.
  QStringList lArgs{QStringLiteral("report")};
  for (const QString& lArg : GetParam().Args)
    lArgs.append(lArg == QLatin1String("OUT") ? Path("out.txt") : lArg);
  EXPECT_EQ(Run(lArgs), GetParam().Code);
  EXPECT_TRUE(FErr.contains(QString::fromUtf8(GetParam().Message))) << FErr.toStdString();
  // A refused command must write no file.
  EXPECT_FALSE(QFile::exists(Path("out.txt")));
}

const QString CFrom = QStringLiteral("--from");
const QString CTo = QStringLiteral("--to");
const QString CView = QStringLiteral("--view");
const QString CFormat = QStringLiteral("--format");
const QString COut = QStringLiteral("--out");

// Unknown views, formats, events or bars, conflicting options and an --event given for another
// view exit with CliUsageError. Missing or invalid period values and a missing layout exit with
// CliFailure. Two spaces count as an empty end. The fichas view needs a period, though
// equipamentos runs without one. The closing view checks its period as well.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ReportFailureTest,
    testing::Values(
        TFailureCase{
            "UnknownView",
            {CView, QStringLiteral("caixas"), CFormat, QStringLiteral("txt"), COut, QStringLiteral("OUT")},
            CliUsageError,
            "visão"},
        TFailureCase{"UnknownFormat",
                     {CView, QStringLiteral("equipamentos"), CFormat, QStringLiteral("doc"), COut,
                      QStringLiteral("OUT")},
                     CliUsageError,
                     "formato"},
        TFailureCase{
            "NoPeriod",
            {CView, QStringLiteral("fichas"), CFormat, QStringLiteral("txt"), COut, QStringLiteral("OUT")},
            CliFailure,
            "Você deve informar uma data e hora inicial!"},
        TFailureCase{"EmptyStart",
                     {CFrom, QString(), CTo, QStringLiteral("01/03/2024"), CView, QStringLiteral("ingressos"),
                      CFormat, QStringLiteral("txt"), COut, QStringLiteral("OUT")},
                     CliFailure,
                     "Você deve informar uma data e hora inicial!"},
        TFailureCase{"EmptyEnd",
                     {CFrom, QStringLiteral("01/03/2024"), CTo, QStringLiteral("  "), CView,
                      QStringLiteral("fichas"), CFormat, QStringLiteral("txt"), COut, QStringLiteral("OUT")},
                     CliFailure,
                     "Você deve informar uma data e hora final!"},
        TFailureCase{"BadStart",
                     {CFrom, QStringLiteral("31/02/2024"), CTo, QStringLiteral("01/03/2024"), CView,
                      QStringLiteral("fichas"), CFormat, QStringLiteral("txt"), COut, QStringLiteral("OUT")},
                     CliFailure,
                     "'31/02/2024' não é uma data e hora inicial válida (dd/mm/aaaa hh:mm:ss)!"},
        TFailureCase{"BadEnd",
                     {CFrom, QStringLiteral("01/02/2024"), CTo, QStringLiteral("amanhã"), CView,
                      QStringLiteral("ingressos"), CFormat, QStringLiteral("txt"), COut,
                      QStringLiteral("OUT")},
                     CliFailure,
                     "'amanhã' não é uma data e hora final válida (dd/mm/aaaa hh:mm:ss)!"},
        TFailureCase{"UnknownEvent",
                     {CView, QStringLiteral("fechamento"), QStringLiteral("--event"), QStringLiteral("99"),
                      CFormat, QStringLiteral("txt"), COut, QStringLiteral("OUT")},
                     CliUsageError,
                     "O evento 99 não existe no banco de dados!"},
        TFailureCase{"ClosingWithoutEvent",
                     {CView, QStringLiteral("fechamento"), CFormat, QStringLiteral("pdf"), COut,
                      QStringLiteral("OUT")},
                     CliUsageError,
                     "Informe o número do evento do fechamento (--event)."},
        TFailureCase{"EventNotANumber",
                     {CView, QStringLiteral("fechamento"), QStringLiteral("--event"), QStringLiteral("festa"),
                      CFormat, QStringLiteral("xls"), COut, QStringLiteral("OUT")},
                     CliUsageError,
                     "Informe o número do evento do fechamento (--event)."},
        TFailureCase{"ClosingWithBadPeriod",
                     {CView, QStringLiteral("fechamento"), QStringLiteral("--event"), QStringLiteral("1"),
                      CFrom, QStringLiteral("31/02/2024"), CTo, QStringLiteral("01/03/2024"), CFormat,
                      QStringLiteral("txt"), COut, QStringLiteral("OUT")},
                     CliFailure,
                     "'31/02/2024' não é uma data e hora inicial válida (dd/mm/aaaa hh:mm:ss)!"},
        TFailureCase{"UnknownBar",
                     {CView, QStringLiteral("fechamento"), QStringLiteral("--event"), QStringLiteral("1"),
                      QStringLiteral("--bar"), QStringLiteral("99"), CFormat, QStringLiteral("txt"), COut,
                      QStringLiteral("OUT")},
                     CliUsageError,
                     "O equipamento 99 não existe no banco de dados!"},
        TFailureCase{"PointOfSaleAndBar",
                     {CView, QStringLiteral("fechamento"), QStringLiteral("--event"), QStringLiteral("1"),
                      QStringLiteral("--point-of-sale"), QStringLiteral("10"), QStringLiteral("--bar"),
                      QStringLiteral("7"), CFormat, QStringLiteral("txt"), COut, QStringLiteral("OUT")},
                     CliUsageError,
                     "Informe --point-of-sale ou --bar, não os dois."},
        TFailureCase{"EventOfAnotherView",
                     {CView, QStringLiteral("equipamentos"), QStringLiteral("--event"), QStringLiteral("1"),
                      CFormat, QStringLiteral("txt"), COut, QStringLiteral("OUT")},
                     CliUsageError,
                     "--event vale só para a visão fechamento."},
        TFailureCase{"MissingLayout",
                     {CView, QStringLiteral("equipamentos"), CFormat, QStringLiteral("txt"), COut,
                      QStringLiteral("OUT"), QStringLiteral("--layout"), QStringLiteral("/nao/existe.lst")},
                     CliFailure,
                     "/nao/existe.lst o arquivo selecionado não existe!"}),
    [](const testing::TestParamInfo<TFailureCase>& pInfo) { return std::string(pInfo.param.Name); });
} // namespace
