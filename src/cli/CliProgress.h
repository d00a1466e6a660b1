#pragma once

#include "common/Progress.h"

#include <QTextStream>

// The progress of a long command, which a stop signal cancels (StopSignals):
// the calling thread's progress while the object lives. Its steps go to
// standard error only when a person watches it there (a terminal): one line
// rewritten in place, "step: i de n", ended when the command ends or prints a
// line of its own. Scripts reading standard error see no progress lines.
class TCliProgress
{
public:
  explicit TCliProgress(QTextStream& pErr);
  TCliProgress(const TCliProgress&) = delete;
  TCliProgress& operator=(const TCliProgress&) = delete;
  ~TCliProgress() { Finish(); }

  const TProgress* Progress() const { return &FProgress; }
  // Clears the progress line, if one is shown.
  void Finish();

private:
  QTextStream& FErr;
  TProgress FProgress;
  TProgressScope FScope{FProgress};
  bool FShown = false;
};
