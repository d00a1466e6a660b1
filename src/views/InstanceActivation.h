#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// A later start of the program in the same logon session brings the running
// window forward instead of telling the user to look for it: the running copy
// listens on a local socket beside its single-instance lock file, and a start
// that finds the lock taken connects to it. GUI thread only.
class TInstanceActivation final : public QObject
{
  Q_OBJECT

public:
  // Listens on pName's socket; pActivate runs for every later start. Only the
  // holder of pName's single-instance lock may listen (a stale socket file is
  // replaced).
  TInstanceActivation(const QString& pName, std::function<void()> pActivate, QObject* pParent = nullptr);

  bool IsListening() const;

  // Asks the copy that listens on pName's socket to come forward; false when
  // none listens (it is still starting, or hangs).
  static bool ActivateRunning(const QString& pName);
  // "<runtime folder>/<pName>.socket", beside the lock file.
  static QString SocketPath(const QString& pName);

private:
  QLocalServer* FServer;
  std::function<void()> FActivate;
};
