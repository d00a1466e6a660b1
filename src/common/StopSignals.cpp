#include "common/StopSignals.h"

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
std::atomic_bool GStopRequested{false};
int GSignalPipe[2] = {-1, -1};

// Safe in a signal handler: a lock-free flag and a write to a descriptor.
void NoteStop()
{
  GStopRequested.store(true);
  const char lByte = 1;
  [[maybe_unused]] const auto lWritten = write(GSignalPipe[0], &lByte, 1);
}

void OnStopSignal(int)
{
  NoteStop();
}

sigset_t StopSignalSet()
{
  sigset_t lSet;
  sigemptyset(&lSet);
  for (const int lSignal : {SIGTERM, SIGINT, SIGHUP})
    sigaddset(&lSet, lSignal);
  return lSet;
}

// The signals are blocked in the calling thread and so in every thread it
// starts afterwards (the database engine's, the workers'): one thread of its
// own takes them, and no wait of the engine or of the web client is broken
// off by a handler running in its thread.
void StartSignalThread()
{
  const sigset_t lSet = StopSignalSet();
  pthread_sigmask(SIG_BLOCK, &lSet, nullptr);
  std::thread([lSet] {
    for (;;)
    {
      int lSignal = 0;
      if (sigwait(&lSet, &lSignal) == 0)
        NoteStop();
    }
  }).detach();
}
} // namespace

void InstallStopSignals()
{
  if (GSignalPipe[0] < 0)
  {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, GSignalPipe) != 0)
      return;
    // Nobody may read the other end (the command line): a full buffer must not
    // block the writer.
    fcntl(GSignalPipe[0], F_SETFL, fcntl(GSignalPipe[0], F_GETFL) | O_NONBLOCK);
    StartSignalThread();
  }
  // For threads started before the first call, which do not block the signals.
  struct sigaction lAction = {};
  lAction.sa_handler = OnStopSignal;
  sigemptyset(&lAction.sa_mask);
  lAction.sa_flags = SA_RESTART;
  for (const int lSignal : {SIGTERM, SIGINT, SIGHUP})
    sigaction(lSignal, &lAction, nullptr);
}

bool StopRequested()
{
  return GStopRequested.load();
}

void ClearStopRequest()
{
  GStopRequested.store(false);
}

int StopSignalDescriptor()
{
  return GSignalPipe[1];
}
