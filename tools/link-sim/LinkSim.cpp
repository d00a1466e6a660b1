/*
 * Relays loopback TCP connections to a target port and delays each direction's bytes as a link
 * with a set latency and rate would. The constructor listens on a free port and starts Accept,
 * which hands each client to Forward. Forward connects to the target and runs Pump for each
 * direction on a detached thread. Pump queues timed chunks to a sender thread that sleeps until
 * each one is due. FUp and FDown are shared by every connection, so simultaneous connections split
 * the rate.
 */
#include "LinkSim.h"

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <memory>

namespace
{
using TClock = std::chrono::steady_clock;

// Small enough that a long transfer flows evenly at the rate.
constexpr int CChunk = 16 * 1024;

sockaddr_in Loopback(int pPort)
{
  sockaddr_in lAddress{};
  lAddress.sin_family = AF_INET;
  lAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  lAddress.sin_port = htons(quint16(pPort));
  return lAddress;
}

// Small writes leave at once, so only the simulated latency delays them; a failure here is
// ignored.
void NoDelay(int pSocket)
{
  const int lOn = 1;
  ::setsockopt(pSocket, IPPROTO_TCP, TCP_NODELAY, &lOn, sizeof lOn);
}

// What one direction of one connection has read and not yet delivered.
struct TQueue
{
  struct TChunk
  {
    TClock::time_point DeliverAt;
    QByteArray Data; // empty: the sender ended its side
  };

  std::mutex Mutex;
  std::condition_variable Ready;
  std::deque<TChunk> Chunks;

  void Push(TChunk pChunk)
  {
    {
      const std::lock_guard<std::mutex> lLock(Mutex);
      Chunks.push_back(std::move(pChunk));
    }
    Ready.notify_one();
  }

  TChunk Pop()
  {
    std::unique_lock<std::mutex> lLock(Mutex);
    // There is no timeout, so the sender waits for the next chunk and ends only on the empty end
    // chunk or a failed send.
    Ready.wait(lLock, [this] { return !Chunks.empty(); });
    TChunk lChunk = std::move(Chunks.front());
    Chunks.pop_front();
    return lChunk;
  }
};

bool SendAll(int pSocket, const QByteArray& pData)
{
  qsizetype lSent = 0;
  while (lSent < pData.size())
  {
    const ssize_t lCount =
        ::send(pSocket, pData.constData() + lSent, size_t(pData.size() - lSent), MSG_NOSIGNAL);
    if (lCount <= 0)
      return false;
    lSent += lCount;
  }
  return true;
}
} // namespace

TLinkSim::TLinkSim(const TOptions& pOptions) : FOptions(pOptions)
{
  FListener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in lAddress = Loopback(0);
  socklen_t lLength = sizeof lAddress;
  // getsockname reads back the port the kernel chose for the bind to port 0.
  if (FListener < 0 || ::bind(FListener, reinterpret_cast<sockaddr*>(&lAddress), sizeof lAddress) != 0 ||
      ::getsockname(FListener, reinterpret_cast<sockaddr*>(&lAddress), &lLength) != 0 ||
      ::listen(FListener, 16) != 0)
  {
    qFatal("link-sim: cannot listen on loopback");
  }
  FPort = ntohs(lAddress.sin_port);
  FAcceptor = std::thread([this] { Accept(); });
}

TLinkSim::~TLinkSim()
{
  // Order matters here. The acceptor stops within one 50 ms poll, and shutting the sockets ends
  // each pump's recv. The wait releases FSocketsMutex so exiting pumps can lock it and decrement
  // FThreads.
  FStopping = true;
  FAcceptor.join();
  ::close(FListener);
  std::unique_lock<std::mutex> lLock(FSocketsMutex);
  for (int lSocket : FSockets)
    ::shutdown(lSocket, SHUT_RDWR);
  FThreadsDone.wait(lLock, [this] { return FThreads == 0; });
}

void TLinkSim::Accept()
{
  while (!FStopping)
  {
    pollfd lPoll{FListener, POLLIN, 0};
    if (::poll(&lPoll, 1, 50) <= 0)
      continue;
    const int lClient = ::accept(FListener, nullptr, nullptr);
    // Forward runs on this thread, so a slow connect to the target delays the next accept.
    if (lClient >= 0)
      Forward(lClient);
  }
}

void TLinkSim::Forward(int pClient)
{
  const int lTarget = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in lAddress = Loopback(FOptions.TargetPort);
  if (lTarget < 0 || ::connect(lTarget, reinterpret_cast<const sockaddr*>(&lAddress), sizeof lAddress) != 0)
  {
    ::close(pClient);
    if (lTarget >= 0)
      ::close(lTarget);
    return;
  }
  NoDelay(pClient);
  NoDelay(lTarget);
  ++FConnections;
  // The loopback handshake took no time; the link's takes one round trip.
  const TClock::time_point lOpen = TClock::now() + 2 * FOptions.Latency;
  // Both ends close when both directions ended: the last pump out closes them.
  auto lOpenFlows = std::make_shared<std::atomic<int>>(2);
  const std::lock_guard<std::mutex> lLock(FSocketsMutex);
  FSockets << pClient << lTarget;
  FThreads += 2;
  const auto lRun = [this, pClient, lTarget, lOpen, lOpenFlows](int pFrom, int pTo, TDirection& pDirection) {
    Pump(pFrom, pTo, pDirection, lOpen);
    const std::lock_guard<std::mutex> lDone(FSocketsMutex);
    // The second pump out removes both sockets from FSockets before closing them, so the
    // destructor shuts down only open ones.
    if (--*lOpenFlows == 0)
    {
      FSockets.removeOne(pClient);
      FSockets.removeOne(lTarget);
      ::close(pClient);
      ::close(lTarget);
    }
    --FThreads;
    FThreadsDone.notify_all();
  };
  std::thread(lRun, pClient, lTarget, std::ref(FUp)).detach();
  std::thread(lRun, lTarget, pClient, std::ref(FDown)).detach();
}

// Reads pFrom and delivers to pTo what the link would: each chunk leaves once
// the direction is free and its bytes passed at the rate, not before the
// connection is open (pOpen), and arrives the latency later.
void TLinkSim::Pump(int pFrom, int pTo, TDirection& pDirection, TClock::time_point pOpen)
{
  TQueue lQueue;
  // Captures the local queue by reference, and the join at the end keeps it alive long enough.
  std::thread lSender([&lQueue, pTo] {
    while (true)
    {
      const TQueue::TChunk lChunk = lQueue.Pop();
      // An empty chunk ends the direction: only pTo's write half closes, so the opposite direction
      // keeps flowing.
      if (lChunk.Data.isEmpty())
      {
        ::shutdown(pTo, SHUT_WR);
        return;
      }
      std::this_thread::sleep_until(lChunk.DeliverAt);
      if (!SendAll(pTo, lChunk.Data))
        return;
    }
  });
  char lBuffer[CChunk];
  while (true)
  {
    const ssize_t lCount = ::recv(pFrom, lBuffer, sizeof lBuffer, 0);
    if (lCount <= 0)
      break;
    pDirection.Bytes += lCount;
    TClock::time_point lLeaves;
    {
      const std::lock_guard<std::mutex> lLock(pDirection.Mutex);
      // qint64 keeps the count times 10^9 from overflowing: 16384 bytes at 1,000,000 bytes per
      // second take 16,384,000 ns.
      const auto lPassing = std::chrono::nanoseconds(qint64(lCount) * 1000000000 / FOptions.BytesPerSecond);
      // A direction free at now+10 ms, with 16 ms to pass, leaves at now+26 ms; an idle direction
      // starts from now.
      pDirection.FreeAt = std::max(pDirection.FreeAt, TClock::now()) + lPassing;
      lLeaves = pDirection.FreeAt;
    }
    // With 50 ms latency the connection opens 100 ms after accept, so a chunk leaving at +26 ms
    // arrives at +150 ms.
    lQueue.Push({std::max(lLeaves, pOpen) + FOptions.Latency, QByteArray(lBuffer, qsizetype(lCount))});
  }
  // Chunks go out in order, so the end marker follows all data and is not waited on.
  lQueue.Push({TClock::now(), QByteArray()});
  lSender.join();
}
