/*
 * Serves canned HTTP answers on a loopback port from one background thread. The constructor binds,
 * Listen() starts the thread, and the thread accepts one connection per answer and appends each
 * request to FRequests. Requests() and the destructor join the thread before FRequests is read. A
 * hold in an answer blocks the thread on a condition variable that Release() signals.
 */
#include "RawHttpPeer.h"

#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Port 0 lets the system pick a free port, which getsockname reads back; any failure aborts the
// test program.
int BindLoopback(int& pPort)
{
  const int lSocket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in lAddress{};
  lAddress.sin_family = AF_INET;
  lAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  lAddress.sin_port = 0;
  socklen_t lLength = sizeof lAddress;
  if (lSocket < 0 || ::bind(lSocket, reinterpret_cast<sockaddr*>(&lAddress), sizeof lAddress) != 0 ||
      ::getsockname(lSocket, reinterpret_cast<sockaddr*>(&lAddress), &lLength) != 0)
  {
    qFatal("cannot bind a loopback socket");
  }
  pPort = ntohs(lAddress.sin_port);
  return lSocket;
}

// Content-Length of a header block, 0 when there is none.
qsizetype ContentLength(const QByteArray& pHeaders)
{
  // Lines keep their '\r'; mid(15) skips the 15 letters of "content-length:", so "Content-Length:
  // 12\r" gives 12 after trimming.
  for (const QByteArray& lLine : pHeaders.split('\n'))
    if (lLine.toLower().startsWith("content-length:"))
      return lLine.mid(15).trimmed().toLongLong();
  return 0;
}
} // namespace

TRawHttpPeer::TRawHttpPeer(const QByteArray& pAnswer) : TRawHttpPeer(QList<QByteArray>{pAnswer}) {}

TRawHttpPeer::TRawHttpPeer(const QList<QByteArray>& pAnswers, bool pListening) : FAnswers(pAnswers)
{
  // Bound but not listening: a connection is refused.
  FSocket = BindLoopback(FPort);
  if (pListening)
    Listen();
}

TRawHttpPeer::~TRawHttpPeer()
{
  Requests();
  ::close(FSocket);
}

void TRawHttpPeer::Listen()
{
  ::listen(FSocket, 1);
  FThread = std::thread([this] { Serve(); });
}

QByteArray TRawHttpPeer::Request()
{
  const QList<QByteArray> lRequests = Requests();
  return lRequests.isEmpty() ? QByteArray() : lRequests.first();
}

QList<QByteArray> TRawHttpPeer::Requests()
{
  if (FThread.joinable())
    FThread.join();
  return FRequests;
}

void TRawHttpPeer::Serve()
{
  for (const QByteArray& lAnswer : FAnswers)
    if (!ServeOne(lAnswer))
      return;
}

bool TRawHttpPeer::ServeOne(const QByteArray& pAnswer)
{
  pollfd lPoll{FSocket, POLLIN, 0};
  // Ten seconds without a connection ends the whole run, and the later answers are never served.
  if (::poll(&lPoll, 1, 10000) <= 0)
    return false;
  const int lClient = ::accept(FSocket, nullptr, nullptr);
  if (lClient < 0)
    return false;
  QByteArray& lRequest = FRequests.emplaceBack();
  char lBuffer[4096];
  qsizetype lHeaderEnd = -1;
  while (true)
  {
    pollfd lRead{lClient, POLLIN, 0};
    if (::poll(&lRead, 1, 10000) <= 0)
      break;
    const ssize_t lCount = ::recv(lClient, lBuffer, sizeof lBuffer, 0);
    if (lCount <= 0)
      break;
    lRequest.append(lBuffer, lCount);
    if (lHeaderEnd < 0)
      lHeaderEnd = lRequest.indexOf("\r\n\r\n");
    // Stops once the header block and its body are in: with the blank line at 100 and
    // Content-Length 5, it stops at 109 bytes.
    if (lHeaderEnd >= 0 && lRequest.size() >= lHeaderEnd + 4 + ContentLength(lRequest.left(lHeaderEnd)))
      break;
  }
  if (pAnswer == CReset)
  {
    // Closed with a reset instead of the usual end of the stream.
    const linger lReset{1, 0};
    ::setsockopt(lClient, SOL_SOCKET, SO_LINGER, &lReset, sizeof lReset);
  }
  else
  {
    Send(lClient, pAnswer);
    ::shutdown(lClient, SHUT_RDWR);
  }
  ::close(lClient);
  return true;
}

void TRawHttpPeer::Send(int pClient, const QByteArray& pAnswer)
{
  // The answer goes out in two sends around the CHold mark, which itself is never sent;
  // MSG_NOSIGNAL keeps a vanished client from raising SIGPIPE.
  const qsizetype lHold = pAnswer.indexOf(CHold);
  const QByteArray lFirst = lHold < 0 ? pAnswer : pAnswer.left(lHold);
  ::send(pClient, lFirst.constData(), static_cast<size_t>(lFirst.size()), MSG_NOSIGNAL);
  if (lHold < 0)
    return;
  {
    std::unique_lock lLock(FHoldMutex);
    // wait_for returns false only when 20 s passed with FReleased still false; FReleased is never
    // reset, so after one Release() every later hold passes at once.
    FHoldTimedOut = !FHoldChanged.wait_for(lLock, std::chrono::seconds(20), [this] { return FReleased; });
  }
  const QByteArray lRest = pAnswer.mid(lHold + CHold.size());
  ::send(pClient, lRest.constData(), static_cast<size_t>(lRest.size()), MSG_NOSIGNAL);
}

void TRawHttpPeer::Release()
{
  {
    const std::lock_guard lLock(FHoldMutex);
    FReleased = true;
  }
  FHoldChanged.notify_all();
}

int ClosedPort()
{
  // Binds a free port and closes its socket straight away, leaving a port number with no listener
  // here.
  int lPort = 0;
  ::close(BindLoopback(lPort));
  return lPort;
}
