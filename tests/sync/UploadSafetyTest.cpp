// Uploads that cannot lose a movement: rows the equipment changed while the
// upload was on its way stay offline, long lists go in parts, a cancel or a
// failure keeps what was accepted, and nothing counts as accepted that the web
// system never answered for.
#include "SyncFixture.h"

#include "common/Progress.h"
#include "config/WebConfig.h"
#include "support/CaseName.h"
#include "support/Failure.h"
#include "sync/BaseBC.h"
#include "sync/Synchronize.h"
#include "web/WebExceptions.h"

#include <functional>

namespace
{
// Checks that the upload functions mark a row online only when the web system accepted the list
// that carried it. A progress step handler lets a test act at a chosen report: change a row after
// it was read, switch the simulated answer to a failure between parts, or cancel. The part size
// comes from the properties file, so SetBatchSize appends the setting and frees the config
// instance before the upload. Two parameterised suites cover each kind of row changed during an
// upload and each answer that does not count as acceptance, including a status 200 carrying an
// HTML page.
const QString CVendaPath = QStringLiteral("/rest/venda/add");

} // namespace

class TUploadSafetyTest : public TSyncTest
{
protected:
  void SetUp() override
  {
    // The base SetUp runs first so the database and the web simulator exist before the catalogue
    // is seeded.
    TSyncTest::SetUp();
    SeedCatalogue();
  }

  void InsertVendas(int pCount, int pIngresso = 100)
  {
    // Rows get ids 1 to pCount with EAN V<id>, all in event 10 and offline; for example
    // InsertVendas(5) gives V1 to V5, and pIngresso lets a test point them at a ticket kind that
    // is not stored.
    for (int lId = 1; lId <= pCount; ++lId)
      Exec(QStringLiteral("INSERT INTO VENDA VALUES (%1, 1, %2, 10, 'V%1', 10, 'Meia', "
                          "'2024-02-01 00:00:01', 'PDV', 0, 0, NULL, 0)")
               .arg(lId)
               .arg(pIngresso));
  }

  void SetBatchSize(int pSize)
  {
    // The setting is appended as a new line to the existing file, and the config instance is freed
    // after the write so that one built afterwards reads the new part size.
    QByteArray lProperties = Folder().ReadFile(QStringLiteral("VaduWeb.properties"));
    lProperties += "Web.UploadBatchSize=" + QByteArray::number(pSize) + "\r\n";
    Folder().WriteFile(QStringLiteral("VaduWeb.properties"), lProperties);
    TWebConfig::FreeInstance();
  }

  // The (id, online) pairs in id order, compared against Expect lists such as {{1, 1}, {2, 0}}.
  TRows VendaOnline() { return Rows(QStringLiteral("SELECT VEN_ID, VEN_ONLINE FROM VENDA ORDER BY VEN_ID")); }

  // A progress whose handler runs pOnStep at the report "pDone de n": the
  // moment after the rows were read and before the list goes out.
  static void OnStep(TProgress& pProgress, qint64 pDone, std::function<void()> pOnStep)
  {
    // Every other report is ignored. With part size 2 and 5 rows the reports are 0, 2, 4, so pDone
    // 2 fires after the first part was accepted and before the second goes out.
    pProgress.SetStepHandler([pDone, pOnStep](const QString&, qint64 pAt, qint64) {
      if (pAt == pDone)
        pOnStep();
    });
  }
};

// One row kind whose sent columns can change while an upload is under way; Upload takes the event
// id and an optional progress.
struct TChangeCase
{
  const char* Name;
  std::function<void(qint64, const TProgress*)> Upload;
  QStringList Seed; // rows 1 and 2 offline
  QString Change;   // what the equipment writes into row 1 meanwhile
  QString Online;   // SELECT id, online ... ORDER BY id
};

// gtest prints the case by name only, so a failure shows e.g. ticket_checked_in rather than the
// lambda and SQL.
void PrintTo(const TChangeCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class TChangedMeanwhile : public TUploadSafetyTest, public testing::WithParamInterface<TChangeCase>
{
};

TEST_P(TChangedMeanwhile, StaysOfflineForTheNextUpload)
{
  // Row 1 is changed at report 0, after the rows were read, so what went out for it no longer
  // matches the table; only row 2 may be marked online.
  for (const QString& lSql : GetParam().Seed)
    Exec(lSql);
  TProgress lProgress;
  OnStep(lProgress, 0, [this] { Exec(GetParam().Change); });
  GetParam().Upload(10, &lProgress);
  EXPECT_EQ(Rows(GetParam().Online), Expect({{1, 0}, {2, 1}}));

  Web().ClearRequests();
  // The second upload has no progress, so nothing changes row 1 again; it is the only offline row,
  // goes in a single request, and is now marked online.
  GetParam().Upload(10, nullptr);
  ASSERT_EQ(Web().Requests().size(), 1);
  EXPECT_EQ(Rows(GetParam().Online), Expect({{1, 1}, {2, 1}}));
}

// Each case changes one sent column of row 1: the check-in flag, the quantity read, the closing
// time of a session, and an amount moved by only 0.01.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TChangedMeanwhile,
    testing::Values(
        TChangeCase{
            "ticket_checked_in",
            [](qint64 pId, const TProgress* pProgress) { UploadVendas(pId, pProgress); },
            {"INSERT INTO VENDA VALUES (1, 1, 100, 10, 'V1', 10, 'Meia', '2024-02-01 00:00:01', 'PDV', 0, "
             "0, NULL, 0)",
             "INSERT INTO VENDA VALUES (2, 1, 100, 10, 'V2', 10, 'Meia', '2024-02-01 00:00:01', 'PDV', 0, "
             "0, NULL, 0)"},
            "UPDATE VENDA SET VEN_CHECKIN = 1 WHERE VEN_ID = 1",
            "SELECT VEN_ID, VEN_ONLINE FROM VENDA ORDER BY VEN_ID"},
        TChangeCase{
            "ticket_quantity_read",
            [](qint64 pId, const TProgress* pProgress) { UploadVendas(pId, pProgress); },
            {"INSERT INTO VENDA VALUES (1, 1, 100, 10, 'V1', 10, 'Meia', '2024-02-01 00:00:01', 'PDV', 0, "
             "1, NULL, 1)",
             "INSERT INTO VENDA VALUES (2, 1, 100, 10, 'V2', 10, 'Meia', '2024-02-01 00:00:01', 'PDV', 0, "
             "0, NULL, 0)"},
            "UPDATE VENDA SET VEN_QTDE_LIDA = 2 WHERE VEN_ID = 1",
            "SELECT VEN_ID, VEN_ONLINE FROM VENDA ORDER BY VEN_ID"},
        TChangeCase{
            "cash_session_closed",
            [](qint64 pId, const TProgress* pProgress) { UploadCaixasEquipamentos(pId, pProgress); },
            {"INSERT INTO EQUIPAMENTO_CAIXA VALUES (1, 7, 10, '2024-01-06 08:00:00', NULL, 0)",
             "INSERT INTO EQUIPAMENTO_CAIXA VALUES (2, 7, 10, '2024-01-05 08:00:00', "
             "'2024-01-05 23:30:00.1234', 0)"},
            "UPDATE EQUIPAMENTO_CAIXA SET EQC_DTHR_FECHAMENTO = '2024-01-06 23:00:00' WHERE EQC_ID = 1",
            "SELECT EQC_ID, EQC_ONLINE FROM EQUIPAMENTO_CAIXA ORDER BY EQC_ID"},
        TChangeCase{
            "chip_sale_amount",
            [](qint64 pId, const TProgress* pProgress) { UploadFichas(pId, pProgress); },
            {"INSERT INTO FICHA_VENDA VALUES (1, 1000, 0.29, '2024-01-05 09:03:07', 'F1', 0, 1, 7, 1)",
             "INSERT INTO FICHA_VENDA VALUES (2, 1000, 0.29, '2024-01-05 09:04:00', 'F2', 0, 0, 7, 1)"},
            "UPDATE FICHA_VENDA SET FVE_VALOR = 0.3 WHERE FVE_ID = 1",
            "SELECT FVE_ID, FVE_ONLINE FROM FICHA_VENDA ORDER BY FVE_ID"}),
    TCaseName());

TEST_F(TUploadSafetyTest, LongListsGoInPartsOfTheConfiguredSize)
{
  // With part size 2, five rows go in parts of 2, 2 and 1, so the third request carries only V5
  // and all five rows end online.
  SetBatchSize(2);
  InsertVendas(5);
  UploadVendas(10);
  const QList<TWebSimRequest> lRequests = RequestsTo(CVendaPath);
  ASSERT_EQ(lRequests.size(), 3);
  EXPECT_EQ(lRequests[0].Body.count("\"ean\""), 2);
  EXPECT_EQ(lRequests[2].Body.count("\"ean\""), 1);
  EXPECT_TRUE(lRequests[2].Body.contains("\"V5\""));
  EXPECT_EQ(Count("VENDA", "VEN_ONLINE = 1"), 5);
}

TEST_F(TUploadSafetyTest, AFailedPartKeepsTheAcceptedPartsOnlineAndSaysHowManyRemain)
{
  SetBatchSize(2);
  InsertVendas(5);
  TProgress lProgress;
  // The web system starts failing at report 2, after the first part was accepted. The failure
  // names how far it got ("2 de 5") and the 5 - 2 = 3 rows left. Rows 1 and 2 stay online and rows
  // 3 to 5 stay offline.
  OnStep(lProgress, 2, [this] { Web().SetResponse(CVendaPath, 500, "fora do ar"); });
  const QString lFailure = FailureOf([&] { UploadVendas(10, &lProgress); });
  EXPECT_TRUE(lFailure.contains(QStringLiteral("Erro interno do servidor web! Erro: fora do ar")))
      << qPrintable(lFailure);
  EXPECT_TRUE(lFailure.contains(QStringLiteral("2 de 5"))) << qPrintable(lFailure);
  EXPECT_TRUE(lFailure.contains(QStringLiteral("os 3 restantes"))) << qPrintable(lFailure);
  EXPECT_EQ(VendaOnline(), Expect({{1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 0}}));
}

TEST_F(TUploadSafetyTest, ACancelBetweenPartsKeepsWhatWasAccepted)
{
  SetBatchSize(2);
  InsertVendas(5);
  TProgress lProgress;
  QList<qint64> lReports;
  // The handler also checks the step label and the total of 5 on every report. It cancels at
  // report 2, after the first part was accepted.
  lProgress.SetStepHandler([&](const QString& pStep, qint64 pDone, qint64 pTotal) {
    EXPECT_EQ(pStep, QStringLiteral("Enviando vendas de ingressos"));
    EXPECT_EQ(pTotal, 5);
    lReports.append(pDone);
    if (pDone == 2)
      lProgress.Cancel();
  });
  EXPECT_THROW(UploadVendas(10, &lProgress), EOperacaoCancelada);
  // No report after 2 and one request in total show the cancel was honoured before the second part
  // went out; rows 1 and 2 keep their online flag.
  EXPECT_EQ(lReports, (QList<qint64>{0, 2}));
  EXPECT_EQ(RequestsTo(CVendaPath).size(), 1);
  EXPECT_EQ(VendaOnline(), Expect({{1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 0}}));
}

TEST_F(TUploadSafetyTest, ASaleWhoseTicketKindIsMissingIsStillSent)
{
  // Ticket kind 999 is not in the catalogue, yet the sale goes out with that id and is marked
  // online like any other.
  InsertVendas(1, /*ingresso not stored*/ 999);
  UploadVendas(10);
  const QList<TWebSimRequest> lRequests = RequestsTo(CVendaPath);
  ASSERT_EQ(lRequests.size(), 1);
  EXPECT_TRUE(lRequests[0].Body.contains("\"ingressoId\":999"));
  EXPECT_EQ(VendaOnline(), Expect({{1, 1}}));
}

// One answer the sales path gives: status, body and headers for the simulator, and Message as a
// piece the failure text must contain.
struct TNotAcceptedCase
{
  const char* Name;
  int Status;
  QByteArray Body;
  QList<QPair<QByteArray, QByteArray>> Headers;
  const char* Message; // part of the failure
};

void PrintTo(const TNotAcceptedCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class TNotAccepted : public TUploadSafetyTest, public testing::WithParamInterface<TNotAcceptedCase>
{
};

TEST_P(TNotAccepted, LeavesEveryRowOffline)
{
  InsertVendas(2);
  Web().SetResponse(CVendaPath, GetParam().Status, GetParam().Body, GetParam().Headers);
  // For each answer both rows stay offline and every recorded request is a POST, so a redirect was
  // not followed with another request method.
  const QString lFailure = FailureOf([] { UploadVendas(10); });
  EXPECT_TRUE(lFailure.contains(QString::fromUtf8(GetParam().Message))) << qPrintable(lFailure);
  EXPECT_EQ(VendaOnline(), Expect({{1, 0}, {2, 0}}));
  // Nothing was repeated elsewhere as a GET.
  for (const TWebSimRequest& lRequest : Web().Requests())
    EXPECT_EQ(lRequest.Method, QStringLiteral("POST"));
}

// Redirects 302 and 303 and a 200 carrying an HTML page; the last shows that a success status
// alone is not taken as acceptance.
INSTANTIATE_TEST_SUITE_P(
    Answers, TNotAccepted,
    testing::Values(
        TNotAcceptedCase{"redirect_302", 302, "", {{"Location", "/rest/venda/outro"}}, "HTTP 302"},
        TNotAcceptedCase{"redirect_303", 303, "", {{"Location", "/rest/status"}}, "HTTP 303"},
        TNotAcceptedCase{"portal_page",
                         200,
                         "<html><body>Aceite os termos</body></html>",
                         {{"Content-Type", "text/html"}},
                         "não respondeu como esperado"}),
    TCaseName());
