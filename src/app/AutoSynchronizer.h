#pragma once

#include "common/Progress.h"
#include "sync/SynchronizeAll.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <memory>

class QThread;

// The desktop program's synchronisation by itself: every Server.AutoSyncMinutes
// minutes, the whole synchronisation (this server, the catalogue, the upload
// of every event with offline rows and of every open event, the sales
// download of every open event) on a worker thread with a database
// connection of its own, without the busy window. It starts only while no other
// operation runs (the busy window or a dialog is up); otherwise it tries again
// shortly after. Failures go to the log and to Finished, never to a message box.
class TAutoSynchronizer final : public QObject
{
  Q_OBJECT

public:
  explicit TAutoSynchronizer(QObject* pParent = nullptr);
  // Asks a running synchronisation to stop and waits for it.
  ~TAutoSynchronizer() override;

  // Every pMinutes minutes from now; 0 stops the timer.
  void Start(int pMinutes);
  bool IsRunning() const { return FThread != nullptr; }
  // Starts a run at once unless one runs or another operation does; true when started.
  bool RunNow();

  // Asks a running synchronisation to stop at its current step.
  void Cancel();
  // When the timer runs next; invalid while it is off.
  QDateTime NextRun() const;

  const QDateTime& LastRun() const { return FLastRun; }
  const TSynchronizeAllResult& LastResult() const { return FLastResult; }

Q_SIGNALS:
  // On the GUI thread, when a run ended.
  void Finished();

private:
  void ThreadFinished();

  QTimer FTimer;
  QTimer FRetry;
  QThread* FThread = nullptr;
  std::unique_ptr<TProgress> FProgress;
  TSynchronizeAllResult FResult;
  QDateTime FLastRun;
  TSynchronizeAllResult FLastResult;
};

// The status bar's text for the last automatic synchronisation.
QString AutoSyncStatusText(const QDateTime& pWhen, const TSynchronizeAllResult& pResult);
