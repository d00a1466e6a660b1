/*
 * Checks internet access and the web server for the busy window and for workers, turning every
 * failure into false plus an optional cause text. SetWebServerCheck can replace the server check
 * with any function.
 */
#include "web/Connectivity.h"

#include "common/Exception.h"
#include "common/Progress.h"
#include "config/ServerConfig.h"
#include "logging/Logger.h"
#include "web/Internet.h"
#include "web/StatusResource.h"

const QString CVerificandoInternet = QStringLiteral("Verificando conexão de internet...");
const QString CVerificandoServidor = QStringLiteral("Verificando situação do servidor...");

namespace
{
std::function<bool()>& WebServerCheckSlot()
{
  static std::function<bool()> lCheck;
  return lCheck;
}
} // namespace

bool CheckInternet(const TProgress* pProgress, const QString& pLogName, QString* pCause)
{
  // The step is reported with zero counts, so the busy window shows only the text.
  ReportProgress(pProgress, CVerificandoInternet, 0, 0);
  try
  {
    QString lCause;
    const bool lOnline = IsInternetAvailable(TServerConfig::Instance().InternetCheckUrl(), &lCause);
    // The cause is logged only when a log name was given; the Preloader passes one.
    if (!lOnline && !pLogName.isEmpty())
      Logger().Error(pLogName + QStringLiteral(": ") + lCause);
    if (!lOnline && pCause)
      *pCause = lCause;
    return lOnline;
  }
  catch (...)
  {
    if (pCause)
      *pCause = CurrentExceptionMessage();
    return false;
  }
}

bool CheckWebServer(const TProgress* pProgress, QString* pCause)
{
  ReportProgress(pProgress, CVerificandoServidor, 0, 0);
  try
  {
    const auto& lCheck = WebServerCheckSlot();
    // A replacement check from SetWebServerCheck bypasses StatusResource and leaves pCause
    // untouched.
    return lCheck ? lCheck() : NewStatusResource()->Online(pCause);
  }
  catch (...)
  {
    if (pCause)
      *pCause = CurrentExceptionMessage();
    return false;
  }
}

void SetWebServerCheck(std::function<bool()> pCheck)
{
  // An empty function restores the StatusResource check.
  WebServerCheckSlot() = std::move(pCheck);
}
