#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <mutex>

namespace httplib
{
class Server;
struct Request;
struct Response;
} // namespace httplib

// The stand-in web system: answers every request from a folder of fixture
// files that may change between requests, checks the service key and records
// each request as one JSON line. See README.md for the files and the log.
class TWebSim
{
public:
  struct TOptions
  {
    QString Fixtures;
    QString Log;
    QString ServiceKey; // empty: no check
    QString Cert;       // with Key: serve HTTPS
    QString Key;
    QString TlsVersion = QStringLiteral("1.2"); // "1.2" or "1.3"
    QString Host = QStringLiteral("127.0.0.1");
    int Port = 0;
  };

  // A fixture answer: status, extra headers and body.
  struct TAnswer
  {
    int Status = 200;
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
  };

  explicit TWebSim(const TOptions& pOptions);
  ~TWebSim();

  // Binds the address; returns the port, or -1 (with pError) on failure.
  int Bind(QString& pError);
  // Serves until Stop().
  void Run();
  void Stop();
  // Ends the process at once, between two log lines: a stop waits for the
  // kept-alive connections to time out, which a test must not sit through.
  [[noreturn]] void Exit();

  // The answer for one request, from the fixture files.
  static TAnswer Lookup(const QString& pFixtures, const QByteArray& pMethod, const QString& pPath);

private:
  void Handle(const httplib::Request& pRequest, httplib::Response& pResponse);
  void Record(const httplib::Request& pRequest, const httplib::Response& pResponse);

  TOptions FOptions;
  std::unique_ptr<httplib::Server> FServer;
  std::mutex FLogMutex;
};
