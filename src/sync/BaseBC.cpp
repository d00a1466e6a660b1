#include "sync/BaseBC.h"

#include <QThread>

void RollbackQuietly(TConnectionAdapter& pConnection)
{
  try
  {
    if (pConnection.InTransaction())
      pConnection.Rollback();
  }
  catch (...)
  {
    // The failure that ended the work is the one to report.
  }
}

void PauseBeforeAttempt(int pAttempt)
{
  QThread::msleep(200UL * ulong(pAttempt));
}
