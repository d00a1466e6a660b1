/*
 * Writes progress steps to standard error only when it is a terminal, rewriting one line with a
 * carriage return and an erase-to-end escape; Finish clears that line.
 */
#include "cli/CliProgress.h"

#include <unistd.h>

TCliProgress::TCliProgress(QTextStream& pErr) : FErr(pErr)
{
  if (!isatty(STDERR_FILENO))
    return;
  FProgress.SetStepHandler([this](const QString& pStep, qint64 pDone, qint64 pTotal) {
    FErr << '\r' << pStep << ": " << pDone << " de " << pTotal << "\x1b[K";
    FErr.flush();
    FShown = true;
  });
}

void TCliProgress::Finish()
{
  if (!FShown)
    return;
  FErr << '\r' << "\x1b[K";
  FErr.flush();
  FShown = false;
}
