#include "sync/UploadFrame.h"

#include "config/WebConfig.h"
#include "db/PendingCapture.h"
#include "sync/BaseBC.h"

namespace
{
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
  if (GUploadTally)
    GUploadTally->FUnmarked += pRows;
}

int UploadBatchSize()
{
  return TWebConfig::Instance().UploadBatchSize();
}

TOnlineMarker NewOnlineMarker(TDataSet& pRows, const QString& pTable, const QStringList& pFields)
{
  const TPendingTable& lTable = PendingTable(pTable);
  QStringList lOwn;
  for (const QString& lField : pFields)
    if (pRows.FieldByName(lField).Def().IsWritten())
      lOwn.append(lField);
  if (lOwn != lTable.SentColumns)
    throw EServerBaseBCException(
        QStringLiteral("As colunas enviadas de %1 (%2) não são as que o banco de dados acompanha (%3)!")
            .arg(pTable, lOwn.join(QStringLiteral(", ")), lTable.SentColumns.join(QStringLiteral(", "))));
  return TOnlineMarker(pRows, pTable, lTable.KeyField, lTable.OnlineField, lOwn);
}

void RaiseUploadFailure(qint64 pMarked, qint64 pTotal)
{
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
