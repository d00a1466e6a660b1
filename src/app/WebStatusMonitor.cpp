/*
 * Builds the status strip's text from a TWebStatus and keeps that status fresh with checks on a
 * worker thread. The timer and CheckNow start at most one QThread, which tests the internet and
 * the web system, reads the offline rows through its own connection and writes FResult. The
 * finished signal brings ThreadFinished to the monitor's thread, which waits for the thread and
 * deletes it. It keeps the earlier figures when the database read failed, publishes FStatus,
 * restarts the timer and emits Changed.
 */
#include "app/WebStatusMonitor.h"

#include "app/WorkerConnection.h"
#include "common/Clock.h"
#include "db/ServerDatabase.h"
#include "db/ServerSincronizacao.h"
#include "web/Connectivity.h"
#include "web/WebTimeouts.h"

#include <QLocale>
#include <QThread>

namespace
{
// Today's times show as "HH:mm"; a time on another day gets "dd/MM" in front.
QString TimeText(const QDateTime& pWhen, const QDateTime& pNow)
{
  const QLocale lLocale;
  if (pWhen.date() == pNow.date())
    return lLocale.toString(pWhen.time(), QStringLiteral("HH:mm"));
  return lLocale.toString(pWhen, QStringLiteral("dd/MM HH:mm"));
}

// The offline rows of every event and their latest upload that moved rows.
void ReadPendencias(TWebStatus& pStatus)
{
  // Any exception of the read, including one from opening the connection, leaves the figures unset
  // and only records the reason.
  try
  {
    WithThreadConnection([&pStatus] {
      const QList<TEventoPendencias> lEventos = FindPendenciasEventos(ServerConnection());
      // The latest valid UltimoEnvio over all events wins; events without one are skipped.
      for (const TEventoPendencias& lEvento : lEventos)
        if (lEvento.UltimoEnvio.isValid() &&
            (!pStatus.UltimoEnvio.isValid() || lEvento.UltimoEnvio > pStatus.UltimoEnvio))
          pStatus.UltimoEnvio = lEvento.UltimoEnvio;
      pStatus.Pendentes = TotalOffline(lEventos);
      pStatus.PendentesLidos = Now();
    });
  }
  catch (...)
  {
    pStatus.PendentesMotivo = QStringLiteral("banco de dados sem resposta");
  }
}
} // namespace

QString PendentesText(qint64 pPendentes)
{
  if (pPendentes == 0)
    return QStringLiteral("Tudo enviado ao sistema web");
  return QStringLiteral("Pendentes: ") +
         (pPendentes < 0 ? QStringLiteral("?") : QLocale().toString(pPendentes));
}

QString WebStatusText(const TWebStatus& pStatus, const QDateTime& pNow)
{
  QString lText = QStringLiteral("Sistema web: ");
  if (!pStatus.Checked)
    lText += QStringLiteral("verificando...");
  else
    lText += pStatus.Online ? QStringLiteral("online") : QStringLiteral("offline");
  // A figure never read (still -1) that comes with a reason shows the reason in place of the
  // count.
  if (pStatus.Pendentes < 0 && !pStatus.PendentesMotivo.isEmpty())
    lText += QStringLiteral(" • Pendentes: ") + pStatus.PendentesMotivo;
  else
  {
    lText += QStringLiteral(" • ") + PendentesText(pStatus.Pendentes);
    // A figure that could not be read again: its time and why.
    if (pStatus.Pendentes >= 0 && !pStatus.PendentesMotivo.isEmpty())
      lText +=
          QStringLiteral(" às %1, %2").arg(TimeText(pStatus.PendentesLidos, pNow), pStatus.PendentesMotivo);
  }
  lText += pStatus.UltimoEnvio.isValid()
               ? QStringLiteral(" • Último envio ") + TimeText(pStatus.UltimoEnvio, pNow)
               : QStringLiteral(" • Nenhum envio completo");
  if (pStatus.Checked && !pStatus.Online && pStatus.ProximaTentativa.isValid())
    lText += QStringLiteral(" • Nova tentativa às ") + TimeText(pStatus.ProximaTentativa, pNow);
  return lText;
}

TWebStatusMonitor::TWebStatusMonitor(QObject* pParent) : QObject(pParent)
{
  connect(&FTimer, &QTimer::timeout, this, &TWebStatusMonitor::CheckNow);
}

TWebStatusMonitor::~TWebStatusMonitor()
{
  // The timer stops first so no new check starts; the running check is asked to stop through its
  // progress and is waited for before it is deleted.
  FTimer.stop();
  if (FThread)
  {
    FProgress->Cancel();
    FThread->wait();
    delete FThread;
  }
}

void TWebStatusMonitor::Start(std::chrono::milliseconds pInterval)
{
  FEnabled = pInterval.count() > 0;
  if (!FEnabled)
  {
    FTimer.stop();
    return;
  }
  FTimer.setInterval(pInterval);
  FTimer.start();
  CheckNow();
}

void TWebStatusMonitor::CheckNow()
{
  // A timer tick during a running check is dropped, not queued.
  if (FThread || !FEnabled)
    return;
  FProgress = std::make_unique<TProgress>();
  TProgress* lProgress = FProgress.get();
  // The progress goes in as a raw pointer; FProgress keeps it alive until ThreadFinished has
  // waited for the thread.
  FThread = QThread::create([this, lProgress] {
    const TProgressScope lScope(*lProgress);
    const TWebTimeoutCap lCap = StartupTimeoutCap();
    TWebStatus lStatus;
    lStatus.Online = CheckInternet() && CheckWebServer();
    ReadPendencias(lStatus);
    lStatus.Checked = true;
    FResult = lStatus;
  });
  connect(FThread, &QThread::finished, this, &TWebStatusMonitor::ThreadFinished);
  FThread->start();
}

void TWebStatusMonitor::ThreadFinished()
{
  // finished is emitted before the thread has fully ended, so it is waited for before deletion.
  FThread->wait();
  delete FThread;
  FThread = nullptr;
  FProgress.reset();
  // A database that did not answer leaves the figures read before.
  if (!FResult.PendentesMotivo.isEmpty() && FStatus.Pendentes >= 0)
  {
    // E.g. a figure of 3 read at 23:41 followed by a failed read keeps 3, 23:41 and the last
    // upload, now shown with the new reason.
    FResult.Pendentes = FStatus.Pendentes;
    FResult.PendentesLidos = FStatus.PendentesLidos;
    FResult.UltimoEnvio = FStatus.UltimoEnvio;
  }
  FStatus = FResult;
  if (FEnabled)
  {
    // Restarting here counts the interval from the end of this check, and that is the time shown
    // as the next try.
    FTimer.start();
    FStatus.ProximaTentativa = Now().addMSecs(FTimer.interval());
  }
  Q_EMIT Changed();
}
