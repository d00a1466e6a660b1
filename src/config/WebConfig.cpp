/*
 * Reads VaduWeb.properties under the prefix "Web" into fields at construction, and on request
 * checks whether those fields can name a web system.
 */
#include "config/WebConfig.h"

#include <QRegularExpression>

TWebConfig::TWebConfig()
    : TMappedPropertiesFile(QStringLiteral("TWebConfig"), QStringLiteral("VaduWeb.properties"),
                            QStringLiteral("Web"), true)
{
  Bind(QStringLiteral("Host"), &FHost);
  Bind(QStringLiteral("Port"), &FPort);
  // Port is bound twice: the int is for use and the text is for validation. Both "80a" and an
  // empty value leave the int at 0, and only the text tells them apart.
  Bind(QStringLiteral("Port"), &FPortText);
  Bind(QStringLiteral("AppPath"), &FAppPath);
  Bind(QStringLiteral("ServiceKey"), &FServiceKey);
  Bind(QStringLiteral("CAFile"), &FCAFile);
  Bind(QStringLiteral("ReadTimeout"), &FReadTimeout);
  Bind(QStringLiteral("UploadBatchSize"), &FUploadBatchSize);
  Reload();
}

QString TWebConfig::SettingsProblem() const
{
  // The checks run in order and the first problem found is returned, so a missing file is reported
  // instead of the empty host it causes.
  if (!FileProblem().isEmpty())
    return FileProblem();
  if (FHost.trimmed().isEmpty())
    return QStringLiteral("Web.Host não foi configurado em %1!").arg(FileName());
  if (FHost.contains(QRegularExpression(QStringLiteral("\\s"))))
    return QStringLiteral("Web.Host em %1 contém espaços: \"%2\"!").arg(FileName(), FHost);
  const qsizetype lScheme = FHost.indexOf(QStringLiteral("://"));
  if (lScheme >= 0)
  {
    const QString lName = FHost.left(lScheme).toLower();
    if (lName != QStringLiteral("http") && lName != QStringLiteral("https"))
      return QStringLiteral("Web.Host em %1 usa o esquema \"%2\"; use http ou https!")
          .arg(FileName(), FHost.left(lScheme));
  }
  // An empty port is allowed; " 443 " is trimmed and passes, while 0 or 70000 fail.
  if (!FPortText.isEmpty())
  {
    bool lOk = false;
    const int lPort = FPortText.trimmed().toInt(&lOk);
    if (!lOk || lPort < 1 || lPort > 65535)
      return QStringLiteral("Web.Port em %1 não é uma porta (1 a 65535): \"%2\"!").arg(FileName(), FPortText);
  }
  return QString();
}
