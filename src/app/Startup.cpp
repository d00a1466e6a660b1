/*
 * Runs the program. PrepareStartup takes the single-instance lock, or brings forward the running
 * copy and stops; it then sets the default database configuration and checks the connection,
 * giving up when the system asks the process to stop. RunVaduServer builds the main window to fill
 * the screen, registers an activation handler so that later starts raise it, and runs the event
 * loop. An exception that escapes is shown in a box with its class and message, and the exit code
 * becomes 1.
 */
#include "app/Startup.h"

#include "app/ServerDatabaseConfigView.h"
#include "app/ServerPrincipalView.h"
#include "common/Exception.h"
#include "common/StopSignals.h"
#include "views/InstanceActivation.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace
{
const QString CApplicationTitle = QStringLiteral("Vadu | Servidor Local");
const QString CInstanceName = QStringLiteral("VaduServer");

// The last-chance report: the exception's class and its message.
QString UnhandledText()
{
  try
  {
    // Rethrows the exception in flight, so this works only inside a handler, as at the catch-all
    // below.
    throw;
  }
  catch (const Exception& lError)
  {
    // For example "ClassName: message".
    return lError.ClassName() + QStringLiteral(": ") + lError.Message();
  }
  catch (...)
  {
    return CurrentExceptionMessage();
  }
}
} // namespace

TStartupOutcome PrepareStartup(std::unique_ptr<TSingleInstance>& pLock)
{
  pLock = TSingleInstance::TryAcquire(CInstanceName);
  if (!pLock)
  {
    // The running window comes forward; the box only when it does not answer.
    if (TInstanceActivation::ActivateRunning(CInstanceName))
      return TStartupOutcome::soAlreadyRunning;
    ShowStartupBox(
        QStringLiteral("ATENÇÃO! O sistema já se encontra em execução! Impossível abrir outra instância."),
        TStartupBoxIcon::Information);
    return TStartupOutcome::soAlreadyRunning;
  }
  TServerDatabaseConfigView::SettingDefaultConfiguration();
  // The connection check is skipped when a stop was already requested; the second test also
  // catches a stop that arrived during the check.
  const bool lConfigured = !StopRequested() && TServerDatabaseConfigView::IsConfigured();
  if (StopRequested())
    return TStartupOutcome::soTerminated;
  if (!lConfigured)
  {
    ShowStartupBox(
        QStringLiteral("ATENÇÃO! Não foi possível se conectar com o banco de dados do servidor local! "
                       "Impossível abrir o sistema."),
        TStartupBoxIcon::Error);
    return TStartupOutcome::soNoDatabase;
  }
  return TStartupOutcome::soRun;
}

int RunVaduServer(QApplication& pApplication)
{
  try
  {
    std::unique_ptr<TSingleInstance> lLock;
    // lLock lives until this function returns, so the instance lock is held while the window runs.
    if (PrepareStartup(lLock) != TStartupOutcome::soRun || StopRequested())
      return 0;
    pApplication.setApplicationName(CApplicationTitle);
    TServerPrincipalView lPrincipalView;
    // Without a window manager (a kiosk, Xvfb) maximising does nothing: the
    // window takes the screen itself.
    if (QScreen* lScreen = QGuiApplication::primaryScreen())
      lPrincipalView.setGeometry(lScreen->availableGeometry());
    lPrincipalView.showMaximized();
    // Declared after the window, so it is destroyed first and its callback never reaches a
    // destroyed window.
    const TInstanceActivation lActivation(CInstanceName, [&lPrincipalView] {
      // Clears only the minimised flag, keeping the maximised one, and adds active.
      lPrincipalView.setWindowState((lPrincipalView.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
      lPrincipalView.raise();
      lPrincipalView.activateWindow();
    });
    pApplication.exec();
    // The exit code is 0 whatever exec returns.
    return 0;
  }
  catch (...)
  {
    ShowStartupBox(UnhandledText(), TStartupBoxIcon::Error, CApplicationTitle);
    return 1;
  }
}
