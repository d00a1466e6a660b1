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
  bool IsCancelled() const { return FCancelled.load(); }
  // Raises EOperacaoCancelada when the caller asked to stop.
  void CheckCancelled() const;

private:
  TStepHandler FStepHandler;
  std::atomic_bool FCancelled{false};
};

// The user stopped the operation; what it had done is described by the
// operation itself (a download rolls back, an upload keeps what was accepted).
VADU_DECLARE_EXCEPTION(EOperacaoCancelada, Exception)

// "Operação cancelada pelo usuário."
QString OperacaoCanceladaText();

// Reports to pProgress when there is one: operations take an optional progress.
void ReportProgress(const TProgress* pProgress, const QString& pStep, qint64 pDone, qint64 pTotal);
void CheckCancelled(const TProgress* pProgress);
