/*
 * Reads the logged open-event list when constructed; on destruction it unweaves before closing
 * that list.
 */
#include "app/ServerSynchronizeCTR.h"

#include "db/DataSet.h"
#include "sync/OpenEventos.h"

TServerSynchronizeCTR::TServerSynchronizeCTR() : FEvento(OpenEventosLogged()) {}

TServerSynchronizeCTR::~TServerSynchronizeCTR()
{
  Unweave();
  if (FEvento)
    FEvento->Close();
}
