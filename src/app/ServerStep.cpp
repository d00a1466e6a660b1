#include "app/ServerStep.h"

#include "app/base/Preloader.h"
#include "sync/ServerServidorBC.h"

TSynchronizeShell PreloaderSynchronizeShell()
{
  TSynchronizeShell lShell;
  lShell.IsConnectedInternet = [] { return Preloader::IsConnectedInternet(); };
  lShell.WebServerOnline = [] { return Preloader::WebServerOnline(); };
  lShell.Run = [](const std::function<void()>& pProc, const QString& pText) { Preloader::Run(pProc, pText); };
  return lShell;
}

void RunServerStep()
{
  TServerServidorBC& lServidorBC = ServerServidorBC();
  if (!Preloader::IsConnectedInternet() || !Preloader::WebServerOnline())
    return;
  Preloader::Run(
      [&lServidorBC]
      {
        try
        {
          lServidorBC.Download();
        }
        catch (...)
        {
          // The record stays as the last download left it; the next start tries again.
        }
      },
      QStringLiteral("Atualizando servidor..."));
}
