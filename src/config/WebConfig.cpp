#include "config/WebConfig.h"

TWebConfig::TWebConfig()
    : TMappedPropertiesFile(QStringLiteral("TWebConfig"), QStringLiteral("VaduWeb.properties"),
                            QStringLiteral("Web"), true)
{
  Bind(QStringLiteral("Host"), &FHost);
  Bind(QStringLiteral("Port"), &FPort);
  Bind(QStringLiteral("AppPath"), &FAppPath);
  Bind(QStringLiteral("ServiceKey"), &FServiceKey);
  Bind(QStringLiteral("CAFile"), &FCAFile);
  Bind(QStringLiteral("ReadTimeout"), &FReadTimeout);
  Bind(QStringLiteral("UploadBatchSize"), &FUploadBatchSize);
  Reload();
}
