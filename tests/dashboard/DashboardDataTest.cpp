/*
 * Checks the server dashboard controller against a temporary database that the fixture seeds.
 * SetUp skips the test when no database is available. Otherwise it stores four ticket sales, three
 * cash sessions and four chip sales, and each test reads them through TServerDashboardCTR, usually
 * after Filtrar sets a period. At, Column and Cell turn day-first text into date-times and pull
 * one column or cell out of a TDashboardDataSet by field name. Two parameterized suites cover
 * which cash sessions fall in a period, and which event and night FindEventoNoite and
 * PeriodoEstaNoite pick for a moment.
 */
#include "DashboardFixture.h"

#include "common/Conversions.h"
#include "dashboard/EventoNoite.h"
#include "dashboard/ServerDashboardCTR.h"
#include "db/ServerDatabase.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace
{
// Parses the day-first text used throughout, such as "31/12/2024 00:00:00", so that expected
// bounds read the same as the seed data.
QDateTime At(const char* pText)
{
  return TextToDateTime(QString::fromLatin1(pText));
}

// Looks up the field index once, then reads every row as a 64-bit integer, so money fields compare
// as whole cents. A data set with no rows gives an empty vector, which is what BeforeAnySession
// expects.
std::vector<qint64> Column(TDashboardDataSet& pDataSet, const char* pField)
{
  std::vector<qint64> lValues;
  const int lColumn = pDataSet.FieldIndex(QString::fromLatin1(pField));
  for (int lRow = 0; lRow < pDataSet.RowCount(); ++lRow)
    lValues.push_back(pDataSet.Value(lRow, lColumn).toLongLong());
  return lValues;
}

// Returns the raw QVariant so a test can tell a null cell apart from an empty string.
QVariant Cell(TDashboardDataSet& pDataSet, int pRow, const char* pField)
{
  return pDataSet.Value(pRow, pDataSet.FieldIndex(QString::fromLatin1(pField)));
}

class DashboardDataTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // GTEST_SKIP inside SetUp stops the test body from running, and FFixture then stays null.
    if (!TTempDatabase::IsAvailable())
      GTEST_SKIP() << "no Firebird server named for this suite";
    FFixture = std::make_unique<TDashboardFixture>();
    // Amounts are given in currency units and come back in cents, so 120.50 reads as 12050. The
    // trailing arguments give sale 1 a read count of 2 and sale 3 a null read count, as the ticket
    // test expects.
    FFixture->AddVenda(1, 1, 100, 120.50, QStringLiteral("10/05/2024 20:00:00"), 1, 2);
    FFixture->AddVenda(2, 1, 101, 1234.50, QStringLiteral("10/05/2024 21:15:30"));
    FFixture->AddVenda(3, 1, 100, 0.10, QStringLiteral("11/05/2024 09:03:07"), 0, QVariant());
    // Sale 4 falls inside every test period, yet the tests expect it hidden from the ticket list.
    FFixture->AddVenda(4, 2, 200, 30, QStringLiteral("10/05/2024 22:00:00"));
    // Session 1 closes at 23:00, while sessions 2 and 3 get no closing text and count as still
    // open. Equipment 7 and 8 are the two EQP_ID values listed at start.
    FFixture->AddCaixa(1, 7, 1, QStringLiteral("10/05/2024 18:00:00"), QStringLiteral("10/05/2024 23:00:00"));
    FFixture->AddCaixa(2, 7, 1, QStringLiteral("11/05/2024 18:00:00"), QString());
    FFixture->AddCaixa(3, 8, 1, QStringLiteral("12/05/2024 18:00:00"), QString());
    // Chip sales 1 and 2 are on session 1 and sum to 5 + 0.20 = 520 cents. Chip sales 3 and 4 are
    // on session 2 and sum to 5 + 7 = 1200 cents in the Caixas list, even though sale 4 stays out
    // of Fichas.
    FFixture->AddFichaVenda(1, 50, 7, 1, 5, QStringLiteral("10/05/2024 19:00:00"));
    FFixture->AddFichaVenda(2, 50, 7, 1, 0.20, QStringLiteral("10/05/2024 19:30:00"));
    FFixture->AddFichaVenda(3, 50, 7, 2, 5, QStringLiteral("11/05/2024 19:00:00"));
    FFixture->AddFichaVenda(4, 60, 7, 2, 7, QStringLiteral("11/05/2024 19:10:00"));
  }

  std::unique_ptr<TDashboardFixture> FFixture;
};

TEST_F(DashboardDataTest, StartsWithAnEmptyPeriodAndTheEquipmentOpen)
{
  TServerDashboardCTR lCTR;
  EXPECT_TRUE(lCTR.Ingressos().Active());
  EXPECT_TRUE(lCTR.Ingressos().IsEmpty());
  EXPECT_TRUE(lCTR.Fichas().IsEmpty());
  // The initial period starts at this first second, so only a sale stamped exactly then shows
  // before any Filtrar call.
  EXPECT_EQ(lCTR.Ingressos().Param(QStringLiteral("INICIAL")).toDateTime(), At("01/01/1900 00:00:00"));
  // Every piece of equipment, excluded ones too; the cash sessions follow the
  // period, so none yet.
  EXPECT_EQ(Column(lCTR.Equipamentos(), "EQP_ID"), (std::vector<qint64>{7, 8}));
  EXPECT_TRUE(lCTR.Caixas().Active());
  EXPECT_TRUE(lCTR.Caixas().IsEmpty());
}

// The cash sessions of a period are those open at some moment of it (a
// session still open counts until it closes), each with its chip sales of the
// period.
struct TCaixasCase
{
  const char* Name;
  const char* Inicial;
  const char* Final;
  // Expected EQC_ID values, in the order the Caixas list returns them.
  std::vector<qint64> Sessions;
  // Expected FVE_VALOR sums in cents, one for each session listed in Sessions.
  std::vector<qint64> Cents;
};

// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const TCaixasCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class CaixasPeriodTest : public DashboardDataTest, public testing::WithParamInterface<TCaixasCase>
{
};

TEST_P(CaixasPeriodTest, ListsTheSessionsOpenInThePeriodWithItsSales)
{
  TServerDashboardCTR lCTR;
  lCTR.Filtrar(At(GetParam().Inicial), At(GetParam().Final));
  EXPECT_EQ(Column(lCTR.Caixas(), "EQC_ID"), GetParam().Sessions);
  EXPECT_EQ(Column(lCTR.Caixas(), "FVE_VALOR"), GetParam().Cents);
}

// FirstNight keeps only session 1, because session 2 opens 11/05 18:00, and it sums 500 + 20.
// PartOfASession covers only chip sale 2 at 19:30, which gives 20. A period starting exactly at
// session 1's close still lists it, with 0.
INSTANTIATE_TEST_SUITE_P(
    Periods, CaixasPeriodTest,
    testing::Values(
        TCaixasCase{"FirstNight", "10/05/2024 06:00:00", "11/05/2024 05:59:59", {1}, {520}},
        TCaixasCase{"StartsAsTheFirstCloses", "10/05/2024 23:00:00", "11/05/2024 17:59:59", {1}, {0}},
        TCaixasCase{"PartOfASession", "10/05/2024 19:15:00", "10/05/2024 19:45:00", {1}, {20}},
        TCaixasCase{
            "SecondNightTheOpenSessionsToo", "12/05/2024 06:00:00", "13/05/2024 05:59:59", {2, 3}, {0, 0}},
        TCaixasCase{"BeforeAnySession", "01/05/2024 00:00:00", "10/05/2024 17:59:59", {}, {}}),
    [](const testing::TestParamInfo<TCaixasCase>& pInfo) { return std::string(pInfo.param.Name); });

TEST_F(DashboardDataTest, OnlyASaleOfTheVeryFirstSecondShowsAtStart)
{
  // Stamped at the controller's initial start, so it is the one sale inside the default period.
  FFixture->AddVenda(9, 1, 100, 1, QStringLiteral("01/01/1900 00:00:00"));
  TServerDashboardCTR lCTR;
  EXPECT_EQ(Column(lCTR.Ingressos(), "VEN_ID"), (std::vector<qint64>{9}));
}

TEST_F(DashboardDataTest, BothEndsOfThePeriodAreIncludedAndExcludedEventsHidden)
{
  TServerDashboardCTR lCTR;
  // Sale 1 at 20:00:00 and sale 3 at 09:03:07 sit exactly on the bounds, which proves both ends
  // are inclusive.
  lCTR.Filtrar(At("10/05/2024 20:00:00"), At("11/05/2024 09:03:07"));
  // Sale 4 lies inside the period but belongs to an excluded event.
  EXPECT_EQ(Column(lCTR.Ingressos(), "VEN_ID"), (std::vector<qint64>{1, 2, 3}));
  // Moving each bound in by one second drops sales 1 and 3 and leaves only sale 2.
  lCTR.Filtrar(At("10/05/2024 20:00:01"), At("11/05/2024 09:03:06"));
  EXPECT_EQ(Column(lCTR.Ingressos(), "VEN_ID"), (std::vector<qint64>{2}));
}

TEST_F(DashboardDataTest, AStartAfterTheEndFindsNothing)
{
  TServerDashboardCTR lCTR;
  // The bounds are reversed, and the controller is expected to find nothing rather than swap them.
  lCTR.Filtrar(At("31/12/2024 00:00:00"), At("01/01/2024 00:00:00"));
  EXPECT_TRUE(lCTR.Ingressos().IsEmpty());
  EXPECT_TRUE(lCTR.Fichas().IsEmpty());
}

TEST_F(DashboardDataTest, TicketSalesCarryTheirTextsAndExactAmounts)
{
  TServerDashboardCTR lCTR;
  lCTR.Filtrar(At("01/05/2024 00:00:00"), At("31/05/2024 23:59:59"));
  TDashboardDataSet& lIngressos = lCTR.Ingressos();
  // Three rows because sale 4 is hidden, in the order sales 1, 2, 3.
  ASSERT_EQ(lIngressos.RowCount(), 3);
  EXPECT_EQ(Cell(lIngressos, 0, "EVE_NOME").toString(), QStringLiteral("Festa de São João"));
  EXPECT_EQ(Cell(lIngressos, 0, "EVE_CIDADE").toString(), QStringLiteral("Belém"));
  EXPECT_EQ(Cell(lIngressos, 0, "POV_DESCRICAO").toString(), QStringLiteral("Bilheteria Única"));
  EXPECT_EQ(Cell(lIngressos, 0, "ING_PASSAPORTE").toString(), QStringLiteral("Não"));
  EXPECT_EQ(Cell(lIngressos, 1, "ING_PASSAPORTE").toString(), QStringLiteral("Sim"));
  EXPECT_EQ(Cell(lIngressos, 0, "VEN_CHECKIN").toString(), QStringLiteral("Concluído"));
  EXPECT_EQ(Cell(lIngressos, 1, "VEN_CHECKIN").toString(), QStringLiteral("Pendente"));
  // 120.50, 1234.50 and 0.10 become 12050, 123450 and 10 cents with no rounding drift.
  EXPECT_EQ(Column(lIngressos, "VEN_VALOR"), (std::vector<qint64>{12050, 123450, 10}));
  EXPECT_EQ(Column(lIngressos, "VEN_QTDE_ING"), (std::vector<qint64>{1, 1, 1}));
  EXPECT_EQ(Cell(lIngressos, 0, "VEN_QTDE_LIDA").toLongLong(), 2);
  // Sale 3 was seeded with an empty QVariant, and the null must survive into the data set.
  EXPECT_TRUE(Cell(lIngressos, 2, "VEN_QTDE_LIDA").isNull());
  EXPECT_EQ(Cell(lIngressos, 1, "VEN_DTHR").toDateTime(), At("10/05/2024 21:15:30"));
}

TEST_F(DashboardDataTest, ChipSalesCarryTheSessionTextAlsoForAnOpenSession)
{
  TServerDashboardCTR lCTR;
  lCTR.Filtrar(At("01/05/2024 00:00:00"), At("31/05/2024 23:59:59"));
  TDashboardDataSet& lFichas = lCTR.Fichas();
  // Chip 60 belongs to the excluded event.
  EXPECT_EQ(Column(lFichas, "FVE_ID"), (std::vector<qint64>{1, 2, 3}));
  // The opening and closing texts are joined by " até ". An open session leaves the part after it
  // empty.
  EXPECT_EQ(Cell(lFichas, 0, "EQC_ABERTURA_FECHAMENTO").toString(),
            QStringLiteral("10/05/2024 18:00:00 até 10/05/2024 23:00:00"));
  EXPECT_EQ(Cell(lFichas, 2, "EQC_ABERTURA_FECHAMENTO").toString(),
            QStringLiteral("11/05/2024 18:00:00 até "));
  EXPECT_EQ(Cell(lFichas, 0, "FIC_DESCRICAO").toString(), QStringLiteral("Água"));
  EXPECT_EQ(Cell(lFichas, 0, "EQP_DESCRICAO").toString(), QStringLiteral("Bar do Lago"));
  EXPECT_EQ(Column(lFichas, "FVE_VALOR"), (std::vector<qint64>{500, 20, 500}));
  EXPECT_EQ(Column(lFichas, "FVE_QTDE"), (std::vector<qint64>{1, 1, 1}));
}

TEST_F(DashboardDataTest, SalesWhoseCatalogueRowsAreMissingStayWithEmptyTexts)
{
  // Point of sale 99 and ticket kind 999 are not stored here; the sale still
  // belongs to an event that is not excluded.
  FFixture->Execute(
      QStringLiteral("INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
                     "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES "
                     "(5, 99, 999, 1, 'EAN5', 50, 'Normal', :DTHR, 'Bilheteria', 0, 1, 1)"),
      {{"DTHR", At("12/05/2024 10:00:00")}});
  // Sale 6 matches sale 5 except for event 2, so the check that only sale 5 shows covers the
  // exclusion here too.
  FFixture->Execute(
      QStringLiteral("INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
                     "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES "
                     "(6, 99, 999, 2, 'EAN6', 50, 'Normal', :DTHR, 'Bilheteria', 0, 1, 1)"),
      {{"DTHR", At("12/05/2024 10:00:00")}});
  // No equipment nor cash session; no chip (its cash session names the event).
  FFixture->AddFichaVenda(5, 50, 99, 99, 1.5, QStringLiteral("12/05/2024 19:00:00"));
  // Chip 999 is not stored, but session 1 names the event, so this sale shows with the event name
  // and empty chip texts.
  FFixture->AddFichaVenda(6, 999, 7, 1, 2.5, QStringLiteral("12/05/2024 19:30:00"));
  FFixture->AddFichaVenda(7, 999, 99, 99, 3.5, QStringLiteral("12/05/2024 19:40:00"));
  TServerDashboardCTR lCTR;
  lCTR.Filtrar(At("12/05/2024 00:00:00"), At("12/05/2024 23:59:59"));

  TDashboardDataSet& lIngressos = lCTR.Ingressos();
  ASSERT_EQ(Column(lIngressos, "VEN_ID"), (std::vector<qint64>{5}));
  // Each catalogue text of a missing row comes back as an empty string, while ING_VIAS stays null.
  for (const char* lField : {"POV_DESCRICAO", "POV_SITUACAO", "ING_DESCRICAO", "ING_TIPO", "ING_PASSAPORTE"})
    EXPECT_EQ(Cell(lIngressos, 0, lField).toString(), QString()) << lField;
  EXPECT_TRUE(Cell(lIngressos, 0, "ING_VIAS").isNull());
  EXPECT_EQ(Cell(lIngressos, 0, "EVE_NOME").toString(), QStringLiteral("Festa de São João"));
  EXPECT_EQ(Cell(lIngressos, 0, "VEN_CHECKIN").toString(), QStringLiteral("Concluído"));
  EXPECT_EQ(Column(lIngressos, "VEN_VALOR"), (std::vector<qint64>{5000}));

  // Sale 7 has neither chip nor cash session: nothing tells its event.
  TDashboardDataSet& lFichas = lCTR.Fichas();
  ASSERT_EQ(Column(lFichas, "FVE_ID"), (std::vector<qint64>{5, 6}));
  for (const char* lField : {"EQP_NOME", "EQP_DESCRICAO", "EQP_CAIXA_SITUACAO"})
    EXPECT_EQ(Cell(lFichas, 0, lField).toString(), QString()) << lField;
  EXPECT_TRUE(Cell(lFichas, 0, "EQC_DTHR_ABERTURA").isNull());
  // With no session row, both sides of the joined text are empty, which leaves only the separator.
  EXPECT_EQ(Cell(lFichas, 0, "EQC_ABERTURA_FECHAMENTO").toString(), QStringLiteral(" até "));
  EXPECT_EQ(Cell(lFichas, 0, "FIC_DESCRICAO").toString(), QStringLiteral("Água"));
  EXPECT_EQ(Cell(lFichas, 1, "FIC_DESCRICAO").toString(), QString());
  EXPECT_TRUE(Cell(lFichas, 1, "FIC_NUMERO").isNull());
  EXPECT_EQ(Cell(lFichas, 1, "EVE_NOME").toString(), QStringLiteral("Festa de São João"));
  // 1.5 and 2.5 come back as 150 and 250 cents.
  EXPECT_EQ(Column(lFichas, "FVE_VALOR"), (std::vector<qint64>{150, 250}));
}

TEST_F(DashboardDataTest, CashSessionsSumTheirChipSalesAndASessionWithoutSalesShowsZero)
{
  TServerDashboardCTR lCTR;
  lCTR.Filtrar(At("01/05/2024 00:00:00"), At("31/05/2024 23:59:59"));
  // Session 3 has no chip sales and must show 0 rather than null, as the next check makes
  // explicit.
  EXPECT_EQ(Column(lCTR.Caixas(), "FVE_VALOR"), (std::vector<qint64>{520, 1200, 0}));
  EXPECT_FALSE(Cell(lCTR.Caixas(), 2, "FVE_VALOR").isNull());
  // Rows follow equipment 7 then 8, so the courtesy and status texts are checked for each.
  EXPECT_EQ(Cell(lCTR.Equipamentos(), 0, "EQP_CORTESIA").toString(), QStringLiteral("Sim"));
  EXPECT_EQ(Cell(lCTR.Equipamentos(), 1, "EQP_CORTESIA").toString(), QStringLiteral("Não"));
  EXPECT_EQ(Cell(lCTR.Equipamentos(), 1, "EQP_CAIXA_SITUACAO").toString(), QStringLiteral("Disponível"));
}

// Tonight's event: a festival of two nights (event 1), an older one-night
// event, a short pre-party that started after the festival, and an excluded
// event that would otherwise be under way.
struct TNoiteCase
{
  const char* Name;
  const char* Agora;
  qint64 Evento;
  const char* EstaNoiteInicio;
  const char* EstaNoiteFim;
};

void PrintTo(const TNoiteCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class EventoNoiteTest : public DashboardDataTest, public testing::WithParamInterface<TNoiteCase>
{
};

TEST_P(EventoNoiteTest, FindsTheEventUnderWayOrTheLatestStartedAndItsNight)
{
  // Event 1 spans two nights. Event 2's period lies within event 1's, but event 2 is expected
  // never to be chosen.
  FFixture->SetEventoPeriodo(1, QStringLiteral("10/05/2024 20:00:00"), QStringLiteral("12/05/2024 04:00:00"));
  FFixture->SetEventoPeriodo(2, QStringLiteral("11/05/2024 01:30:00"), QStringLiteral("11/05/2024 05:00:00"));
  // One statement is reused with bound values for events 3 to 5. Event 5 never gets a period, so
  // it can never be picked.
  const QString lEvento = QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) "
                                         "VALUES (:ID, :NOME, 'Aberto', 0)");
  FFixture->Execute(lEvento, {{"ID", 3}, {"NOME", QStringLiteral("Festa de Inverno")}});
  FFixture->SetEventoPeriodo(3, QStringLiteral("01/04/2024 20:00:00"), QStringLiteral("02/04/2024 04:00:00"));
  FFixture->Execute(lEvento, {{"ID", 4}, {"NOME", QStringLiteral("Pré-festa")}});
  FFixture->SetEventoPeriodo(4, QStringLiteral("11/05/2024 00:00:00"), QStringLiteral("11/05/2024 01:00:00"));
  FFixture->Execute(lEvento, {{"ID", 5}, {"NOME", QStringLiteral("Sem data")}});

  // FindEventoNoite returns an empty optional when no event fits. The cases here expect one every
  // time.
  const std::optional<TEventoNoite> lNoite = FindEventoNoite(ServerConnection(), At(GetParam().Agora));
  ASSERT_TRUE(lNoite.has_value());
  EXPECT_EQ(lNoite->Id, GetParam().Evento);
  // The night runs from the event's start time that evening until 05:59:59 the next morning. At
  // 11/05 02:00, for example, that gives 10/05 20:00:00 to 11/05 05:59:59.
  const TDashboardPeriod lEstaNoite = PeriodoEstaNoite(*lNoite, At(GetParam().Agora));
  EXPECT_EQ(DateTimeToText(lEstaNoite.Inicial), QString::fromLatin1(GetParam().EstaNoiteInicio));
  EXPECT_EQ(DateTimeToText(lEstaNoite.Final), QString::fromLatin1(GetParam().EstaNoiteFim));
}

// Once all events have ended, the latest started one wins, which is event 4 from 11/05 00:00.
// Before any event has started, the next one wins, which is event 3 in April. An afternoon between
// nights points to the coming night.
INSTANTIATE_TEST_SUITE_P(Moments, EventoNoiteTest,
                         testing::Values(TNoiteCase{"FirstNightAfterMidnight", "11/05/2024 02:00:00", 1,
                                                    "10/05/2024 20:00:00", "11/05/2024 05:59:59"},
                                         TNoiteCase{"AfternoonBeforeTheSecondNight", "11/05/2024 15:00:00", 1,
                                                    "11/05/2024 20:00:00", "12/05/2024 05:59:59"},
                                         TNoiteCase{"SecondNight", "12/05/2024 01:00:00", 1,
                                                    "11/05/2024 20:00:00", "12/05/2024 05:59:59"},
                                         TNoiteCase{"AfterAllEndedTheLatestStarted", "20/05/2024 12:00:00", 4,
                                                    "11/05/2024 00:00:00", "11/05/2024 05:59:59"},
                                         TNoiteCase{"NoneStartedTheNext", "01/03/2024 12:00:00", 3,
                                                    "01/04/2024 20:00:00", "02/04/2024 05:59:59"}),
                         [](const testing::TestParamInfo<TNoiteCase>& pInfo) {
                           return std::string(pInfo.param.Name);
                         });

TEST_F(DashboardDataTest, WithoutADatedEventThereIsNoEventOfTonight)
{
  // The base seed gives no event a period, so no event can qualify.
  EXPECT_FALSE(FindEventoNoite(ServerConnection(), At("11/05/2024 02:00:00")).has_value());
}

TEST_F(DashboardDataTest, FiltrarResetsEachListOnce)
{
  TServerDashboardCTR lCTR;
  // Watches the after-reset signal of one list and the before-reset signal of another, so both
  // halves of the reset are counted.
  QSignalSpy lIngressosReset(&lCTR.Ingressos(), &TDashboardDataSet::Changed);
  QSignalSpy lFichasAbout(&lCTR.Fichas(), &TDashboardDataSet::AboutToChange);
  lCTR.Filtrar(At("01/05/2024 00:00:00"), At("31/05/2024 23:59:59"));
  EXPECT_EQ(lIngressosReset.count(), 1);
  EXPECT_EQ(lFichasAbout.count(), 1);
  // Filtrar must leave the controls enabled once the reset ends.
  EXPECT_FALSE(lCTR.Ingressos().ControlsDisabled());
}
} // namespace
