#pragma once

#include <QList>

#include <chrono>
#include <functional>

// How the web client tries again a request that met a hiccup of the link: it
// failed before any answer came (the connection refused, reset, or not made in
// time) or the web system's front answered 502, 503 or 504. Any other answer
// is final. A list sent again is safe: the web system answers 409 for what it
// already holds.
struct TWebRetryPlan
{
  // One pause before each new attempt: 2, 5 and 10 s, so that a server that
  // does not take the connection has had its last try within about 30 s.
  QList<std::chrono::milliseconds> Pauses;
  // Called as each pause begins, with the number of the new attempt's retry
  // (1 for the first); empty when nobody listens.
  std::function<void(int pRetry)> OnPause;
};

// The calling thread's plan: that of the innermost TWebRetryScope, otherwise
// the pauses above.
const TWebRetryPlan& WebRetryPlan();

// Makes pPlan the calling thread's plan while the object lives (the tests'
// short pauses). Scopes nest.
class TWebRetryScope
{
public:
  explicit TWebRetryScope(TWebRetryPlan pPlan);
  ~TWebRetryScope();

  TWebRetryScope(const TWebRetryScope&) = delete;
  TWebRetryScope& operator=(const TWebRetryScope&) = delete;

  const TWebRetryPlan& Plan() const { return FPlan; }

private:
  TWebRetryPlan FPlan;
  const TWebRetryScope* FPrevious;
};

// 502, 503 and 504: a front server that could not reach the web system now.
bool IsHiccupStatus(int pStatus);

// Waits the pause before retry pRetry (from 1) of pPlan. A cancel of the
// calling thread's work (WorkCancelled) ends the wait at once and raises
// EOperacaoCancelada.
void PauseBeforeRetry(const TWebRetryPlan& pPlan, int pRetry);
