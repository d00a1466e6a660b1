#include "views/TerminationSignals.h"

#include "common/StopSignals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <unistd.h>

void QuitOnTerminationSignals()
{
  static bool lInstalled = false;
  if (lInstalled)
    return;
  lInstalled = true;
  // The handler only notes the signal; the event loop does the rest on the GUI thread.
  auto* lNotifier = new QSocketNotifier(StopSignalDescriptor(), QSocketNotifier::Read, qApp);
  QObject::connect(lNotifier, &QSocketNotifier::activated, qApp, [] {
    char lByte = 0;
    [[maybe_unused]] const auto lRead = read(StopSignalDescriptor(), &lByte, 1);
    // Dialogs and boxes close without asking (StopRequested); the exit ends
    // every event loop, the modal ones of start-up included.
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
  });
}
