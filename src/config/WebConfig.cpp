#include "config/WebConfig.h"

#include <memory>

namespace
{
std::unique_ptr<TWebConfig>& InstanceSlot()
{
  static std::unique_ptr<TWebConfig> lInstance;
  return lInstance;
}
} // namespace

TWebConfig::TWebConfig()
    : TMappedPropertiesFile(QStringLiteral("TWebConfig"), QStringLiteral("VaduWeb.properties"),
                            QStringLiteral("Web"), true)
{
  Bind(QStringLiteral("Host"), &FHost);
  Bind(QStringLiteral("Port"), &FPort);
  Bind(QStringLiteral("AppPath"), &FAppPath);
  Bind(QStringLiteral("ServiceKey"), &FServiceKey);
  Bind(QStringLiteral("CAFile"), &FCAFile);
  Reload();
}

TWebConfig& TWebConfig::Instance()
{
  auto& lInstance = InstanceSlot();
  if (!lInstance)
    lInstance.reset(new TWebConfig());
  return *lInstance;
}

void TWebConfig::FreeInstance()
{
  InstanceSlot().reset();
}
