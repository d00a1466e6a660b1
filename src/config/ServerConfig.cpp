#include "config/ServerConfig.h"

#include <memory>

namespace
{
std::unique_ptr<TServerConfig>& InstanceSlot()
{
  static std::unique_ptr<TServerConfig> lInstance;
  return lInstance;
}
} // namespace

TServerConfig::TServerConfig()
    : TMappedPropertiesFile(QStringLiteral("TServerConfig"), QStringLiteral("VaduServer.properties"),
                            QStringLiteral("Server"), true)
{
  Bind(QStringLiteral("Database"), &FDatabase);
  Bind(QStringLiteral("StatusBar"), &FStatusBar);
  Bind(QStringLiteral("WebSite"), &FWebSite);
  Bind(QStringLiteral("LinkContato"), &FLinkContato);
  Bind(QStringLiteral("AppName"), &FAppName);
  Bind(QStringLiteral("AppLogo"), &FAppLogo);
  Bind(QStringLiteral("DatabaseUser"), &FDatabaseUser);
  Bind(QStringLiteral("DatabasePassword"), &FDatabasePassword);
  Bind(QStringLiteral("InternetCheckUrl"), &FInternetCheckUrl);
  Reload();
}

TServerConfig& TServerConfig::Instance()
{
  auto& lInstance = InstanceSlot();
  if (!lInstance)
    lInstance.reset(new TServerConfig());
  return *lInstance;
}

void TServerConfig::FreeInstance()
{
  InstanceSlot().reset();
}
