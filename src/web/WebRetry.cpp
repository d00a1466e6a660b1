/*
 * Keeps the calling thread's retry plan and waits out its pauses. Each TWebRetryScope makes its
 * plan current and restores the previous one when it goes, and WebRetryPlan reads the innermost.
 * PauseBeforeRetry sleeps in short steps so that a cancel ends the wait.
 */
#include "web/WebRetry.h"

#include "common/Progress.h"

#include <algorithm>
#include <thread>

namespace
{
// Per thread, so a scope on one thread never changes another thread's plan.
thread_local const TWebRetryScope* GCurrent = nullptr;

// How soon a pause notices a cancel.
constexpr std::chrono::milliseconds CCancelCheck(20);

const TWebRetryPlan& DefaultPlan()
{
  using std::chrono::seconds;
  static const TWebRetryPlan lPlan{{seconds(2), seconds(5), seconds(10)}, {}};
  return lPlan;
}
} // namespace

TWebRetryScope::TWebRetryScope(TWebRetryPlan pPlan) : FPlan(std::move(pPlan)), FPrevious(GCurrent)
{
  GCurrent = this;
}

TWebRetryScope::~TWebRetryScope()
{
  GCurrent = FPrevious;
}

const TWebRetryPlan& WebRetryPlan()
{
  return GCurrent ? GCurrent->Plan() : DefaultPlan();
}

bool IsHiccupStatus(int pStatus)
{
  return pStatus == 502 || pStatus == 503 || pStatus == 504;
}

void PauseBeforeRetry(const TWebRetryPlan& pPlan, int pRetry)
{
  if (pPlan.OnPause)
    pPlan.OnPause(pRetry);
  // pRetry counts from 1, so retry 2 of the default plan waits Pauses[1], which is 5 s.
  const auto lEnd = std::chrono::steady_clock::now() + pPlan.Pauses.at(pRetry - 1);
  while (true)
  {
    if (WorkCancelled())
      throw EOperacaoCancelada(OperacaoCanceladaText());
    const auto lLeft = lEnd - std::chrono::steady_clock::now();
    if (lLeft <= std::chrono::steady_clock::duration::zero())
      return;
    // Sleeps at most 20 ms at a time, so a 5 s pause checks for a cancel about 250 times.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(lLeft, CCancelCheck));
  }
}
