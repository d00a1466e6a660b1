#pragma once

#include "logging/Interception.h"

#include <QString>

#include <memory>

class TDataSet;

// The data of the synchronisation window: the open events that the web system
// still lists and every event with offline rows, newest first, read once on the shared connection when the
// controller is created. Creation raises the database's failure after writing
// it to the log. GUI thread only.
class TServerSynchronizeCTR final : public TWovenObject
{
public:
  TServerSynchronizeCTR();
  ~TServerSynchronizeCTR() override;

  QString ClassName() const override { return QStringLiteral("TServerSynchronizeCTR"); }

  TDataSet& Evento() { return *FEvento; }

private:
  std::unique_ptr<TDataSet> FEvento;
};
