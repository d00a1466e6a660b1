// A cancel of the work a request belongs to (the busy window's "Cancelar", a
// stop signal) ends the request while it waits for its answer, instead of
// after the read time-out; a send whose answer began to arrive is read to its
// end, since the web system has decided and its answer says what.
#include "common/Progress.h"
#include "logging/Logger.h"
#include "support/CaseName.h"
#include "support/Failure.h"
#include "support/TempProgramFolder.h"
#include "support/web/WebSimulator.h"
#include "web/FichaResource.h"
#include "web/PontoVendaResource.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct TCancelCase
{
  const char* Name;
  bool Send; // a list sent (POST) rather than read (GET)
  QList<QPair<QByteArray, QByteArray>> Answer;
  const char* Outcome; // empty: the call succeeds
};

void PrintTo(const TCancelCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class WebCancel : public testing::TestWithParam<TCancelCase>
{
protected:
  WebCancel() { FSim.Configure(FFolder); }
  ~WebCancel() override { ReleaseLogger(); }

  TTempProgramFolder FFolder;
  TWebSimulator FSim;
};

TEST_P(WebCancel, EndsARequestThatWaitsForItsAnswer)
{
  const TCancelCase& lCase = GetParam();
  const QString lPath =
      lCase.Send ? QStringLiteral("/rest/ficha-venda/add") : QStringLiteral("/rest/ponto-venda/all");
  FSim.SetResponse(lPath, 200, QByteArray(lCase.Send ? 64 : 2, ' ').replace(0, 2, "[]"),
                   lCase.Answer + QList<QPair<QByteArray, QByteArray>>{{"Content-Type", "application/json"}});
  TProgress lProgress;
  const TProgressScope lScope(lProgress);
  std::thread lCanceller([&lProgress] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lProgress.Cancel();
  });
  QElapsedTimer lTimer;
  lTimer.start();
  const QString lFailure = FailureOf([&lCase] {
    if (lCase.Send)
    {
      TFichaVendaDTO lVenda;
      lVenda.eventoId = 10;
      lVenda.fichaId = 1;
      NewFichaResource()->Send({lVenda});
    }
    else
      NewPontoVendaResource()->FindAll();
  });
  const qint64 lElapsed = lTimer.elapsed();
  lCanceller.join();
  EXPECT_EQ(lFailure, QString::fromUtf8(lCase.Outcome));
  // The answer is held for a minute: only the cancel ends the wait this soon.
  EXPECT_LT(lElapsed, 20000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebCancel,
    testing::Values(TCancelCase{"read_without_answer",
                                false,
                                {{"X-Websim-Delay-Ms", "60000"}},
                                "EOperacaoCancelada: Operação cancelada pelo usuário."},
                    TCancelCase{"read_answer_arriving",
                                false,
                                {{"X-Websim-Trickle-Ms", "60000"}},
                                "EOperacaoCancelada: Operação cancelada pelo usuário."},
                    TCancelCase{"send_without_answer",
                                true,
                                {{"X-Websim-Delay-Ms", "60000"}},
                                "EOperacaoCancelada: Operação cancelada pelo usuário."},
                    TCancelCase{"send_answer_arriving", true, {{"X-Websim-Trickle-Ms", "150"}}, ""}),
    TCaseName());
} // namespace
