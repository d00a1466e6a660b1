/*
 * Keeps each thread's current progress and step prefix in thread-local variables that scope
 * objects set. Code deep below an operation can then report steps and check for cancellation
 * without a progress being passed down. Report, CurrentProgress and WorkCancelled read those
 * thread-locals, and IsCancelled also honours the process-wide stop request.
 */
#include "common/Progress.h"

#include "common/StopSignals.h"

namespace
{
thread_local const TProgress* GCurrent = nullptr;
thread_local QString GContext;
} // namespace

void TProgress::Report(const QString& pStep, qint64 pDone, qint64 pTotal) const
{
  if (FStepHandler)
    FStepHandler(GContext.isEmpty() || pStep.isEmpty() ? pStep : GContext + pStep, pDone, pTotal);
}

TProgressContext::TProgressContext(const QString& pText)
{
  GContext = pText;
}

TProgressContext::~TProgressContext()
{
  // Clears the prefix instead of restoring it, so an inner context also ends the outer one's
  // prefix.
  GContext.clear();
}

bool TProgress::IsCancelled() const
{
  return FCancelled.load() || StopRequested();
}

void TProgress::CheckCancelled() const
{
  if (IsCancelled())
    throw EOperacaoCancelada(OperacaoCanceladaText());
}

TProgressScope::TProgressScope(const TProgress& pProgress) : FPrevious(GCurrent)
{
  GCurrent = &pProgress;
}

TProgressScope::~TProgressScope()
{
  // Restores the enclosing scope's progress, so scopes must end in the reverse order of their
  // creation.
  GCurrent = FPrevious;
}

const TProgress* CurrentProgress()
{
  return GCurrent;
}

bool WorkCancelled()
{
  // With no scope on this thread, only the process stop request counts.
  return GCurrent ? GCurrent->IsCancelled() : StopRequested();
}

QString OperacaoCanceladaText()
{
  return QStringLiteral("Operação cancelada pelo usuário.");
}

void ReportProgress(const TProgress* pProgress, const QString& pStep, qint64 pDone, qint64 pTotal)
{
  if (pProgress)
    pProgress->Report(pStep, pDone, pTotal);
}

void CheckCancelled(const TProgress* pProgress)
{
  if (pProgress)
    pProgress->CheckCancelled();
}
