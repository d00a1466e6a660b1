/*
 * Drives scripts/firebird-server.sh with start, stop and restart, and points it at a state folder
 * inside a temporary directory. Each successful run's output lines give the server address and
 * password. Started() depends on an address having been read.
 */
#include "support/db/PrivateFirebirdServer.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

TPrivateFirebirdServer::TPrivateFirebirdServer()
{
  if (RunScript(QStringLiteral("start")))
    return;
  // After a failed start Started() is false and Problem() holds the script's error output.
  FServer.clear();
}

TPrivateFirebirdServer::~TPrivateFirebirdServer()
{
  RunScript(QStringLiteral("stop"));
}

bool TPrivateFirebirdServer::RunScript(const QString& pVerb)
{
  QProcess lScript;
  QProcessEnvironment lEnvironment = QProcessEnvironment::systemEnvironment();
  lEnvironment.insert(QStringLiteral("VADU_FB_STATE_DIR"), FState.path() + QStringLiteral("/server"));
  lEnvironment.remove(QStringLiteral("VADU_TEST_FB_PASSWORD"));
  lScript.setProcessEnvironment(lEnvironment);
  lScript.start(QStringLiteral(VADU_SOURCE_DIR "/scripts/firebird-server.sh"), {pVerb});
  if (!lScript.waitForFinished(60000) || lScript.exitCode() != 0)
  {
    FProblem = QString::fromUtf8(lScript.readAllStandardError());
    return false;
  }
  for (const QString& lLine : QString::fromUtf8(lScript.readAllStandardOutput()).split(u'\n'))
    if (lLine.startsWith(QStringLiteral("VADU_TEST_FB_SERVER=")))
      FServer = lLine.section(u'=', 1);
    else if (lLine.startsWith(QStringLiteral("VADU_TEST_FB_PASSWORD=")))
      FPassword = lLine.section(u'=', 1);
  return true;
}

void TPrivateFirebirdServer::Kill()
{
  QFile lPid(FState.path() + QStringLiteral("/server/pid"));
  if (!lPid.open(QIODevice::ReadOnly))
    return;
  const pid_t lProcess = pid_t(lPid.readAll().trimmed().toLongLong());
  if (lProcess <= 0)
    return;
  ::kill(lProcess, SIGKILL);
  // Gone once the signal was delivered; its port is free for the restart.
  for (int i = 0; i < 100 && ::kill(lProcess, 0) == 0; ++i)
    QThread::msleep(20);
}

bool TPrivateFirebirdServer::Restart()
{
  return RunScript(QStringLiteral("restart"));
}
