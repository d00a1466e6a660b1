/*
 * Finds and offers a newer version. CheckVersion probes the internet and the web server in a
 * background worker and asks for the latest version. It returns an offer only when that version is
 * newer than the running executable and its link is https with a host. FindUpdateOffer and
 * OfferUpdate log failures instead of raising, so start-up goes on without an offer.
 */
#include "update/UpdateCheck.h"

#include "common/Conversions.h"
#include "common/Exception.h"
#include "logging/Logger.h"
#include "views/FileVersion.h"
#include "views/Preloader.h"
#include "web/Connectivity.h"
#include "web/VersaoResource.h"
#include "web/WebTimeouts.h"

#include <QCoreApplication>
#include <QUrl>

namespace
{
const QString CLogCreate = QStringLiteral("TVaduUpdateVersionView.Create: ");
const QString CMsgNoVersao =
    QStringLiteral("TVaduUpdateVersionView.Create: não foi poassível criar o objeto TVersaoDTO.");
const QString CMsgInsecureLink = QStringLiteral("O instalador só é baixado por https; endereço recusado: ");

bool IsHttpsLink(const QString& pLink)
{
  const QUrl lUrl(pLink, QUrl::StrictMode);
  return lUrl.isValid() && lUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
         !lUrl.host().isEmpty();
}

std::optional<TUpdateOffer> CheckVersion(TVaduAplicacao pAplicacao)
{
  // Off the GUI thread and with short time-outs: a web system that does not
  // answer must not hold the start-up.
  bool lOnline = false;
  std::optional<TVersaoDTO> lVersao;
  Preloader::RunInBackground(
      [pAplicacao, &lOnline, &lVersao](const TProgress& pProgress) {
        // The cap lives for the worker's run and holds the short time-outs for these requests.
        const TWebTimeoutCap lCap = StartupTimeoutCap();
        if (!CheckInternet(&pProgress) || !CheckWebServer(&pProgress))
          return;
        lOnline = true;
        lVersao = NewVersaoResource()->FindUltimaVersao(pAplicacao);
      },
      CVerificandoInternet);
  // Being offline, or a failed probe, returns no offer and logs nothing.
  if (!lOnline)
    return std::nullopt;
  const QString lVersaoAtual = ExecutableVersion(QCoreApplication::applicationFilePath());
  if (!lVersao)
  {
    Logger().Error(CMsgNoVersao);
    return std::nullopt;
  }
  // Only a strictly newer announced version, where CompareVersion gives 1, yields an offer; an
  // equal or older one gives none.
  if (CompareVersion(lVersao->versao, lVersaoAtual) != 1)
    return std::nullopt;
  // The installer is run as soon as it is here, so it only comes over a
  // verified connection.
  if (!IsHttpsLink(lVersao->link))
  {
    Logger().Error(CLogCreate + CMsgInsecureLink + lVersao->link);
    return std::nullopt;
  }
  return TUpdateOffer{lVersaoAtual, *lVersao};
}
} // namespace

std::optional<TUpdateOffer> FindUpdateOffer(TVaduAplicacao pAplicacao)
{
  try
  {
    return CheckVersion(pAplicacao);
  }
  catch (...)
  {
    Logger().Error(CLogCreate + CurrentExceptionMessage());
    return std::nullopt;
  }
}

void OfferUpdate(QWidget* pOwner, const TUpdateOffer& pOffer)
{
  std::unique_ptr<TVaduUpdateVersionView> lView;
  try
  {
    // A view that fails to build is logged and the offer is dropped.
    lView = std::make_unique<TVaduUpdateVersionView>(pOwner, pOffer);
  }
  catch (...)
  {
    Logger().Error(CLogCreate + CurrentExceptionMessage());
    return;
  }
  lView->exec();
}

QString UpdateOfferText(const TUpdateOffer& pOffer)
{
  return QStringLiteral("Uma nova versão do sistema está disponível para atualização. Versão Atual: %1 • "
                        "Versão Nova: %2")
      .arg(pOffer.VersaoAtual, pOffer.Versao.versao);
}
