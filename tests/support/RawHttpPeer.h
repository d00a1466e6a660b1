#pragma once

#include <QByteArray>

#include <thread>

// A one-shot HTTP peer on a free loopback port: it accepts one connection,
// keeps the request exactly as it arrived (request line, header lines, body),
// sends a fixed answer and closes. It shows what goes on the wire byte for
// byte, which a full server library hides by decoding.
class TRawHttpPeer
{
public:
  explicit TRawHttpPeer(
      const QByteArray& pAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  ~TRawHttpPeer();

  TRawHttpPeer(const TRawHttpPeer&) = delete;
  TRawHttpPeer& operator=(const TRawHttpPeer&) = delete;

  int Port() const { return FPort; }
  // Waits for the exchange to end and returns the request.
  QByteArray Request();

private:
  void Serve();

  QByteArray FAnswer;
  QByteArray FRequest;
  int FSocket = -1;
  int FPort = 0;
  std::thread FThread;
};

// A loopback port on which nothing listens.
int ClosedPort();
