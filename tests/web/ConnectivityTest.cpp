// The two checks before every exchange with the web system, as each caller
// uses them: what they say while they run, what reaches the log under whose
// name, and the cause the command line prints.
#include "web/Connectivity.h"

#include "common/Progress.h"
#include "logging/Logger.h"
#include "support/CaseName.h"
#include "support/RawHttpPeer.h"
#include "support/TempProgramFolder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
class TConnectivityFixture
{
protected:
  TConnectivityFixture()
  {
    // The internet check URL and the web system's host and port all name the port ClosedPort()
    // returns, so both checks in this file are expected to fail to connect.
    const QByteArray lPort = QByteArray::number(ClosedPort());
    FFolder.WriteFile(QStringLiteral("VaduServer.properties"),
                      "Server.InternetCheckUrl=http://127.0.0.1:" + lPort + "/\r\n");
    FFolder.WriteFile(QStringLiteral("VaduWeb.properties"),
                      "Web.Host=http://127.0.0.1\r\nWeb.Port=" + lPort + "\r\nWeb.AppPath=/vadu\r\n");
    // The logger is set up here and released in the destructor, so log lines from one test can be
    // read back through FFolder.LogMessages() without reaching the next test.
    ConfigureLogger();
    // Only the step text is kept, in the order reported, and the two counts are ignored. FSteps
    // therefore lists what the check said while it ran.
    FProgress.SetStepHandler([this](const QString& pStep, qint64, qint64) { FSteps.append(pStep); });
  }
  ~TConnectivityFixture() { ReleaseLogger(); }

  TTempProgramFolder FFolder;
  TProgress FProgress;
  QStringList FSteps;
};

struct TInternetCase
{
  const char* Name;
  const char* LogName; // empty: the caller writes no line
  // Whether the caller passes a place for the cause. When false, nullptr is passed and lCause must
  // stay empty.
  bool WantsCause;
};

// Makes gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const TInternetCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class InternetCheck : public TConnectivityFixture, public testing::TestWithParam<TInternetCase>
{
};

// The check returns false and reports exactly one step. An empty LogName leaves the log empty.
// Otherwise there is one line, "LogName: " followed by text, and that text equals the cause
// whenever the caller asked for it.
TEST_P(InternetCheck, WithoutConnectionSaysWhyUnderTheCallersName)
{
  const TInternetCase& lCase = GetParam();
  QString lCause;
  EXPECT_FALSE(
      CheckInternet(&FProgress, QString::fromUtf8(lCase.LogName), lCase.WantsCause ? &lCause : nullptr));
  EXPECT_EQ(FSteps, QStringList{QStringLiteral("Verificando conexão de internet...")});
  EXPECT_EQ(lCause.isEmpty(), !lCase.WantsCause);
  const QStringList lLog = FFolder.LogMessages();
  if (QByteArray(lCase.LogName).isEmpty())
  {
    EXPECT_TRUE(lLog.isEmpty()) << lLog.join(u'|').toStdString();
    return;
  }
  ASSERT_EQ(lLog.size(), 1) << lLog.join(u'|').toStdString();
  const QString lPrefix = QString::fromUtf8(lCase.LogName) + QStringLiteral(": ");
  // The line must carry text after the prefix even when the caller did not ask for the cause.
  EXPECT_TRUE(lLog[0].startsWith(lPrefix) && lLog[0].size() > lPrefix.size()) << lLog[0].toStdString();
  EXPECT_TRUE(!lCase.WantsCause || lLog[0] == lPrefix + lCause) << lLog[0].toStdString();
}

// Three callers: a busy window that logs but takes no cause, the command line that logs and prints
// the cause, and a worker thread that passes an empty log name and so writes nothing.
INSTANTIATE_TEST_SUITE_P(Callers, InternetCheck,
                         testing::Values(TInternetCase{"busy_window", "Preloader.IsConnectedInternet", false},
                                         TInternetCase{"command_line",
                                                       "TServerSyncCommands.IsConnectedInternet", true},
                                         TInternetCase{"worker_thread", "", false}),
                         TCaseName());

class WebServerCheck : public TConnectivityFixture, public testing::Test
{
protected:
  // Sets the check back to an empty function after each test, so a replacement set by one test
  // does not carry into the next.
  ~WebServerCheck() override { SetWebServerCheck({}); }
};

TEST_F(WebServerCheck, AWebSystemOutOfReachIsFalseWithItsCause)
{
  QString lCause;
  EXPECT_FALSE(CheckWebServer(&FProgress, &lCause));
  EXPECT_EQ(FSteps, QStringList{QStringLiteral("Verificando situação do servidor...")});
  EXPECT_FALSE(lCause.isEmpty());
  // The web system check logs under a fixed name, "TStatusResource.Online", followed by exactly
  // the cause it hands back.
  EXPECT_EQ(FFolder.LogMessages(), QStringList{QStringLiteral("TStatusResource.Online: ") + lCause});
}

TEST_F(WebServerCheck, AReplacedCheckAnswersAndItsFailureIsFalse)
{
  // A replaced check decides the result on its own; here it returns true even though the
  // configured port cannot be reached.
  SetWebServerCheck([] { return true; });
  EXPECT_TRUE(CheckWebServer());
  SetWebServerCheck([]() -> bool { throw std::runtime_error("sem resposta"); });
  QString lCause;
  // A replacement that throws makes the check false, and the exception's message becomes the
  // cause. The progress argument may be null.
  EXPECT_FALSE(CheckWebServer(nullptr, &lCause));
  EXPECT_EQ(lCause, QStringLiteral("sem resposta"));
}
} // namespace
