#pragma once

#include <QList>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A poor uplink between two loopback ends, for the benchmarks: a TCP
// forwarder from a free loopback port to a target port on loopback that
// delays every byte by a fixed latency one way and passes each direction at a
// rate that all its connections share, as a venue's 4G router does. A new
// connection costs the round trip of its handshake: what the client sends
// leaves that much later. It counts the bytes each way and the connections it
// opened.
class TLinkSim
{
public:
  struct TOptions
  {
    int TargetPort = 0;
    std::chrono::milliseconds Latency{100}; // one way
    qint64 BytesPerSecond = 1000000;        // each direction
  };

  explicit TLinkSim(const TOptions& pOptions);
  // Closes every connection and waits for its threads.
  ~TLinkSim();

  TLinkSim(const TLinkSim&) = delete;
  TLinkSim& operator=(const TLinkSim&) = delete;

  int Port() const { return FPort; }
  qint64 BytesUp() const { return FUp.Bytes; }     // towards the target
  qint64 BytesDown() const { return FDown.Bytes; } // back from it
  int Connections() const { return FConnections; }

  // One direction of the link: when it is free again, and what it carried.
  struct TDirection
  {
    std::mutex Mutex;
    std::chrono::steady_clock::time_point FreeAt;
    std::atomic<qint64> Bytes{0};
  };

private:
  void Accept();
  void Forward(int pClient);
  void Pump(int pFrom, int pTo, TDirection& pDirection, std::chrono::steady_clock::time_point pOpen);

  TOptions FOptions;
  int FListener = -1;
  int FPort = 0;
  TDirection FUp;
  TDirection FDown;
  std::atomic<int> FConnections{0};
  std::atomic<bool> FStopping{false};
  std::mutex FSocketsMutex;
  std::condition_variable FThreadsDone;
  QList<int> FSockets;
  int FThreads = 0;
  std::thread FAcceptor;
};
