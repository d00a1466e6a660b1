#include "app/Startup.h"

#include "app/ServerDatabaseConfigView.h"
#include "app/ServerPrincipalView.h"
#include "common/Exception.h"
#include "common/StopSignals.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace
{
const QString CApplicationTitle = QStringLiteral("Vadu | Servidor Local");

// The last-chance report: the exception's class and its message.
QString UnhandledText()
{
  try
  {
    throw;
  }
  catch (const Exception& lError)
  {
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
  pLock = TSingleInstance::TryAcquire(QStringLiteral("VaduServer"));
  if (!pLock)
  {
    ShowStartupBox(
        QStringLiteral("ATENÇÃO! O sistema já se encontra em execução! Impossível abrir outra instância."),
        TStartupBoxIcon::Information);
    return TStartupOutcome::soAlreadyRunning;
  }
  TServerDatabaseConfigView::SettingDefaultConfiguration();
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
    if (PrepareStartup(lLock) != TStartupOutcome::soRun || StopRequested())
      return 0;
    pApplication.setApplicationName(CApplicationTitle);
    TServerPrincipalView lPrincipalView;
    // Without a window manager (a kiosk, Xvfb) maximising does nothing: the
    // window takes the screen itself.
    if (QScreen* lScreen = QGuiApplication::primaryScreen())
      lPrincipalView.setGeometry(lScreen->availableGeometry());
    lPrincipalView.showMaximized();
    pApplication.exec();
    return 0;
  }
  catch (...)
  {
    ShowStartupBox(UnhandledText(), TStartupBoxIcon::Error, CApplicationTitle);
    return 1;
  }
}
