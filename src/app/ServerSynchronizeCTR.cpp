#include "app/ServerSynchronizeCTR.h"

#include "db/DataSet.h"
#include "logging/Logger.h"
#include "sync/OpenEventos.h"

TServerSynchronizeCTR::TServerSynchronizeCTR()
{
  try
  {
    FEvento = OpenEventos();
  }
  catch (...)
  {
    Logger().Error(QStringLiteral("TServerSynchronizeCTR.DataModuleCreate: ") + CurrentExceptionMessage());
    throw;
  }
}

TServerSynchronizeCTR::~TServerSynchronizeCTR()
{
  Unweave();
  if (FEvento)
    FEvento->Close();
}
