#include "sync/UploadFrame.h"

#include "config/WebConfig.h"
#include "sync/BaseBC.h"

int UploadBatchSize()
{
  return TWebConfig::Instance().UploadBatchSize();
}

void RaiseUploadFailure(qint64 pSent, qint64 pTotal)
{
  if (pSent == 0)
    throw;
  const QString lMessage =
      CurrentExceptionMessage() +
      QStringLiteral(" %1 de %2 registros chegaram ao sistema web; os %3 restantes continuam offline para o "
                     "próximo upload.")
          .arg(pSent)
          .arg(pTotal)
          .arg(pTotal - pSent);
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
