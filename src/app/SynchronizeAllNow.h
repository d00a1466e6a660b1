#pragma once

#include "common/MessageContext.h"

#include <QString>

// "Sincronizar tudo agora", wherever it is offered (the main window's board,
// the synchronisation window): one question naming the open events and the
// rows to send, the run on a worker thread under the busy window, the failures
// logged. The outcome is for the window that asked to show.
struct TSynchronizeAllReport
{
  bool Ran = false; // false when the operator answered "Não"
  TSeverity Severity = TSeverity::svInfo;
  QString Text;
};

TSynchronizeAllReport SynchronizeAllNow();
