#pragma once

#include "common/Exception.h"

#include <QString>

#include <atomic>
#include <functional>

// What a long operation (a download, an upload) tells its caller while it
// runs, and how the caller asks it to stop. The operation may run on a worker
// thread: the step handler is called on that thread, and the cancel flag may be
// set from any thread. An operation checks IsCancelled() between its units of
// work and raises EOperacaoCancelada when it stops because of it.
class TProgress
{
public:
  // pStep names the step ("Enviando vendas de fichas"); pDone of pTotal units.
  using TStepHandler = std::function<void(const QString& pStep, qint64 pDone, qint64 pTotal)>;

  void SetStepHandler(TStepHandler pHandler) { FStepHandler = std::move(pHandler); }
  void Report(const QString& pStep, qint64 pDone, qint64 pTotal) const;

  void Cancel() { FCancelled.store(true); }
  // Cancelled by its caller, or the process was asked to stop (StopRequested):
  // every way of stopping ends the operation the same way.
  bool IsCancelled() const;
  // Raises EOperacaoCancelada when the caller asked to stop.
  void CheckCancelled() const;

private:
  TStepHandler FStepHandler;
  std::atomic_bool FCancelled{false};
};

// Makes pProgress the calling thread's progress while the object lives, so
// that what runs deep below the operation (a web request waiting for its
// answer) ends as soon as it is cancelled. Scopes nest.
class TProgressScope
{
public:
  explicit TProgressScope(const TProgress& pProgress);
  ~TProgressScope();

  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

private:
  const TProgress* FPrevious;
};

// While it lives, every step the calling thread reports carries pText in front
// of its own ("Evento "Festival" (1 de 2): Enviando vendas"), so a run of
// several operations says which one it is on. Contexts do not nest.
class TProgressContext
{
public:
  explicit TProgressContext(const QString& pText);
  ~TProgressContext();

  TProgressContext(const TProgressContext&) = delete;
  TProgressContext& operator=(const TProgressContext&) = delete;
};

// The progress of the calling thread's TProgressScope, or nullptr: for work
// deep below an operation that reports its own steps (an export's lines).
const TProgress* CurrentProgress();

// Whether the calling thread's work is to stop: the progress of its
// TProgressScope was cancelled, or the process was asked to stop.
bool WorkCancelled();

// The user stopped the operation; what it had done is described by the
// operation itself (a download rolls back, an upload keeps what was accepted).
VADU_DECLARE_EXCEPTION(EOperacaoCancelada, Exception)

// "Operação cancelada pelo usuário."
QString OperacaoCanceladaText();

// Reports to pProgress when there is one: operations take an optional progress.
void ReportProgress(const TProgress* pProgress, const QString& pStep, qint64 pDone, qint64 pTotal);
void CheckCancelled(const TProgress* pProgress);
