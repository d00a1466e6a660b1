/*
 * Links starts of the program through a local socket. The running copy listens and calls FActivate
 * once per connection. A later start only has to connect: the connection itself is the request,
 * and no data is sent either way.
 */
#include "views/InstanceActivation.h"

#include "views/Platform.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace
{
// How long a later start waits for the running copy to take its request.
constexpr int CActivationTimeoutMs = 2000;
} // namespace

TInstanceActivation::TInstanceActivation(const QString& pName, std::function<void()> pActivate,
                                         QObject* pParent)
    : QObject(pParent), FServer(new QLocalServer(this)), FActivate(std::move(pActivate))
{
  const QString lPath = SocketPath(pName);
  // Clears a socket file left by a copy that ended without closing it, which would otherwise make
  // listen fail.
  QLocalServer::removeServer(lPath);
  // Only the same user may connect.
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  FServer->listen(lPath);
  connect(FServer, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* lSocket = FServer->nextPendingConnection())
    {
      lSocket->disconnectFromServer();
      lSocket->deleteLater();
      FActivate();
    }
  });
}

bool TInstanceActivation::IsListening() const
{
  return FServer->isListening();
}

bool TInstanceActivation::ActivateRunning(const QString& pName)
{
  QLocalSocket lSocket;
  lSocket.connectToServer(SocketPath(pName));
  return lSocket.waitForConnected(CActivationTimeoutMs);
}

QString TInstanceActivation::SocketPath(const QString& pName)
{
  return QFileInfo(TSingleInstance::LockFilePath(pName)).absolutePath() + QLatin1Char('/') + pName +
         QStringLiteral(".socket");
}
