/*
 * Checks IsInternetAvailable against a loopback HTTP server that answers one request, a loopback
 * port with nothing listening and a file URL, and that the request it sends asks caches to be
 * bypassed.
 */
#include "common/Internet.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
// A loopback listener that answers one request with "200 OK".
class TOneShotHttpServer
{
public:
  // Port 0 in the zeroed address lets the kernel pick a free port, read back with getsockname; the
  // thread serves one connection, keeping its first read of up to 4096 bytes as the request.
  TOneShotHttpServer()
  {
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in lAddress{};
    lAddress.sin_family = AF_INET;
    lAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FSocket, reinterpret_cast<sockaddr*>(&lAddress), sizeof(lAddress));
    socklen_t lLength = sizeof(lAddress);
    getsockname(FSocket, reinterpret_cast<sockaddr*>(&lAddress), &lLength);
    FPort = ntohs(lAddress.sin_port);
    listen(FSocket, 1);
    FThread = std::thread([this] {
      const int lClient = accept(FSocket, nullptr, nullptr);
      if (lClient < 0)
        return;
      char lBuffer[4096];
      const auto lRead = read(lClient, lBuffer, sizeof(lBuffer));
      if (lRead > 0)
        FRequest.assign(lBuffer, static_cast<size_t>(lRead));
      const char lAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      [[maybe_unused]] auto lWritten = write(lClient, lAnswer, sizeof(lAnswer) - 1);
      close(lClient);
    });
  }
  ~TOneShotHttpServer()
  {
    // shutdown wakes an accept still waiting when no client came, so join returns.
    shutdown(FSocket, SHUT_RDWR);
    close(FSocket);
    FThread.join();
  }

  int Port() const { return FPort; }
  const std::string& Request() const { return FRequest; }

private:
  int FSocket = -1;
  int FPort = 0;
  std::thread FThread;
  std::string FRequest;
};

// Binds a free loopback port and closes it, so a connection there is refused.
int ClosedPort()
{
  const int lSocket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in lAddress{};
  lAddress.sin_family = AF_INET;
  lAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(lSocket, reinterpret_cast<sockaddr*>(&lAddress), sizeof(lAddress));
  socklen_t lLength = sizeof(lAddress);
  getsockname(lSocket, reinterpret_cast<sockaddr*>(&lAddress), &lLength);
  close(lSocket); // nothing listens there now
  return ntohs(lAddress.sin_port);
}

TEST(IsInternetAvailable, TrueWhenTheAddressAnswersAndAsksPastCaches)
{
  TOneShotHttpServer lServer;
  EXPECT_TRUE(IsInternetAvailable(QStringLiteral("http://127.0.0.1:%1/").arg(lServer.Port())));
  // The header must appear in the request the server recorded.
  EXPECT_NE(lServer.Request().find("Cache-Control: no-cache"), std::string::npos);
}

TEST(IsInternetAvailable, FalseWhenNothingListens)
{
  EXPECT_FALSE(IsInternetAvailable(QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort())));
}

TEST(IsInternetAvailable, OnlyPlainHttpIsTried)
{
  // A file URL is not fetched, so the answer is false.
  EXPECT_FALSE(IsInternetAvailable(QStringLiteral("file:///etc/hostname")));
}
} // namespace
