// The venue's uplink: every request offers the encodings libcurl decodes, and
// a compressed answer is read as the web system sent it; a hiccup of the link
// is tried again, a real answer is final, a cancel ends the wait; a connection
// the web system closed is opened again; a long answer shows its bytes.
#include "common/Progress.h"
#include "config/WebConfig.h"
#include "logging/Logger.h"
#include "support/CaseName.h"
#include "support/RawHttpPeer.h"
#include "support/TempProgramFolder.h"
#include "support/web/WebSimulator.h"
#include "web/CaixaResource.h"
#include "web/PontoVendaResource.h"
#include "web/WebCancel.h"
#include "web/WebExceptions.h"
#include "web/WebRetry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

namespace
{
// Builds a JSON array of pCount point-of-sale objects with ids 1 to pCount and identical text, so
// a test can size a body by count; a count of 0 gives "[]".
QByteArray PontosVenda(int pCount)
{
  QByteArrayList lItems;
  for (int i = 1; i <= pCount; ++i)
    lItems.append("{\"id\":" + QByteArray::number(i) +
                  ",\"descricao\":\"Bilheteria da entrada principal\",\"situacao\":\"Ativo\"}");
  return "[" + lItems.join(',') + "]";
}

// Builds one whole HTTP/1.1 response whose Content-Length matches pBody, so the client knows where
// the body ends; pConnection defaults to close, so each answer ends its connection unless a test
// passes keep-alive.
QByteArray Answer(int pStatus, const QByteArray& pBody, const QByteArray& pConnection = "close")
{
  return "HTTP/1.1 " + QByteArray::number(pStatus) +
         " X\r\nContent-Type: application/json;charset=utf-8\r\nContent-Length: " +
         QByteArray::number(pBody.size()) + "\r\nConnection: " + pConnection + "\r\n\r\n" + pBody;
}

void PointAt(const TTempProgramFolder& pFolder, int pPort)
{
  pFolder.WriteFile(QStringLiteral("VaduWeb.properties"),
                    "Web.Host=127.0.0.1\r\nWeb.Port=" + QByteArray::number(pPort) + "\r\n");
  TWebConfig::FreeInstance();
}

// The outcome of pCall: "ok", or the class and message of what it raised.
template <typename F> QString Outcome(F&& pCall)
{
  // Only Exception and its subclasses become text; anything else propagates and fails the test.
  try
  {
    pCall();
    return QStringLiteral("ok");
  }
  catch (const Exception& lError)
  {
    return lError.ClassName() + QStringLiteral(": ") + lError.Message();
  }
}

// Each test gets a temporary program folder and a logger for it, so retry lines land in that
// folder's Logs/Logs.txt.
class WebUplink : public testing::Test
{
protected:
  void SetUp() override { ConfigureLogger(); }
  void TearDown() override { ReleaseLogger(); }

  QByteArray Log() const { return FFolder.ReadFile(QStringLiteral("Logs/Logs.txt")); }

  TTempProgramFolder FFolder;
};

enum class TCall
{
  caRead,
  caSend
};

// One retry scenario: the call, the peer's answers in order, whether the port refuses at first,
// the expected outcome and how many requests the peer should record.
struct TRetryCase
{
  const char* Name;
  TCall Call;
  QList<QByteArray> Answers; // one connection each
  bool RefusedFirst;         // the port takes connections from the first pause on
  QString Outcome;
  int Requests;
};

void PrintTo(const TRetryCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class WebRetries : public WebUplink, public testing::WithParamInterface<TRetryCase>
{
};

const QByteArray COne = R"([{"id":1,"descricao":"Bilheteria"}])";
// Cases append the answer body, e.g. CInternal + "4" for the last of four 503 answers.
const QString CInternal = QStringLiteral("EVaduWebInternalError: Erro interno do servidor web! Erro: ");
} // namespace

TEST_P(WebRetries, AHiccupIsTriedAgainAnAnswerIsFinal)
{
  const TRetryCase& lCase = GetParam();
  // The second argument tells the peer whether to listen from the start; refused-first cases start
  // closed.
  TRawHttpPeer lPeer(lCase.Answers, !lCase.RefusedFirst);
  PointAt(FFolder, lPeer.Port());
  int lPauses = 0;
  using std::chrono::milliseconds;
  // Pauses of 1, 2 and 3 ms keep retries fast and allow at most four attempts; the handler counts
  // pauses and, in refused-first cases, opens the port at the first pause so the next attempt
  // connects.
  const TWebRetryScope lShortPauses({{milliseconds(1), milliseconds(2), milliseconds(3)}, [&](int) {
                                       if (lPauses++ == 0 && lCase.RefusedFirst)
                                         lPeer.Listen();
                                     }});

  const QString lOutcome = Outcome([&] {
    if (lCase.Call == TCall::caRead)
      NewPontoVendaResource()->FindAll();
    else
      NewCaixaResource()->Send({TCaixaDTO()});
  });

  EXPECT_EQ(lOutcome, lCase.Outcome);
  EXPECT_EQ(lPeer.Requests().size(), lCase.Requests);
  // Each request after the first follows a pause, and a refused first attempt adds a pause with no
  // request: refused_then_up expects 1 request and 0 + 1 = 1 pause.
  EXPECT_EQ(lPauses, lCase.Requests - 1 + (lCase.RefusedFirst ? 1 : 0));
  // Each pause must log one "Nova tentativa" line; on a mismatch the whole log is printed.
  EXPECT_EQ(Log().count("Nova tentativa"), lPauses) << Log().constData();
}

// Resets, refused or unanswered connections and 502, 503 and 504 are retried; 200, 404, 500, a
// send's 409 and the fourth 503 are final, and a send's 409 counts as success.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebRetries,
    testing::Values(
        TRetryCase{"refused_then_up", TCall::caRead, {Answer(200, COne)}, true, "ok", 1},
        TRetryCase{
            "reset_then_answered", TCall::caRead, {TRawHttpPeer::CReset, Answer(200, COne)}, false, "ok", 2},
        TRetryCase{"send_reset_then_accepted",
                   TCall::caSend,
                   {TRawHttpPeer::CReset, Answer(200, "")},
                   false,
                   "ok",
                   2},
        TRetryCase{"closed_unanswered_then_answered",
                   TCall::caRead,
                   {QByteArray(), Answer(200, COne)},
                   false,
                   "ok",
                   2},
        TRetryCase{"503_then_200", TCall::caRead, {Answer(503, "fora"), Answer(200, COne)}, false, "ok", 2},
        TRetryCase{"502_then_504_then_sent",
                   TCall::caSend,
                   {Answer(502, "a"), Answer(504, "b"), Answer(409, "duplicado")},
                   false,
                   "ok",
                   3},
        TRetryCase{"503_four_times_is_final",
                   TCall::caRead,
                   {Answer(503, "1"), Answer(503, "2"), Answer(503, "3"), Answer(503, "4")},
                   false,
                   CInternal + "4",
                   4},
        TRetryCase{"500_is_final", TCall::caRead, {Answer(500, "falhou")}, false, CInternal + "falhou", 1},
        TRetryCase{"send_409_is_final", TCall::caSend, {Answer(409, "duplicado")}, false, "ok", 1},
        TRetryCase{"404_is_final",
                   TCall::caSend,
                   {Answer(404, "")},
                   false,
                   "EVaduWebContentNotFound: Nenhuma informação foi localizada!",
                   1}),
    TCaseName());

// A cancel raised from the retry handler must end a ten-minute pause at once with
// EOperacaoCancelada, before any second request.
TEST_F(WebUplink, ACancelEndsTheRetryPauseAtOnce)
{
  TRawHttpPeer lPeer({Answer(503, "fora")});
  PointAt(FFolder, lPeer.Port());
  TProgress lProgress;
  const TProgressScope lScope(lProgress);
  using std::chrono::minutes;
  const TWebRetryScope lLongPauses(
      {{minutes(10), minutes(10), minutes(10)}, [&](int) { lProgress.Cancel(); }});

  EXPECT_EQ(Outcome([] { NewPontoVendaResource()->FindAll(); }),
            QStringLiteral("EOperacaoCancelada: Operação cancelada pelo usuário."));
  EXPECT_EQ(lPeer.Requests().size(), 1);
}

// The keep-alive answer lets the client reuse the connection, which the peer then closes; the
// second read must reconnect and still get its answer, one request each.
TEST_F(WebUplink, AConnectionTheWebSystemClosedIsOpenedAgain)
{
  // The first answer keeps the connection open, then the peer closes it.
  TRawHttpPeer lPeer({Answer(200, COne, "keep-alive"), Answer(200, COne)});
  PointAt(FFolder, lPeer.Port());

  EXPECT_EQ(NewPontoVendaResource()->FindAll().size(), 1);
  EXPECT_EQ(NewPontoVendaResource()->FindAll().size(), 1);
  EXPECT_EQ(lPeer.Requests().size(), 2);
}

// A body over 400 KiB arrives in several pieces; every progress report must be the receiving step,
// with done counts rising and the last equal to the full size for both done and total.
TEST_F(WebUplink, ALongAnswerReportsItsBytesAsTheyArrive)
{
  // 6000 items must exceed 400 KiB, checked before the rest of the test relies on it.
  const QByteArray lBody = PontosVenda(6000);
  ASSERT_GT(lBody.size(), 400 * 1024);
  TRawHttpPeer lPeer(Answer(200, lBody));
  PointAt(FFolder, lPeer.Port());
  QList<std::pair<qint64, qint64>> lReports;
  TProgress lProgress;
  lProgress.SetStepHandler([&](const QString& pStep, qint64 pDone, qint64 pTotal) {
    EXPECT_EQ(pStep, CMsgRecebendoDados);
    lReports.append({pDone, pTotal});
  });
  const TProgressScope lScope(lProgress);

  EXPECT_EQ(NewPontoVendaResource()->FindAll().size(), 6000);

  ASSERT_FALSE(lReports.isEmpty());
  EXPECT_EQ(lReports.last(), std::make_pair(qint64(lBody.size()), qint64(lBody.size())));
  for (qsizetype i = 1; i < lReports.size(); ++i)
    EXPECT_GT(lReports.at(i).first, lReports.at(i - 1).first);
}

// The client must offer gzip in Accept-Encoding, and the simulator's record of the answer's
// encoding shows the 500-item list came back compressed and was read intact.
TEST_F(WebUplink, ACompressedAnswerIsReadAsTheWebSystemSentIt)
{
  TWebSimulator lSim;
  lSim.SetJson(QStringLiteral("/rest/ponto-venda/all"), PontosVenda(500));
  lSim.Configure(FFolder);

  const TPontoVendaDTOList lPontos = NewPontoVendaResource()->FindAll();

  ASSERT_EQ(lPontos.size(), 500);
  EXPECT_EQ(lPontos.last().descricao, QStringLiteral("Bilheteria da entrada principal"));
  const QList<TWebSimRequest> lRequests = lSim.Requests();
  ASSERT_EQ(lRequests.size(), 1);
  EXPECT_TRUE(lRequests.first().Headers.value(QStringLiteral("accept-encoding")).contains(u"gzip"))
      << qPrintable(lRequests.first().Headers.value(QStringLiteral("accept-encoding")));
  EXPECT_EQ(lRequests.first().Encoding, QStringLiteral("gzip"));
}
