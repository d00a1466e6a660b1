#include "views/TerminationSignals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace
{
// The signal handler may only write to a descriptor; the event loop reads the
// other end and does the rest on the GUI thread.
int GSignalPipe[2] = {-1, -1};
volatile std::sig_atomic_t GTerminationRequested = 0;

void OnTerminationSignal(int)
{
  GTerminationRequested = 1;
  const char lByte = 1;
  [[maybe_unused]] const auto lWritten = write(GSignalPipe[0], &lByte, 1);
}
} // namespace

void QuitOnTerminationSignals()
{
  if (GSignalPipe[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, GSignalPipe) != 0)
    return;
  auto* lNotifier = new QSocketNotifier(GSignalPipe[1], QSocketNotifier::Read, qApp);
  QObject::connect(lNotifier, &QSocketNotifier::activated, qApp, [] {
    char lByte = 0;
    [[maybe_unused]] const auto lRead = read(GSignalPipe[1], &lByte, 1);
    // Dialogs and boxes close without asking (see TerminationRequested); the
    // exit ends every event loop, the modal ones of start-up included.
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
  });
  struct sigaction lAction = {};
  lAction.sa_handler = OnTerminationSignal;
  sigemptyset(&lAction.sa_mask);
  lAction.sa_flags = SA_RESTART;
  for (const int lSignal : {SIGTERM, SIGINT, SIGHUP})
    sigaction(lSignal, &lAction, nullptr);
}

bool TerminationRequested()
{
  return GTerminationRequested != 0;
}

void ClearTerminationRequest()
{
  GTerminationRequested = 0;
}
