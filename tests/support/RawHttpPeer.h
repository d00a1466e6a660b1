#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A one-shot HTTP peer on a free loopback port: it accepts one connection,
// keeps the request exactly as it arrived (request line, header lines, body),
// sends a fixed answer and closes. It shows what goes on the wire byte for
// byte, which a full server library hides by decoding.
//
// Given several answers it serves one connection for each, in order; the
// answer CReset resets its connection once the request arrived, an empty one
// closes it without a word. An answer holding CHold goes out up to that
// mark, then waits for Release() (at most 20 s) before the rest follows.
// Made not listening, its port refuses connections until Listen().
class TRawHttpPeer
{
public:
  inline static const QByteArray CReset = QByteArrayLiteral("<reset>");
  inline static const QByteArray CHold = QByteArrayLiteral("<hold>");

  explicit TRawHttpPeer(
      const QByteArray& pAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  explicit TRawHttpPeer(const QList<QByteArray>& pAnswers, bool pListening = true);
  ~TRawHttpPeer();

  TRawHttpPeer(const TRawHttpPeer&) = delete;
  TRawHttpPeer& operator=(const TRawHttpPeer&) = delete;

  int Port() const { return FPort; }
  void Listen();
  // Lets a held answer go on; any thread.
  void Release();
  // Whether a held answer went on only because nobody released it in time.
  bool HoldTimedOut() const { return FHoldTimedOut.load(); }
  // Waits for the exchanges to end and returns the first request.
  QByteArray Request();
  // Waits for the exchanges to end and returns every request that arrived.
  QList<QByteArray> Requests();

private:
  void Serve();
  bool ServeOne(const QByteArray& pAnswer);

  void Send(int pClient, const QByteArray& pAnswer);

  QList<QByteArray> FAnswers;
  QList<QByteArray> FRequests;
  std::mutex FHoldMutex;
  std::condition_variable FHoldChanged;
  bool FReleased = false;
  std::atomic_bool FHoldTimedOut{false};
  int FSocket = -1;
  int FPort = 0;
  std::thread FThread;
};

// A loopback port on which nothing listens.
int ClosedPort();
