#include "RawHttpPeer.h"

#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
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
  for (const QByteArray& lLine : pHeaders.split('\n'))
    if (lLine.toLower().startsWith("content-length:"))
      return lLine.mid(15).trimmed().toLongLong();
  return 0;
}
} // namespace

TRawHttpPeer::TRawHttpPeer(const QByteArray& pAnswer) : FAnswer(pAnswer)
{
  FSocket = BindLoopback(FPort);
  ::listen(FSocket, 1);
  FThread = std::thread([this] { Serve(); });
}

TRawHttpPeer::~TRawHttpPeer()
{
  Request();
  ::close(FSocket);
}

QByteArray TRawHttpPeer::Request()
{
  if (FThread.joinable())
    FThread.join();
  return FRequest;
}

void TRawHttpPeer::Serve()
{
  pollfd lPoll{FSocket, POLLIN, 0};
  if (::poll(&lPoll, 1, 10000) <= 0)
    return;
  const int lClient = ::accept(FSocket, nullptr, nullptr);
  if (lClient < 0)
    return;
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
    FRequest.append(lBuffer, lCount);
    if (lHeaderEnd < 0)
      lHeaderEnd = FRequest.indexOf("\r\n\r\n");
    if (lHeaderEnd >= 0 && FRequest.size() >= lHeaderEnd + 4 + ContentLength(FRequest.left(lHeaderEnd)))
      break;
  }
  ::send(lClient, FAnswer.constData(), static_cast<size_t>(FAnswer.size()), MSG_NOSIGNAL);
  ::shutdown(lClient, SHUT_RDWR);
  ::close(lClient);
}

int ClosedPort()
{
  int lPort = 0;
  ::close(BindLoopback(lPort));
  return lPort;
}
