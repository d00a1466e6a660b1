#pragma once

#include <QString>
#include <QTemporaryDir>

// A Firebird server of one test's own (scripts/firebird-server.sh with a state
// folder of its own), which the test may kill with -9 and start again without
// touching the server the other suites share. Needs the rights the script
// needs; Started() is false (and Problem() says why) when it could not start.
class TPrivateFirebirdServer
{
public:
  TPrivateFirebirdServer();
  ~TPrivateFirebirdServer();
  TPrivateFirebirdServer(const TPrivateFirebirdServer&) = delete;
  TPrivateFirebirdServer& operator=(const TPrivateFirebirdServer&) = delete;

  bool Started() const { return !FServer.isEmpty(); }
  const QString& Problem() const { return FProblem; }
  // "127.0.0.1/PORT" and its SYSDBA password.
  const QString& Server() const { return FServer; }
  const QString& Password() const { return FPassword; }

  // The server dies at once, as with a power cut of the process (kill -9).
  void Kill();
  // Starts it again on the same port; false when it did not answer.
  bool Restart();

private:
  bool RunScript(const QString& pVerb);

  QTemporaryDir FState;
  QString FServer;
  QString FPassword;
  QString FProblem;
};
