// The uploads of the offline movements of one event: exactly the event's
// offline rows go out in one request, in the body the web system expects, and
// only an accepted list is marked online.
#include "SyncFixture.h"

#include "support/CaseName.h"
#include "support/Failure.h"
#include "sync/ServerReimpressaoBC.h"
#include "sync/Synchronize.h"
#include "sync/UploadFrame.h"
#include "web/WebExceptions.h"

#include <functional>

namespace
{
// Checks each upload kind for event movements against the simulated web system and the local
// database. TUploadCase holds a kind's endpoint, table, column prefix, seed rows, upload call and
// expected JSON body, and TUploadTest seeds one case and runs the same four tests on it: normal,
// 409, 500 and nothing to send. TReprintUploadTest covers the reprint upload, which sends ticket
// reprints and then chip reprints as two requests. TSentColumnsTest runs CheckSentColumns on a
// table's declaration with several column lists and checks which lists it accepts.
struct TUploadCase
{
  const char* Name;
  const char* Path;
  const char* Table;
  const char* Prefix;
  // Rows 1 and 2 offline in event 10, row 3 online in event 10, row 4 offline in event 20.
  QStringList Seed;
  std::function<void(qint64)> Upload;
  const char* Body; // what rows 1 and 2 become, in order
};

void PrintTo(const TUploadCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

const QList<TUploadCase>& UploadCases()
{
  // The expected bodies show the conversions. A stored '2024-01-05 09:03:07' goes as "05\/01\/2024
  // 09:03:07". A check-in of 1 becomes true. A NULL quantity read goes as 0. A NULL historico is
  // left out of the object. Whole values such as 10 have no decimals. The list is static so the
  // reference given to ValuesIn stays valid for every instantiation.
  static const QList<TUploadCase> sCases{
      {"TicketSales",
       "/rest/venda/add",
       "VENDA",
       "VEN",
       {"INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, VEN_TIPO, "
        "VEN_DTHR, "
        "VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES "
        "(1, 1, 100, 10, 'V1', 25.5, 'Inteira', '2024-01-05 09:03:07', 'PDV', 0, 0, NULL)",
        "INSERT INTO VENDA VALUES (2, 2, 100, 10, 'V2', 10, 'Meia', '2024-02-01 00:00:01', 'PDV', 0, 1, "
        "NULL, 2)",
        "INSERT INTO VENDA VALUES (3, 2, 100, 10, 'V3', 10, 'Meia', '2024-02-01 00:00:01', 'PDV', 1, 0, "
        "NULL, 0)",
        "INSERT INTO VENDA VALUES (4, 2, 200, 20, 'V4', 10, 'Meia', '2024-02-01 00:00:01', 'PDV', 0, 0, "
        "NULL, 0)"},
       [](qint64 pEventoId) { UploadVendas(pEventoId); },
       R"([{"eventoId":10,"ingressoId":100,"pontoVendaId":1,"ean":"V1","valor":25.5,"tipo":"Inteira",)"
       R"("dtHr":"05\/01\/2024 09:03:07","checkin":false,"origem":"PDV","qtdeEntrada":0},)"
       R"({"eventoId":10,"ingressoId":100,"pontoVendaId":2,"ean":"V2","valor":10,"tipo":"Meia",)"
       R"("dtHr":"01\/02\/2024 00:00:01","checkin":true,"origem":"PDV","qtdeEntrada":2}])"},
      {"CashMovements",
       "/rest/caixa/add",
       "CAIXA",
       "CAX",
       {"INSERT INTO CAIXA VALUES (1, 1, 10, '2024-01-05 09:03:07', 1, 100, 'Sangria', 0)",
        "INSERT INTO CAIXA VALUES (2, 1, 10, '2024-01-05 10:00:00', 2, 12.34, NULL, 0)",
        "INSERT INTO CAIXA VALUES (3, 1, 10, '2024-01-05 10:00:00', 2, 1, NULL, 1)",
        "INSERT INTO CAIXA VALUES (4, 1, 20, '2024-01-05 10:00:00', 2, 1, NULL, 0)"},
       [](qint64 pEventoId) { UploadCaixas(pEventoId); },
       R"([{"eventoId":10,"pontoVendaId":1,"dtHr":"05\/01\/2024 09:03:07","valor":100,"historico":"Sangria",)"
       R"("tipo":1},{"eventoId":10,"pontoVendaId":1,"dtHr":"05\/01\/2024 10:00:00","valor":12.34,"tipo":2}])"},
      {"ChipSales",
       "/rest/ficha-venda/add",
       "FICHA_VENDA",
       "FVE",
       {"INSERT INTO FICHA_VENDA VALUES (1, 1000, 8.5, '2024-01-05 09:03:07', 'F1', 0, 1, 7, 1)",
        "INSERT INTO FICHA_VENDA VALUES (2, 1000, 0.1, '2024-01-05 09:04:00', 'F2', 0, 0, 7, 1)",
        "INSERT INTO FICHA_VENDA VALUES (3, 1000, 8.5, '2024-01-05 09:05:00', 'F3', 1, 1, 7, 1)",
        "INSERT INTO FICHA_VENDA VALUES (4, 2000, 8.5, '2024-01-05 09:06:00', 'F4', 0, 1, 7, 1)"},
       [](qint64 pEventoId) { UploadFichas(pEventoId); },
       R"([{"eventoId":10,"fichaId":1000,"valor":8.5,"dtHr":"05\/01\/2024 09:03:07","ean":"F1","equipamentoId":7},)"
       R"({"eventoId":10,"fichaId":1000,"valor":0.1,"dtHr":"05\/01\/2024 09:04:00","ean":"F2","equipamentoId":7}])"},
      {"EquipmentCashSessions",
       "/rest/equipamento/caixas/add",
       "EQUIPAMENTO_CAIXA",
       "EQC",
       {"INSERT INTO EQUIPAMENTO_CAIXA VALUES (1, 7, 10, '2024-01-05 08:00:00', '2024-01-05 23:30:00', 0)",
        "INSERT INTO EQUIPAMENTO_CAIXA VALUES (2, 7, 10, '2024-01-06 08:00:00', NULL, 0)",
        "INSERT INTO EQUIPAMENTO_CAIXA VALUES (3, 7, 10, '2024-01-04 08:00:00', NULL, 1)",
        "INSERT INTO EQUIPAMENTO_CAIXA VALUES (4, 7, 20, '2024-01-04 08:00:00', NULL, 0)"},
       [](qint64 pEventoId) { UploadCaixasEquipamentos(pEventoId); },
       // A session still open goes with the zero date-time as its closing time.
       R"([{"eventoId":10,"equipamentoId":7,"dtHrAbertura":"05\/01\/2024 08:00:00",)"
       R"("dtHrFechamento":"05\/01\/2024 23:30:00"},{"eventoId":10,"equipamentoId":7,)"
       R"("dtHrAbertura":"06\/01\/2024 08:00:00","dtHrFechamento":"30\/12\/1899 00:00:00"}])"}};
  return sCases;
}
} // namespace

class TUploadTest : public TSyncTest, public testing::WithParamInterface<TUploadCase>
{
protected:
  // Each instance seeds its own kind's rows after the catalogue; clearing the recorded requests
  // afterwards means the tests count only what the upload sends.
  void SetUp() override
  {
    TSyncTest::SetUp();
    SeedCatalogue();
    for (const QString& lSql : GetParam().Seed)
      Exec(lSql);
    Web().ClearRequests();
  }

  // The online flag of rows 1 to 4.
  TRows Online()
  {
    const TUploadCase& lCase = GetParam();
    // arg fills %1 with the table and %2 with the prefix wherever they appear, so VENDA and VEN
    // give "SELECT VEN_ID, VEN_ONLINE FROM VENDA ORDER BY VEN_ID".
    return Rows(QStringLiteral("SELECT %2_ID, %2_ONLINE FROM %1 ORDER BY %2_ID")
                    .arg(QString::fromLatin1(lCase.Table), QString::fromLatin1(lCase.Prefix)));
  }
};

TEST_P(TUploadTest, SendsTheEventsOfflineRowsOnceAndMarksExactlyThemOnline)
{
  // Event 10 has offline rows 1 and 2, online row 3, and offline row 4 in event 20. One POST
  // carries rows 1 and 2 in id order, and afterwards only row 4 is still offline.
  GetParam().Upload(10);

  const QList<TWebSimRequest> lRequests = Web().Requests();
  ASSERT_EQ(lRequests.size(), 1);
  EXPECT_EQ(lRequests[0].Method, QStringLiteral("POST"));
  EXPECT_EQ(lRequests[0].Path, QString::fromLatin1(GetParam().Path));
  EXPECT_EQ(lRequests[0].Body, QByteArray(GetParam().Body));
  EXPECT_EQ(Online(), Expect({{1, 1}, {2, 1}, {3, 1}, {4, 0}}));
}

TEST_P(TUploadTest, AListAcceptedAsAlreadyKnownIsMarkedOnline)
{
  // A 409 answer counts as acceptance: rows 1 and 2 are marked online exactly as after a success.
  Web().SetResponse(QString::fromLatin1(GetParam().Path), 409, "duplicado");
  GetParam().Upload(10);
  EXPECT_EQ(Online(), Expect({{1, 1}, {2, 1}, {3, 1}, {4, 0}}));
}

TEST_P(TUploadTest, ARejectedListChangesNothing)
{
  Web().SetResponse(QString::fromLatin1(GetParam().Path), 500, "fora do ar");
  // The failure text is the exception class followed by the server's message, and no flag changes.
  EXPECT_EQ(FailureOf([this] { GetParam().Upload(10); }),
            QStringLiteral("EVaduWebInternalError: Erro interno do servidor web! Erro: fora do ar"));
  EXPECT_EQ(Online(), Expect({{1, 0}, {2, 0}, {3, 1}, {4, 0}}));
}

TEST_P(TUploadTest, NothingOfflineSendsNoRequest)
{
  // Event 30 has no rows, and after all rows are set online event 10 has none offline either;
  // neither call may send a request.
  GetParam().Upload(30);
  Exec(QStringLiteral("UPDATE %1 SET %2_ONLINE = 1")
           .arg(QString::fromLatin1(GetParam().Table), QString::fromLatin1(GetParam().Prefix)));
  GetParam().Upload(10);
  EXPECT_TRUE(Web().Requests().isEmpty());
}

// TCaseName names each instance after the case, e.g.
// Movements/TUploadTest.SendsTheEventsOfflineRowsOnceAndMarksExactlyThemOnline/TicketSales.
INSTANTIATE_TEST_SUITE_P(Movements, TUploadTest, testing::ValuesIn(UploadCases()), TCaseName());

class TReprintUploadTest : public TSyncTest
{
protected:
  void SetUp() override
  {
    TSyncTest::SetUp();
    SeedCatalogue();
    // Ticket reprints of ingresso 100 and 200, and chip reprints of ficha 1000 (row 2 already
    // online) and 2000. The results below show only the 100 and 1000 rows are sent for event 10.
    Exec("INSERT INTO INGRESSO_REIMPRESSAO VALUES (1, 100, 1, 0, '2024-01-05 09:03:07')");
    Exec("INSERT INTO INGRESSO_REIMPRESSAO VALUES (2, 200, 1, 0, '2024-01-05 09:03:07')");
    Exec("INSERT INTO FICHA_REIMPRESSAO VALUES (1, 1000, 7, 0, '2024-01-05 10:00:00')");
    Exec("INSERT INTO FICHA_REIMPRESSAO VALUES (2, 1000, 7, 1, '2024-01-05 10:00:00')");
    Exec("INSERT INTO FICHA_REIMPRESSAO VALUES (3, 2000, 7, 0, '2024-01-05 10:00:00')");
  }
};

TEST_F(TReprintUploadTest, TicketReprintsThenChipReprintsEachInOneRequest)
{
  // Ticket reprints go first and chip reprints second, one request each. Only the offline rows of
  // event 10 are sent and marked, so row 1 of each table goes online and the other rows keep their
  // flags.
  UploadReimpressoes(10);

  const QList<TWebSimRequest> lRequests = Web().Requests();
  ASSERT_EQ(lRequests.size(), 2);
  EXPECT_EQ(lRequests[0].Path, QStringLiteral("/rest/ingresso-reimpressao"));
  EXPECT_EQ(lRequests[0].Body,
            QByteArray(R"([{"ingressoId":100,"pontoVendaId":1,"dataHora":"05\/01\/2024 09:03:07"}])"));
  EXPECT_EQ(lRequests[1].Path, QStringLiteral("/rest/ficha-reimpressao"));
  EXPECT_EQ(lRequests[1].Body,
            QByteArray(R"([{"fichaId":1000,"equipamentoId":7,"dataHora":"05\/01\/2024 10:00:00"}])"));
  EXPECT_EQ(Rows("SELECT IRE_ID, IRE_ONLINE FROM INGRESSO_REIMPRESSAO ORDER BY IRE_ID"),
            Expect({{1, 1}, {2, 0}}));
  EXPECT_EQ(Rows("SELECT FRE_ID, FRE_ONLINE FROM FICHA_REIMPRESSAO ORDER BY FRE_ID"),
            Expect({{1, 1}, {2, 1}, {3, 0}}));
}

TEST_F(TReprintUploadTest, RejectedChipReprintsKeepTheAcceptedTicketReprintsOnline)
{
  // The chip reprint request fails with 404. The failure is raised as the component's exception,
  // and the ticket reprints accepted in the first request stay online.
  Web().SetResponse(QStringLiteral("/rest/ficha-reimpressao"), 404);
  EXPECT_EQ(FailureOf([] { UploadReimpressoes(10); }),
            QStringLiteral("EServerReimpressaoBCException: Recurso não foi localizado!"));
  EXPECT_EQ(Rows("SELECT IRE_ID, IRE_ONLINE FROM INGRESSO_REIMPRESSAO ORDER BY IRE_ID"),
            Expect({{1, 1}, {2, 0}}));
  EXPECT_EQ(Rows("SELECT FRE_ID, FRE_ONLINE FROM FICHA_REIMPRESSAO ORDER BY FRE_ID"),
            Expect({{1, 0}, {2, 1}, {3, 0}}));
}

TEST_F(TReprintUploadTest, AMissingEventIsRaisedAsTheComponentsFailure)
{
  // Event id 0 fails at once with the component's exception, before any request is made.
  EXPECT_THROW(UploadReimpressoes(0), EServerReimpressaoBCException);
  EXPECT_TRUE(Web().Requests().isEmpty());
}

namespace
{
// One column list for CheckSentColumns on a table's declaration; Accepted tells whether the check
// must pass.
struct TSentColumnsCase
{
  const char* Name;
  const char* Table;
  QStringList Fields;
  bool Accepted;
};

void PrintTo(const TSentColumnsCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

// Unlike the other suites it does not derive from TSyncTest, so no database or web simulator is
// set up for these checks.
class TSentColumnsTest : public testing::TestWithParam<TSentColumnsCase>
{
};
} // namespace

// An upload kind sends exactly the columns of its table that the table's
// declaration sends (the ones the change capture watches and the marking
// compares), in any order, plus any columns of joined tables.
TEST_P(TSentColumnsTest, AKindSendsExactlyTheDeclaredColumns)
{
  const TSentColumnsCase& lCase = GetParam();
  const QString lFailure =
      FailureOf([&] { CheckSentColumns(MovementTable(QString::fromLatin1(lCase.Table)), lCase.Fields); });
  // An accepted list leaves no failure; a rejected one fails with the base component's exception
  // naming the table.
  if (lCase.Accepted)
    EXPECT_EQ(lFailure, QString());
  else
    EXPECT_TRUE(lFailure.startsWith(
        QStringLiteral("EServerBaseBCException: As colunas enviadas de %1 (").arg(lCase.Table)))
        << qPrintable(lFailure);
}

// A joined table's column (FIC_EVE_ID) and a different order are accepted. A list lacking one of
// CAIXA's declared columns is rejected, and so is one with the local column FVE_EQC_ID.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TSentColumnsTest,
    testing::Values(
        TSentColumnsCase{"ChipSalesWithTheJoinedEvent",
                         "FICHA_VENDA",
                         {"FIC_EVE_ID", "FVE_FIC_ID", "FVE_VALOR", "FVE_DTHR", "FVE_EAN", "FVE_EQP_ID"},
                         true},
        TSentColumnsCase{"CashSessionsInAnotherOrder",
                         "EQUIPAMENTO_CAIXA",
                         {"EQC_DTHR_FECHAMENTO", "EQC_DTHR_ABERTURA", "EQC_EQP_ID", "EQC_EVE_ID"},
                         true},
        TSentColumnsCase{"CashMovementsWithoutADeclaredColumn",
                         "CAIXA",
                         {"CAX_EVE_ID", "CAX_POV_ID", "CAX_VALOR", "CAX_TIPO", "CAX_DTHR"},
                         false},
        TSentColumnsCase{"ChipSalesWithALocalColumn",
                         "FICHA_VENDA",
                         {"FVE_FIC_ID", "FVE_VALOR", "FVE_DTHR", "FVE_EAN", "FVE_EQP_ID", "FVE_EQC_ID"},
                         false}),
    TCaseName());
