#include "common/Progress.h"

void TProgress::Report(const QString& pStep, qint64 pDone, qint64 pTotal) const
{
  if (FStepHandler)
    FStepHandler(pStep, pDone, pTotal);
}

void TProgress::CheckCancelled() const
{
  if (IsCancelled())
    throw EOperacaoCancelada(OperacaoCanceladaText());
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
