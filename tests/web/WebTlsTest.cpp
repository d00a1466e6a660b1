/*
 * Checks that the web resources reach a local TLS simulator only when its certificate is vouched
 * for and names the host. Each test pairs a temporary program folder with a TWebSimulator. The
 * folder is set up either by the simulator's Configure or by WriteWebConfig when the CA file must
 * change. Outcomes are read through Online(), through TransportFailure and through Requests(),
 * which shows whether any request got through.
 */
#include "config/WebConfig.h"
#include "support/TempProgramFolder.h"
#include "support/web/TestCertificate.h"
#include "support/web/WebSimulator.h"
#include "web/PontoVendaResource.h"
#include "web/StatusResource.h"
#include "web/WebExceptions.h"

#include <gtest/gtest.h>

namespace
{

// One certificate for the whole suite: making one takes a moment.
const TTestCertificate& Certificate()
{
  // Built on the first call and shared by every test after it.
  static const TTestCertificate lCertificate;
  return lCertificate;
}

void WriteWebConfig(const TTempProgramFolder& pFolder, const QString& pHost, int pPort,
                    const QString& pCAFile)
{
  // The two-argument arg fills %3 and %4 in one pass, so markers inside the key or the path are
  // not filled again.
  pFolder.WriteFile(QStringLiteral("VaduWeb.properties"),
                    QStringLiteral("Web.Host=%1\r\nWeb.Port=%2\r\nWeb.ServiceKey=%3\r\nWeb.CAFile=%4\r\n")
                        .arg(pHost)
                        .arg(pPort)
                        .arg(CTestServiceKey, pCAFile)
                        .toUtf8());
  // Freed after the write, so an instance built afterwards starts from this file.
  TWebConfig::FreeInstance();
}

// The transport failure a read raises, or "" when it succeeds.
QString TransportFailure()
{
  try
  {
    // Any exception other than the transport one escapes and fails the test.
    NewPontoVendaResource()->FindAll();
  }
  catch (const EWebTransportException& lError)
  {
    return lError.Message();
  }
  return QString();
}

TEST(WebTls, TrustedSelfSignedCertificateOverTls12IsAccepted)
{
  TTempProgramFolder lFolder;
  TWebSimulator lSim({CTestServiceKey, &Certificate()});
  lSim.SetJson(QStringLiteral("/app/rest/ponto-venda/all"), R"([{"id":1,"descricao":"Bilheteria"}])");
  lSim.Configure(lFolder, QStringLiteral("/app"));
  EXPECT_TRUE(NewStatusResource()->Online());
  const TPontoVendaDTOList lPontos = NewPontoVendaResource()->FindAll();
  ASSERT_EQ(lPontos.size(), 1);
  EXPECT_EQ(lPontos[0].descricao, QStringLiteral("Bilheteria"));
}

TEST(WebTls, UntrustedCertificateIsRefused)
{
  TTempProgramFolder lFolder;
  TWebSimulator lSim({CTestServiceKey, &Certificate()});
  const TTestCertificate lOther;
  // Neither the system's store alone nor another certificate vouches for it.
  for (const QString& lCAFile : {QString(), lOther.CertPath()})
  {
    WriteWebConfig(lFolder, lSim.Host(), lSim.Port(), lCAFile);
    // Streaming the path tags a failure with its case: empty for the system store alone, otherwise
    // the other certificate.
    EXPECT_TRUE(TransportFailure().contains(QStringLiteral("certificate"))) << qPrintable(lCAFile);
    EXPECT_FALSE(NewStatusResource()->Online());
  }
  // In both cases the refusal comes before any request reaches the simulator.
  EXPECT_TRUE(lSim.Requests().isEmpty());
}

TEST(WebTls, CertificateForAnotherHostIsRefused)
{
  TTempProgramFolder lFolder;
  const TTestCertificate lElsewhere(QStringLiteral("DNS:elsewhere.example"));
  TWebSimulator lSim({CTestServiceKey, &lElsewhere});
  lSim.Configure(lFolder);
  EXPECT_TRUE(TransportFailure().contains(QStringLiteral("host name")));
  EXPECT_TRUE(lSim.Requests().isEmpty());
}

TEST(WebTls, ServerThatOnlySpeaksTls13IsReachedAndStillVerified)
{
  TTempProgramFolder lFolder;
  TWebSimulator lSim({CTestServiceKey, &Certificate(), QStringLiteral("1.3")});
  lSim.Configure(lFolder);
  EXPECT_TRUE(NewStatusResource()->Online());
  // Only the status check got through, and the refused attempt below must leave the count at one.
  ASSERT_EQ(lSim.Requests().size(), 1);

  // Without the CA file the same server is refused: 1.3 changes nothing of the checks.
  WriteWebConfig(lFolder, lSim.Host(), lSim.Port(), QString());
  EXPECT_FALSE(TransportFailure().isEmpty());
  EXPECT_EQ(lSim.Requests().size(), 1);
}

TEST(WebTls, UnreadableCAFileFailsTheConnection)
{
  TTempProgramFolder lFolder;
  TWebSimulator lSim({CTestServiceKey, &Certificate()});
  WriteWebConfig(lFolder, lSim.Host(), lSim.Port(), lFolder.FilePath(QStringLiteral("nao-existe.pem")));
  EXPECT_TRUE(TransportFailure().contains(QStringLiteral("nao-existe.pem")));
}

TEST(WebTls, PlainHttpSchemeIsPlainText)
{
  TTempProgramFolder lFolder;
  TWebSimulator lSim(TWebSimulator::TOptions{CTestServiceKey});
  // This simulator has no certificate, and the CA file that is set must not keep it from coming
  // online.
  WriteWebConfig(lFolder, QStringLiteral("127.0.0.1"), lSim.Port(), Certificate().CertPath());
  EXPECT_TRUE(NewStatusResource()->Online());
}
} // namespace
