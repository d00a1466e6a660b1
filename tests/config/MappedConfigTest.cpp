/*
 * Checks the two typed configuration singletons: one reads the server properties file and the
 * other the web properties file, both from a temporary program folder. Each test writes the file
 * it needs and then reads values through Instance().
 */
#include "config/ServerConfig.h"
#include "config/WebConfig.h"
#include "support/CaseName.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace
{
TEST(ServerConfig, ReadsItsKeysFromVaduServerProperties)
{
  TTempProgramFolder lFolder;
  // The sample mixes a comment line, CRLF endings, a lower-case key and a UTF-8 accent; the
  // lower-case key still fills Database().
  lFolder.WriteFile("VaduServer.properties", "// Configuração\r\n"
                                             "server.database=C:\\Dados\\BANCO.FDB\r\n"
                                             "Server.StatusBar=Festival de Verão\r\n"
                                             "Server.AppName=Festival\r\n"
                                             "Server.DatabasePassword=segredo\r\n");
  const auto& lConfig = TServerConfig::Instance();
  EXPECT_EQ(lConfig.Database(), "C:\\Dados\\BANCO.FDB");
  EXPECT_EQ(lConfig.StatusBar(), QStringLiteral("Festival de Verão"));
  EXPECT_EQ(lConfig.AppName(), "Festival");
  EXPECT_EQ(lConfig.DatabasePassword(), "segredo");
  // A key the file lacks reads as an empty string.
  EXPECT_EQ(lConfig.WebSite(), "");
  // Instance() hands back the same object on every call.
  EXPECT_EQ(&TServerConfig::Instance(), &lConfig);
}

TEST(ServerConfig, IsNotReloadedDuringARun)
{
  TTempProgramFolder lFolder;
  lFolder.WriteFile("VaduServer.properties", "Server.Database=/a.fdb\r\n");
  EXPECT_EQ(TServerConfig::Instance().Database(), "/a.fdb");
  lFolder.WriteFile("VaduServer.properties", "Server.Database=/b.fdb\r\n");
  // The file changed on disk, but the value read first stays for the rest of the run.
  EXPECT_EQ(TServerConfig::Instance().Database(), "/a.fdb");
}

TEST(ServerConfig, IsReadOnly)
{
  TTempProgramFolder lFolder;
  try
  {
    // Save() on this configuration throws instead of writing anything.
    TServerConfig::Instance().Save();
    FAIL();
  }
  catch (const EPropertiesFileException& e)
  {
    EXPECT_EQ(e.Message(), "The class properties are read-only impossible to save!");
  }
}

struct TPortCase
{
  const char* Name;
  QByteArray Line;
  int Expected;
};

class WebConfigPortTest : public testing::TestWithParam<TPortCase>
{
};

TEST_P(WebConfigPortTest, ReadsThePortAsANumber)
{
  TTempProgramFolder lFolder;
  lFolder.WriteFile("VaduWeb.properties", "Web.Host=https://vadu.example\r\n" + GetParam().Line);
  EXPECT_EQ(TWebConfig::Instance().Port(), GetParam().Expected);
  EXPECT_EQ(TWebConfig::Instance().Host(), "https://vadu.example");
}

// Port() is 0 when the value is not a number, is empty or is absent, while Host() is still read
// from the line before it.
INSTANTIATE_TEST_SUITE_P(Ports, WebConfigPortTest,
                         testing::Values(TPortCase{"number", "Web.Port=8080\r\n", 8080},
                                         TPortCase{"not_a_number", "Web.Port=abc\r\n", 0},
                                         TPortCase{"missing", "", 0}, TPortCase{"empty", "Web.Port=\r\n", 0}),
                         TCaseName());

// With no file in the folder, every text value is empty and the port is 0.
TEST(WebConfig, AMissingFileLeavesEveryValueEmpty)
{
  TTempProgramFolder lFolder;
  const auto& lConfig = TWebConfig::Instance();
  EXPECT_EQ(lConfig.Host(), "");
  EXPECT_EQ(lConfig.Port(), 0);
  EXPECT_EQ(lConfig.AppPath(), "");
  EXPECT_EQ(lConfig.ServiceKey(), "");
  EXPECT_EQ(lConfig.CAFile(), "");
}
} // namespace
