/*
 * Checks the closing report of an event, which LoadFechamento builds from rows the fixture writes
 * into a test Firebird database, and checks the printed and exported forms of that report. SetUp
 * writes one night of ticket sales, chip sales, cash movements and uploads, and fixes the clock.
 * Each test then loads the report for the whole event, over a period, or for one point of sale or
 * bar. Flat turns the report's parts into text lines, so the expectations read the way the report
 * does. FechamentoReportTest runs the command-line program on the same data for each file format
 * and reads the file back with outside tools.
 */
#include "DashboardFixture.h"
#include "DashboardSamples.h"

#include "common/Clock.h"
#include "common/Conversions.h"
#include "dashboard/export/DashboardExport.h"
#include "dashboard/Fechamento.h"
#include "db/ServerDatabase.h"
#include "db/ServerSincronizacao.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

namespace
{
// One event's night: ticket sales at two points of sale from two origins,
// chip sales at two bars, cash movements of both kinds, sales checked in and
// not, rows already online and the exchanges with the web system; beside
// them an excluded event's sales, which never count.
class FechamentoTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // When no server is named for the suite, each test is skipped here, before the fixture is
    // made.
    if (!TTempDatabase::IsAvailable())
      GTEST_SKIP() << "no Firebird server named for this suite";
    FFixture = std::make_unique<TDashboardFixture>();
    FFixture->AddSampleVendas();
    // A second point of sale, 11, gives the reports two points of sale to split the ticket sales
    // and the cash between.
    FFixture->Execute(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, "
                                     "POV_EXCLUIDO) VALUES (11, 'Portaria Norte', 'Ativo', 0)"),
                      {});
    // Sale 4, worth 28240.00, moves to point of sale 11 with origin 'Site'. It is dated 12/05, so
    // a period that ends on 11/05 leaves it out. It becomes the 2824000-cent 'Site' and 'Portaria
    // Norte' lines.
    FFixture->AddVenda(4, 1, 101, 28240, QStringLiteral("12/05/2024 22:00:00"), 1);
    FFixture->Execute(
        QStringLiteral("UPDATE VENDA SET VEN_POV_ID = 11, VEN_ORIGEM = 'Site' WHERE VEN_ID = 4"), {});
    // Sale 5 belongs to event 2. Event 1's figures never count it, and it shows only among the
    // other events' pending rows.
    FFixture->AddVenda(5, 2, 200, 999, QStringLiteral("10/05/2024 22:00:00"), 1);
    // Marking sale 1 as online leaves 3 of event 1's 4 sales pending upload, which is the 'Vendas
    // | 3' line.
    FFixture->Execute(QStringLiteral("UPDATE VENDA SET VEN_ONLINE = 1 WHERE VEN_ID = 1"), {});
    // Equipment 7's cash session, opened 10/05 18:00, is the single 'Caixas de Equipamentos' row
    // pending upload.
    FFixture->AddCaixa(1, 7, 1, QStringLiteral("10/05/2024 18:00:00"), QString());
    // Two chips of 5.00 at POS 7 and one of 2.50 at POS 8 make 'POS 7 | 2 | 1000' and 'POS 8 | 1 |
    // 250'. The fourth row, with 60 where these have 50, stays out of event 1's chip totals and
    // out of its pending count of 3.
    FFixture->AddFichaVenda(1, 50, 7, 1, 5, QStringLiteral("10/05/2024 20:30:00"));
    FFixture->AddFichaVenda(2, 50, 7, 1, 5, QStringLiteral("10/05/2024 20:31:00"));
    FFixture->AddFichaVenda(3, 50, 8, 1, 2.5, QStringLiteral("12/05/2024 23:00:00"));
    FFixture->AddFichaVenda(4, 60, 7, 1, 7, QStringLiteral("10/05/2024 20:32:00"));
    // TIPO 1 shows as 'Suprimento' and TIPO 2 as 'Sangria'. At point 10, 500 in and 300 + 200 out
    // give a balance of 0. At point 11, 150 in gives 15000 cents.
    const QString lCaixa = QStringLiteral(
        "INSERT INTO CAIXA (CAX_ID, CAX_POV_ID, CAX_EVE_ID, CAX_DTHR, CAX_TIPO, CAX_VALOR, CAX_HISTORICO, "
        "CAX_ONLINE) VALUES (:ID, 10, 1, :DTHR, :TIPO, :VALOR, 'Turno da noite', 0)");
    FFixture->Execute(lCaixa, {{"ID", 1}, {"DTHR", At("10/05/2024 19:00:00")}, {"TIPO", 1}, {"VALOR", 500}});
    FFixture->Execute(lCaixa, {{"ID", 2}, {"DTHR", At("10/05/2024 23:00:00")}, {"TIPO", 2}, {"VALOR", 300}});
    FFixture->Execute(lCaixa, {{"ID", 3}, {"DTHR", At("12/05/2024 23:30:00")}, {"TIPO", 2}, {"VALOR", 200}});
    // This is the same statement with the point of sale changed from 10 to 11 by text replacement.
    // The searched text must match the statement exactly, or the row stays at point 10.
    FFixture->Execute(
        QString(lCaixa).replace(QStringLiteral("VALUES (:ID, 10,"), QStringLiteral("VALUES (:ID, 11,")),
        {{"ID", 4}, {"DTHR", At("11/05/2024 01:00:00")}, {"TIPO", 1}, {"VALOR", 150}});
    // Chips went up at 23:40:05 and every other kind at 23:41:00. 'Último envio completo' shows
    // 23:40:05, the oldest of the kinds' latest uploads.
    for (TSincronizacaoTipo lTipo : CUploadTipos)
      RecordSincronizacao(
          ServerConnection(), 1, lTipo, 1,
          At(lTipo == TSincronizacaoTipo::stUploadFichas ? "13/12/2026 23:40:05" : "13/12/2026 23:41:00"));
    // Fixing the clock makes the report's print time, Impresso, known in advance.
    SetClock([] { return At(QStringLiteral("13/12/2026 23:50:00")); });
  }

  // Clearing the clock set in SetUp keeps it from reaching later tests.
  void TearDown() override { SetClock({}); }

  // Each line as "part | description | quantity | cents", empty where null.
  static QStringList Flat(const TFechamento& pFechamento)
  {
    QStringList lLines;
    // Lines keep the order of the parts and of the lines within each part, so tests can check
    // positions as well as contents.
    for (const TFechamentoParte& lParte : pFechamento.Partes)
      for (const TFechamentoLinha& lLinha : lParte.Linhas)
        lLines << QStringList{lParte.Titulo, lLinha.Descricao, lLinha.Quantidade.toString(),
                              lLinha.Valor.toString()}
                      .join(QStringLiteral(" | "));
    return lLines;
  }

  std::unique_ptr<TDashboardFixture> FFixture;
};

TEST_F(FechamentoTest, TotalsEveryPartOfTheWholeEvent)
{
  // Totals add up part by part. Tickets are 136500 + 2824000 = 2960500 cents over 4 sales. Pending
  // is 3 sales + 4 cash + 3 chips + 1 session + 0 reprints = 11. Check-in and pending lines carry
  // no amount.
  const TFechamento lFechamento = LoadFechamento(ServerConnection(), 1);
  EXPECT_EQ(lFechamento.EventoNome, QStringLiteral("Festa de São João"));
  // No period was given, so the start bound is an invalid QDateTime.
  EXPECT_FALSE(lFechamento.Inicial.isValid());
  EXPECT_EQ(lFechamento.Impresso, At("13/12/2026 23:50:00"));
  // Compared as text: a failure shows the lines readable.
  EXPECT_EQ(
      Flat(lFechamento).join(u'\n').toStdString(),
      (QStringList{
           QStringLiteral("Vendas de ingressos por origem | Bilheteria | 3 | 136500"),
           QStringLiteral("Vendas de ingressos por origem | Site | 1 | 2824000"),
           QStringLiteral("Vendas de ingressos por origem | Total | 4 | 2960500"),
           QStringLiteral("Vendas de ingressos por ponto de venda | Bilheteria Única | 3 | 136500"),
           QStringLiteral("Vendas de ingressos por ponto de venda | Portaria Norte | 1 | 2824000"),
           QStringLiteral("Vendas de ingressos por ponto de venda | Total | 4 | 2960500"),
           QStringLiteral("Vendas de fichas por equipamento | POS 7 | 2 | 1000"),
           QStringLiteral("Vendas de fichas por equipamento | POS 8 | 1 | 250"),
           QStringLiteral("Vendas de fichas por equipamento | Total | 3 | 1250"),
           QStringLiteral("Movimentos de caixa por tipo | Suprimento | 2 | 65000"),
           QStringLiteral("Movimentos de caixa por tipo | Sangria | 2 | 50000"),
           QStringLiteral(
               "Saldo de caixa por ponto de venda (suprimentos - sangrias) | Bilheteria Única | 3 | 0"),
           QStringLiteral(
               "Saldo de caixa por ponto de venda (suprimentos - sangrias) | Portaria Norte | 1 | 15000"),
           QStringLiteral("Saldo de caixa por ponto de venda (suprimentos - sangrias) | Total | 4 | 15000"),
           QStringLiteral("Check-in dos ingressos | Concluídos | 2 | "),
           QStringLiteral("Check-in dos ingressos | Pendentes | 2 | "),
           QStringLiteral("Pendentes de envio ao sistema web | Vendas | 3 | "),
           QStringLiteral("Pendentes de envio ao sistema web | Caixas | 4 | "),
           QStringLiteral("Pendentes de envio ao sistema web | Fichas | 3 | "),
           QStringLiteral("Pendentes de envio ao sistema web | Caixas de Equipamentos | 1 | "),
           QStringLiteral("Pendentes de envio ao sistema web | Reimpressões | 0 | "),
           QStringLiteral("Pendentes de envio ao sistema web | Total | 11 | "),
           QStringLiteral(
               "Pendentes de envio ao sistema web | Último envio completo: 13/12/2026 23:40:05 |  | "),
           // The excluded event's rows wait for the upload all the same.
           QStringLiteral("Pendentes de outros eventos | Evento 2: Evento Excluído (Aberto, fora do sistema "
                          "web) | 2 | "),
           QStringLiteral("Pendentes de outros eventos | Total | 2 | "),
           QStringLiteral("Cópia de segurança | Nenhuma cópia de segurança foi feita |  | "),
       })
          .join(u'\n')
          .toStdString());
}

// The period bounds what was sold and moved; what waits for the upload is
// the event's whole, and an upload kind that never went up leaves no
// complete upload.
TEST_F(FechamentoTest, ThePeriodBoundsSalesAndCashButNotThePendingRows)
{
  // With the reprints upload deleted, one kind has never gone up, so the last complete upload
  // reads 'nunca'.
  FFixture->Execute(QStringLiteral("DELETE FROM SINCRONIZACAO WHERE SIN_TIPO = 'UploadReimpressoes'"), {});
  // This period drops everything dated 12/05: sale 4, the 2.50 chip and the 200 sangria. Cash then
  // totals 500 - 300 + 150 = 35000 cents, while pending stays 11.
  const TFechamento lFechamento =
      LoadFechamento(ServerConnection(), 1, At("10/05/2024 00:00:00"), At("11/05/2024 23:59:59"));
  const QStringList lLines = Flat(lFechamento);
  // The check is by containment, so these lines may sit anywhere; a failure prints every line.
  for (const char* lExpected :
       {"Vendas de ingressos por origem | Total | 3 | 136500",
        "Vendas de fichas por equipamento | Total | 2 | 1000",
        "Movimentos de caixa por tipo | Sangria | 1 | 30000",
        "Saldo de caixa por ponto de venda (suprimentos - sangrias) | Bilheteria Única | 2 | 20000",
        "Saldo de caixa por ponto de venda (suprimentos - sangrias) | Total | 3 | 35000",
        "Check-in dos ingressos | Concluídos | 1 | ", "Check-in dos ingressos | Pendentes | 2 | ",
        "Pendentes de envio ao sistema web | Total | 11 | ",
        "Pendentes de envio ao sistema web | Último envio completo: nunca |  | "})
    EXPECT_TRUE(lLines.contains(QString::fromUtf8(lExpected))) << lExpected << "\n"
                                                               << lLines.join(u'\n').toStdString();
  EXPECT_EQ(FechamentoHeading(lFechamento),
            QStringLiteral("Fechamento • Festa de São João • 10/05/2024 00:00:00 até 11/05/2024 23:59:59"));
}

// A point of sale's report holds its ticket sales, check-ins and cash
// movements; a bar's its chip sales; both the event's pending rows.
TEST_F(FechamentoTest, APointOfSaleOrABarHasAReportOfItsOwn)
{
  TFechamentoEscopo lPontoVenda;
  lPontoVenda.PontoVendaId = 10;
  // Invalid bounds mean no period, which the heading words as 'todas as vendas do evento'.
  const TFechamento lBilheteria =
      LoadFechamento(ServerConnection(), 1, QDateTime(), QDateTime(), lPontoVenda);
  EXPECT_EQ(
      FechamentoHeading(lBilheteria),
      QStringLiteral("Fechamento • Festa de São João • Ponto de venda: Bilheteria Única • todas as vendas do "
                     "evento"));
  const QStringList lLines = Flat(lBilheteria);
  // Point 10 keeps its 3 ticket sales and its cash: two sangrias of 50000 and a balance of 0. It
  // loses sale 4's check-in, which leaves 1 concluded, while pending stays the event's 11.
  for (const char* lExpected :
       {"Vendas de ingressos por origem | Total | 3 | 136500",
        "Movimentos de caixa por tipo | Sangria | 2 | 50000",
        "Saldo de caixa por ponto de venda (suprimentos - sangrias) | Total | 3 | 0",
        "Check-in dos ingressos | Concluídos | 1 | ", "Pendentes de envio ao sistema web | Total | 11 | "})
    EXPECT_TRUE(lLines.contains(QString::fromUtf8(lExpected))) << lExpected << "\n"
                                                               << lLines.join(u'\n').toStdString();
  // contains is case-sensitive, so it finds the chip-sales title but not the pending line
  // 'Fichas'.
  EXPECT_FALSE(lLines.join(u'\n').contains(QStringLiteral("fichas")));

  TFechamentoEscopo lBar;
  // Equipment 8 made only the 2.50 chip sale.
  lBar.EquipamentoId = 8;
  const QStringList lBarLines = Flat(LoadFechamento(ServerConnection(), 1, QDateTime(), QDateTime(), lBar));
  EXPECT_EQ(lBarLines.mid(0, 2),
            (QStringList{QStringLiteral("Vendas de fichas por equipamento | POS 8 | 1 | 250"),
                         QStringLiteral("Vendas de fichas por equipamento | Total | 1 | 250")}));
  // Lowercase 'ingressos' appears in both ticket titles and in the check-in title.
  EXPECT_FALSE(lBarLines.join(u'\n').contains(QStringLiteral("ingressos")));
}

TEST_F(FechamentoTest, AnUnknownEventPointOfSaleOrBarIsRefused)
{
  // Event 99, and below it point of sale 99 and equipment 99, are absent from the rows. Each one
  // throws instead of giving an empty report.
  EXPECT_THROW(LoadFechamento(ServerConnection(), 99), EFechamentoDesconhecido);
  TFechamentoEscopo lEscopo;
  lEscopo.PontoVendaId = 99;
  EXPECT_THROW(LoadFechamento(ServerConnection(), 1, QDateTime(), QDateTime(), lEscopo),
               EFechamentoDesconhecido);
  // The reset keeps the point of sale set above out of this scope.
  lEscopo = TFechamentoEscopo();
  lEscopo.EquipamentoId = 99;
  EXPECT_THROW(LoadFechamento(ServerConnection(), 1, QDateTime(), QDateTime(), lEscopo),
               EFechamentoDesconhecido);
}

// In the printed report each caption stands over its figures: "Quantidade"
// and "R$ Valor" end where the quantities and amounts of their column end.
TEST_F(FechamentoTest, TheCaptionsStandOverTheirFigures)
{
  const QString lFile = FFixture->Database().Folder().FilePath(QStringLiteral("fechamento.pdf"));
  ExportSheet(FechamentoSheet(LoadFechamento(ServerConnection(), 1)), TExportFormat::efPdf, lFile);
  const std::vector<TPdfWord> lWords = PdfWords(lFile);
  // Returns the first word with that text, or an empty word when there is none, which the ASSERT
  // below catches.
  const auto lFind = [&lWords](const QString& pText) {
    const auto lIt = std::find_if(lWords.cbegin(), lWords.cend(),
                                  [&pText](const TPdfWord& pWord) { return pWord.Text == pText; });
    return lIt == lWords.cend() ? TPdfWord() : *lIt;
  };
  const TPdfWord lQuantidade = lFind(QStringLiteral("Quantidade"));
  const TPdfWord lValor = lFind(QStringLiteral("Valor"));
  // The total of the ticket sales: 4 tickets, R$ 29,605.00 (this process's locale is C).
  const TPdfWord lAmount = lFind(QStringLiteral("29,605.00"));
  QStringList lRead;
  for (const TPdfWord& lWord : lWords)
    lRead << lWord.Text;
  ASSERT_FALSE(lQuantidade.Text.isEmpty() || lValor.Text.isEmpty() || lAmount.Text.isEmpty())
      << lRead.join(u' ').toStdString();
  TPdfWord lCount;
  // The count 4 sits on the amount's line; a YMin within one point marks that line, and the last
  // matching word is kept.
  for (const TPdfWord& lWord : lWords)
    if (lWord.Text == QLatin1String("4") && std::abs(lWord.YMin - lAmount.YMin) < 1)
      lCount = lWord;
  ASSERT_FALSE(lCount.Text.isEmpty());
  // Right edges within 1.5 points mean each caption is right-aligned with its column.
  EXPECT_NEAR(lQuantidade.XMax, lCount.XMax, 1.5);
  EXPECT_NEAR(lValor.XMax, lAmount.XMax, 1.5);
}

struct TFormatCase
{
  const char* Name;
  const char* Format;
  // Texts the independent reader finds in the file, formatted as pt_BR.
  QStringList Expected;
};

// gtest prints a parameter through PrintTo, so failures name the case instead of dumping its
// bytes.
void PrintTo(const TFormatCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class FechamentoReportTest : public FechamentoTest, public testing::WithParamInterface<TFormatCase>
{
protected:
  // What the reader finds in the file: pdftotext's text, the xls cells one
  // per line (numbers as Python writes them), the text file itself.
  QString ReadBack(const QString& pFile) const
  {
    // The case's format picks the reader. Any format other than pdf or xls is read as UTF-8 text,
    // and an unreadable file gives an empty string that fails every expectation.
    const QString lFormat = QString::fromLatin1(GetParam().Format);
    if (lFormat == QLatin1String("pdf"))
      return PdfText(pFile);
    if (lFormat == QLatin1String("xls"))
    {
      QStringList lCells;
      for (const QJsonValue lRow : ReadXlsRows(pFile))
        for (const QJsonValue lCell : lRow.toArray())
          lCells << (lCell.isDouble() ? QString::number(lCell.toDouble(), 'f', 2) : lCell.toString());
      return lCells.join(u'\n');
    }
    QFile lText(pFile);
    return lText.open(QIODevice::ReadOnly) ? QString::fromUtf8(lText.readAll()) : QString();
  }
};

// The real vaduserver-cli on a machine in C.UTF-8 writes the figures as pt_BR.
TEST_P(FechamentoReportTest, TheCommandLineWritesTheReportAnIndependentReaderReadsBack)
{
  const QString lFile = FFixture->Database().Folder().FilePath(QStringLiteral("fechamento.") +
                                                               QString::fromLatin1(GetParam().Format));
  QString lErrors;
  // The separate program must exit with 0; its standard error is shown on failure.
  ASSERT_EQ(
      FFixture->RunProgram(QStringLiteral(VADU_CLI_PATH),
                           {QStringLiteral("report"), QStringLiteral("--view"), QStringLiteral("fechamento"),
                            QStringLiteral("--event"), QStringLiteral("1"), QStringLiteral("--format"),
                            QString::fromLatin1(GetParam().Format), QStringLiteral("--out"), lFile},
                           &lErrors),
      0)
      << lErrors.toStdString();
  const QString lText = ReadBack(lFile);
  // The program runs in its own process, where SetClock does not reach, so only its print date is
  // compared with this machine's date. The upload time comes from the database and stays fixed.
  const QStringList lCommon{
      QStringLiteral("Evento: Festa de São João (1)"), QStringLiteral("Período: todas as vendas do evento"),
      QStringLiteral("Impresso em: ") + DateTimeToText(QDateTime::currentDateTime()).left(10),
      QStringLiteral("Movimentos de caixa por tipo"),
      QStringLiteral("Último envio completo: 13/12/2026 23:40:05")};
  for (const QString& lExpected : lCommon + GetParam().Expected)
    EXPECT_TRUE(lText.contains(lExpected)) << lExpected.toStdString() << "\n" << lText.toStdString();
}

// Pdf and Text show pt_BR money such as 'R$ 29.605,00', while Xls stores plain numbers. Each
// instance is named by the case's Name.
INSTANTIATE_TEST_SUITE_P(
    Formats, FechamentoReportTest,
    testing::Values(
        TFormatCase{"Pdf",
                    "pdf",
                    {QStringLiteral("R$ 29.605,00"), QStringLiteral("R$ 28.240,00"),
                     QStringLiteral("Sangria"), QStringLiteral("Portaria Norte"),
                     QStringLiteral("Saldo de caixa por ponto de venda"), QStringLiteral("R$ 150,00")}},
        TFormatCase{"Xls",
                    "xls",
                    {QStringLiteral("Total\n4.00\n29605.00"), QStringLiteral("Sangria\n2.00\n500.00"),
                     QStringLiteral("Pendentes\n2.00"), QStringLiteral("Portaria Norte\n1.00\n150.00")}},
        TFormatCase{"Text",
                    "txt",
                    {QStringLiteral("Total\t4\tR$ 29.605,00"), QStringLiteral("Site\t1\tR$ 28.240,00"),
                     QStringLiteral("Caixas de Equipamentos\t1\t"),
                     QStringLiteral("Portaria Norte\t1\tR$ 150,00")}}),
    [](const testing::TestParamInfo<TFormatCase>& pInfo) { return std::string(pInfo.param.Name); });
} // namespace
