// What the client does with answers that are not the web system's own: a
// redirect, a captive portal's page, a server gone silent, a setting that would
// add header lines.
#include "config/WebConfig.h"
#include "support/CaseName.h"
#include "support/Failure.h"
#include "support/TempProgramFolder.h"
#include "support/web/TestCertificate.h"
#include "support/web/WebSimulator.h"
#include "web/FichaResource.h"
#include "web/PontoVendaResource.h"
#include "web/RESTfulClient.h"
#include "web/ServidorResource.h"
#include "web/StatusResource.h"
#include "web/VendaResource.h"
#include "web/WebExceptions.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

namespace
{

// A call that raises nothing reads "ok"; otherwise the failure text is returned unchanged.
QString Outcome(const std::function<void()>& pCall)
{
  const QString lFailure = FailureOf(pCall);
  return lFailure.isEmpty() ? QStringLiteral("ok") : lFailure;
}

// One chip sale for event 10, enough to pass Send's empty-list check and reach the wire.
TFichaVendaDTOList OneChipSale()
{
  TFichaVendaDTO lVenda;
  lVenda.eventoId = 10;
  lVenda.fichaId = 1000;
  lVenda.ean = QStringLiteral("F1");
  return {lVenda};
}

// Header list for SetResponse; with a 3xx status it makes the answer a redirect to pUrl.
QList<QPair<QByteArray, QByteArray>> Location(const QString& pUrl)
{
  return {{QByteArrayLiteral("Location"), pUrl.toUtf8()}};
}

class WebRedirectTest : public testing::Test
{
protected:
  // The simulator requires CTestServiceKey, and Configure writes its address into the folder's
  // settings.
  WebRedirectTest() : FSim(TWebSimulator::TOptions{CTestServiceKey}) { FSim.Configure(FFolder); }

  // The same stand-in under a host name other than the configured one.
  static QString Foreign(const TWebSimulator& pSim, const QString& pPath)
  {
    return QStringLiteral("http://localhost:%1%2").arg(pSim.Port()).arg(pPath);
  }

  TTempProgramFolder FFolder;
  TWebSimulator FSim;
};

struct TPostRedirectCase
{
  const char* Name;
  int Status;
};

class WebPostRedirect : public WebRedirectTest, public testing::WithParamInterface<TPostRedirectCase>
{
};

// A POST answered by any redirect must fail naming "HTTP <status>", and the simulator must see
// exactly one POST, so the sale is neither sent twice nor turned into another method.
TEST_P(WebPostRedirect, IsAFailureNamingTheStatusAndNothingIsRepeated)
{
  FSim.SetResponse(QStringLiteral("/rest/ficha-venda/add"), GetParam().Status, "",
                   Location(QStringLiteral("/rest/movido")));
  const QString lOutcome = Outcome([] { NewFichaResource()->Send(OneChipSale()); });
  EXPECT_TRUE(lOutcome.startsWith(QStringLiteral("EVaduWebException: ")));
  EXPECT_TRUE(lOutcome.contains(QStringLiteral("HTTP %1").arg(GetParam().Status))) << qPrintable(lOutcome);
  ASSERT_EQ(FSim.Requests().size(), 1);
  EXPECT_EQ(FSim.Requests()[0].Method, QStringLiteral("POST"));
}

// All five redirect statuses, whether or not the status itself would keep the method.
INSTANTIATE_TEST_SUITE_P(Statuses, WebPostRedirect,
                         testing::Values(TPostRedirectCase{"moved", 301}, TPostRedirectCase{"found", 302},
                                         TPostRedirectCase{"see_other", 303},
                                         TPostRedirectCase{"temporary", 307},
                                         TPostRedirectCase{"permanent", 308}),
                         TCaseName());

// A read redirected to a path on the same host is followed, and the second request still carries
// the service key.
TEST_F(WebRedirectTest, ReadFollowsOnTheSameHostWithTheKey)
{
  FSim.SetResponse(QStringLiteral("/rest/ponto-venda/all"), 302, "", Location(QStringLiteral("/rest/pdv")));
  FSim.SetJson(QStringLiteral("/rest/pdv"), R"([{"id":1}])");
  EXPECT_EQ(NewPontoVendaResource()->FindAll().size(), 1);
  const QList<TWebSimRequest> lRequests = FSim.Requests();
  ASSERT_EQ(lRequests.size(), 2);
  EXPECT_EQ(lRequests[1].Headers.value(QStringLiteral("servicekey")), CTestServiceKey);
}

// A redirect to another host is followed with the usual headers such as accept, but without the
// service key.
TEST_F(WebRedirectTest, AnotherHostNeverReceivesTheServiceKey)
{
  TWebSimulator lOther;
  FSim.SetResponse(QStringLiteral("/rest/ponto-venda/all"), 302, "", Location(Foreign(lOther, "/rest/pdv")));
  lOther.SetJson(QStringLiteral("/rest/pdv"), R"([{"id":1}])");
  EXPECT_EQ(NewPontoVendaResource()->FindAll().size(), 1);
  const QList<TWebSimRequest> lRequests = lOther.Requests();
  ASSERT_EQ(lRequests.size(), 1);
  EXPECT_FALSE(lRequests[0].Headers.contains(QStringLiteral("servicekey")));
  EXPECT_TRUE(lRequests[0].Headers.contains(QStringLiteral("accept")));
}

// A redirect to itself must end in EVaduWebException after at most six requests rather than
// looping.
TEST_F(WebRedirectTest, ARedirectLoopEndsAfterAFewRequests)
{
  FSim.SetResponse(QStringLiteral("/rest/ponto-venda/all"), 302, "",
                   Location(QStringLiteral("/rest/ponto-venda/all")));
  const QString lOutcome = Outcome([] { NewPontoVendaResource()->FindAll(); });
  EXPECT_TRUE(lOutcome.startsWith(QStringLiteral("EVaduWebException: "))) << qPrintable(lOutcome);
  EXPECT_LE(FSim.Requests().size(), 6);
}

TEST(WebRedirect, HttpsIsNeverRedirectedToPlainHttp)
{
  TTempProgramFolder lFolder;
  const TTestCertificate lCertificate;
  // Passing the test certificate makes this simulator serve HTTPS; lPlain serves plain HTTP.
  TWebSimulator lSecure({CTestServiceKey, &lCertificate});
  TWebSimulator lPlain;
  lSecure.Configure(lFolder);
  lSecure.SetResponse(QStringLiteral("/rest/servidor/KEY"), 302, "",
                      Location(QStringLiteral("http://127.0.0.1:%1/rest/servidor/KEY").arg(lPlain.Port())));
  const QString lOutcome = Outcome([] { NewServidorResource()->Find(QStringLiteral("KEY")); });
  EXPECT_TRUE(lOutcome.startsWith(QStringLiteral("EVaduWebException: "))) << qPrintable(lOutcome);
  // The downgrade fails before any request reaches the plain server.
  EXPECT_TRUE(lPlain.Requests().isEmpty());
}

struct THeaderCase
{
  const char* Name;
  QByteArray Value;
};

class WebHeaderValue : public testing::TestWithParam<THeaderCase>
{
};

// A header value with CR, LF or NUL must make the client constructor throw, so no header line can
// be split or added.
TEST_P(WebHeaderValue, WithALineBreakIsRefusedBeforeAnyRequest)
{
  TRESTfulClient::TSettings lSettings;
  lSettings.Host = QStringLiteral("127.0.0.1");
  // Port 1 is never contacted; the throw must come from the settings alone.
  lSettings.Port = 1;
  lSettings.Headers.append({QByteArrayLiteral("serviceKey"), GetParam().Value});
  EXPECT_THROW(TRESTfulClient lClient(lSettings), EVaduWebException);
}

// The NUL case is built with an explicit length of 3, since a string literal alone would end at
// the NUL.
INSTANTIATE_TEST_SUITE_P(Values, WebHeaderValue,
                         testing::Values(THeaderCase{"crlf_then_header", "KEY\r\nX-Injected: 1"},
                                         THeaderCase{"lf_continuation", "KEY\n X-Injected: 1"},
                                         THeaderCase{"lone_cr", "KEY\rX"},
                                         THeaderCase{"nul", QByteArray("K\0Y", 3)}),
                         TCaseName());

// --- Captive portals -----------------------------------------------------------

struct THtmlCase
{
  const char* Name;
  std::function<void()> Call;
};

void PrintTo(const THtmlCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class WebHtmlAnswer : public WebRedirectTest, public testing::WithParamInterface<THtmlCase>
{
};

// A 200 HTML page, as a captive portal gives, must never pass as accepted or as data: every send
// and read fails with the "not as expected" EVaduWebException.
TEST_P(WebHtmlAnswer, IsNeverAnAcceptance)
{
  // The portal answers every path with 200 and its page.
  for (const char* lPath :
       {"/rest/ficha-venda/add", "/rest/venda/add", "/rest/ponto-venda/all", "/rest/venda/evento/10"})
    FSim.SetResponse(QString::fromLatin1(lPath), 200, "<html><body>Bem-vindo ao Wi-Fi</body></html>",
                     {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/html; charset=utf-8")}});
  const QString lOutcome = Outcome(GetParam().Call);
  EXPECT_TRUE(
      lOutcome.startsWith(QStringLiteral("EVaduWebException: O servidor Web não respondeu como esperado")))
      << qPrintable(lOutcome);
}

// Two sends, where a 200 would otherwise mean accepted, and two reads.
INSTANTIATE_TEST_SUITE_P(
    Calls, WebHtmlAnswer,
    testing::Values(THtmlCase{"chip_sale_send", [] { NewFichaResource()->Send(OneChipSale()); }},
                    THtmlCase{"sale_send", [] { NewVendaResource()->Send({TVendaDTO()}); }},
                    THtmlCase{"list_read", [] { NewPontoVendaResource()->FindAll(); }},
                    THtmlCase{"sales_read", [] { NewVendaResource()->FindAll(10); }}),
    TCaseName());

// The status probe returns false for a 200 that carries HTML, so a portal is not taken for the web
// system.
TEST_F(WebRedirectTest, APortalPageMakesTheWebSystemLookOffline)
{
  FSim.SetResponse(QStringLiteral("/rest/status"), 200, "<html>login</html>",
                   {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/html")}});
  EXPECT_FALSE(NewStatusResource()->Online());
}

// --- Read time-out -------------------------------------------------------------

// A port whose connections the kernel accepts and nobody ever answers.
class TSilentPeer
{
public:
  // Binds to a kernel-chosen loopback port and listens with a backlog of 4 but never accepts, so
  // connections complete while no byte is ever sent.
  TSilentPeer()
  {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in lAddress{};
    lAddress.sin_family = AF_INET;
    lAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FSocket, reinterpret_cast<sockaddr*>(&lAddress), sizeof lAddress);
    ::listen(FSocket, 4);
    socklen_t lLength = sizeof lAddress;
    ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&lAddress), &lLength);
    FPort = ntohs(lAddress.sin_port);
  }
  ~TSilentPeer() { ::close(FSocket); }
  int Port() const { return FPort; }

private:
  int FSocket = -1;
  int FPort = 0;
};

// With Web.ReadTimeout=1 the read must fail well under ten seconds with an EVaduWebException
// naming the read time-out.
TEST(WebReadTimeout, ASilentServerFailsAfterTheConfiguredSecondsNamingTheTimeout)
{
  TTempProgramFolder lFolder;
  TSilentPeer lPeer;
  lFolder.WriteFile(QStringLiteral("VaduWeb.properties"),
                    "Web.Host=127.0.0.1\r\nWeb.Port=" + QByteArray::number(lPeer.Port()) +
                        "\r\nWeb.ReadTimeout=1\r\n");
  TWebConfig::FreeInstance();
  QElapsedTimer lTimer;
  lTimer.start();
  const QString lOutcome = Outcome([] { NewPontoVendaResource()->FindAll(); });
  EXPECT_LT(lTimer.elapsed(), 10000);
  EXPECT_TRUE(lOutcome.startsWith(QStringLiteral("EVaduWebException: ")));
  EXPECT_TRUE(lOutcome.contains(QStringLiteral("tempo limite de leitura"))) << qPrintable(lOutcome);
}

TEST(WebReadTimeout, DefaultsToTenMinutes)
{
  TTempProgramFolder lFolder;
  // An empty Web.ReadTimeout falls back to 600 seconds; nothing is requested, so no port is
  // written.
  lFolder.WriteFile(QStringLiteral("VaduWeb.properties"), "Web.Host=127.0.0.1\r\nWeb.ReadTimeout=\r\n");
  TWebConfig::FreeInstance();
  EXPECT_EQ(TWebConfig::Instance().ReadTimeout(), 600);
  // The upload batch size, not set in the file, takes 1000.
  EXPECT_EQ(TWebConfig::Instance().UploadBatchSize(), 1000);
}
} // namespace
