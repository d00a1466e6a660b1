/*
 * Supports the upload frame with four pieces: a per-thread stack of nested tallies that counts
 * accepted rows the marking left offline, the batch size read from the web configuration, a check
 * that the sent columns match the table's declaration, and a re-raise of a failed upload that says
 * how many rows got through.
 */
#include "sync/UploadFrame.h"

#include "config/WebConfig.h"
#include "sync/BaseBC.h"

#include <algorithm>

namespace
{
// Each constructor pushes onto this and each destructor restores the outer tally, so tallies must
// end in the reverse order of their creation.
thread_local TUploadTally* GUploadTally = nullptr;
} // namespace

TUploadTally::TUploadTally() : FOuter(GUploadTally)
{
  GUploadTally = this;
}

TUploadTally::~TUploadTally()
{
  GUploadTally = FOuter;
}

void TUploadTally::Add(qint64 pRows)
{
  // With no tally alive, the rows go uncounted.
  if (GUploadTally)
    GUploadTally->FUnmarked += pRows;
}

int UploadBatchSize()
{
  return TWebConfig::Instance().UploadBatchSize();
}

void CheckSentColumns(const TMovementTable& pTable, const QStringList& pFields)
{
  QStringList lOwn;
  for (const QString& lField : pFields)
    if (std::any_of(pTable.Columns.cbegin(), pTable.Columns.cend(),
                    [&lField](const TMovementColumn& pColumn) { return pColumn.Name == lField; }))
      lOwn.append(lField);
  QStringList lDeclared = pTable.SentColumns();
  QStringList lSorted = lOwn;
  lSorted.sort();
  lDeclared.sort();
  if (lSorted != lDeclared)
    throw EServerBaseBCException(
        QStringLiteral("As colunas enviadas de %1 (%2) não são as que o banco de dados acompanha (%3)!")
            .arg(pTable.Table, lOwn.join(QStringLiteral(", ")),
                 pTable.SentColumns().join(QStringLiteral(", "))));
}

void RaiseUploadFailure(qint64 pMarked, qint64 pTotal)
{
  // The bare throw rethrows the exception being handled, so this only works when called inside a
  // catch block.
  if (pMarked == 0)
    throw;
  const QString lMessage =
      CurrentExceptionMessage() +
      QStringLiteral(" %1 de %2 registros chegaram ao sistema web; os %3 restantes continuam offline para o "
                     "próximo upload.")
          .arg(pMarked)
          .arg(pTotal)
          .arg(pTotal - pMarked);
  try
  {
    throw;
  }
  catch (const EOperacaoCancelada&)
  {
    throw EOperacaoCancelada(lMessage);
  }
  catch (...)
  {
    throw EServerBaseBCException(lMessage);
  }
}
