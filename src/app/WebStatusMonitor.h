#pragma once

#include "common/Progress.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

class QThread;

// What the status bar says about the exchange with the web system: whether it
// answered the last check, the rows still offline in any event, the
// last complete upload of an event, and when an unanswered check is tried
// again.
struct TWebStatus
{
  bool Checked = false; // a check has ended
  bool Online = false;
  qint64 Pendentes = -1; // unknown until the database was read once
  // When Pendentes was read; set with PendentesMotivo when the last read
  // failed and Pendentes is the figure read before.
  QDateTime PendentesLidos;
  QString PendentesMotivo;
  QDateTime UltimoEnvio; // the last upload that moved rows; invalid when none did
  QDateTime ProximaTentativa;
};

// What the strip says of the rows of every event still offline: "Pendentes:
// 12", "Pendentes: ?" when unknown, and "Tudo enviado ao sistema web" only when
// no row of any event is offline.
QString PendentesText(qint64 pPendentes);

// "Sistema web: online • Pendentes: 3 • Último envio 23:41"; offline it ends
// with the next try ("• Nova tentativa às 23:47"). Times of another day carry
// the date. A figure that could not be read again stays with its time and the
// reason ("Pendentes: 3 às 23:41, banco de dados sem resposta").
QString WebStatusText(const TWebStatus& pStatus, const QDateTime& pNow);

// Checks the internet and the web system every interval on a worker thread
// (short time-outs, never the busy window) and reads the offline rows with a
// connection of that thread; Changed comes on the GUI thread after each check.
class TWebStatusMonitor final : public QObject
{
  Q_OBJECT

public:
  explicit TWebStatusMonitor(QObject* pParent = nullptr);
  // Stops a running check and waits for it.
  ~TWebStatusMonitor() override;

  // A check now and then every pInterval; 0 turns the checks off.
  void Start(std::chrono::milliseconds pInterval);
  // A check now, unless one runs or the checks are off; the interval starts
  // again after it.
  void CheckNow();
  const TWebStatus& Status() const { return FStatus; }

Q_SIGNALS:
  void Changed();

private:
  void ThreadFinished();

  QTimer FTimer;
  bool FEnabled = false;
  QThread* FThread = nullptr;
  std::unique_ptr<TProgress> FProgress;
  TWebStatus FResult;
  TWebStatus FStatus;
};
