// The update check against the stand-in web system: what is offered, and
// when it stays silent.

#include "update/UpdateCheck.h"
#include "support/CaseName.h"
#include "update/UpdateFixture.h"
#include "update/UpdateNotice.h"
#include "update/UpdateVersionView.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

namespace
{
class UpdateCheckTest : public TUpdateFixture
{
};

// Holds a function rather than a string, so the version is computed only when the test runs.
struct TNothingToOfferCase
{
  const char* Name;
  QString (*Versao)();
};

// Gives gtest the case's Name to print instead of a dump of the struct's bytes.
void PrintTo(const TNothingToOfferCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class NothingToOfferTest : public TUpdateFixture, public testing::WithParamInterface<TNothingToOfferCase>
{
};

TEST_P(NothingToOfferTest, ShowsNothingAndLogsNothing)
{
  // A valid https link is published, so only the version comparison decides whether anything is
  // offered.
  PublishVersion(GetParam().Versao(), InstallerUrl());
  EXPECT_FALSE(RunCheck());
  EXPECT_TRUE(FAppender->Entries().isEmpty());
  EXPECT_TRUE(LogMessages().isEmpty());
  // No Temp folder shows that nothing was prepared on disk for a download.
  EXPECT_FALSE(QDir(FFolder.FilePath(QStringLiteral("Temp"))).exists());
}

INSTANTIATE_TEST_SUITE_P(Versions, NothingToOfferTest,
                         testing::Values(TNothingToOfferCase{"same_version", &CurrentVersion},
                                         TNothingToOfferCase{"older_version", &OlderVersion}),
                         TCaseName());

TEST_F(UpdateCheckTest, ANewerVersionIsAnnouncedAndOfferedInTheWindow)
{
  // This leftover must be gone by the time the window shows, which the callback below checks from
  // inside the window.
  FFolder.WriteFile(QStringLiteral("Temp/ApplicationUpdateInstaller.exe"), "from an earlier run");
  PublishVersion(NewerVersion(), InstallerUrl());
  bool lLeftoverGone = false;
  bool lIdle = false;
  QString lTitle;
  EXPECT_TRUE(RunCheck([&](TWindow& pWindow) {
    // Runs while the window is modal, so the values are copied out and asserted after RunCheck
    // returns.
    lLeftoverGone = !QFile::exists(InstallerFile());
    lIdle = pWindow.IsIdle();
    lTitle = pWindow.View.windowTitle();
  }));
  EXPECT_TRUE(lLeftoverGone);
  EXPECT_TRUE(lIdle);
  EXPECT_EQ(lTitle, QStringLiteral("Bilvo | Download e Instalação de Nova Versão"));
  EXPECT_TRUE(QDir(FFolder.FilePath(QStringLiteral("Temp"))).exists());
  EXPECT_TRUE(FAppender->Entries().isEmpty()) << "no box to click before the window";
  EXPECT_TRUE(LogMessages().isEmpty());
}

// The offer blocks nothing: a strip in the main window that the operator may
// put off, or follow into the update window.
TEST_F(UpdateCheckTest, TheOfferIsAStripThatCanBePutOffOrFollowed)
{
  PublishVersion(NewerVersion(), InstallerUrl());
  // Calls FindUpdateOffer directly instead of RunCheck, so the strip is exercised and not the
  // window.
  const std::optional<TUpdateOffer> lOffer = FindUpdateOffer(TVaduAplicacao::appServer);
  ASSERT_TRUE(lOffer);
  QWidget lMainWindow;
  auto* lNotice = new TUpdateNotice(&lMainWindow);
  lMainWindow.show();
  EXPECT_FALSE(lNotice->isVisible());
  lNotice->Offer(*lOffer);
  EXPECT_TRUE(lNotice->isVisible());
  EXPECT_EQ(lNotice->LblOferta->text(),
            QStringLiteral("Uma nova versão do sistema está disponível para atualização. Versão Atual: %1 • "
                           "Versão Nova: %2")
                .arg(CurrentVersion(), NewerVersion()));
  EXPECT_TRUE(FAppender->Entries().isEmpty());
  // No modal widget proves the offer did not block the main window.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  bool lShown = false;
  QTimer lWatch;
  lWatch.setInterval(10);
  QObject::connect(&lWatch, &QTimer::timeout, [&] {
    if (auto* lView = qobject_cast<TVaduUpdateVersionView*>(QApplication::activeModalWidget()))
    {
      lWatch.stop();
      lShown = true;
      lView->reject();
    }
  });
  // The watch must already run when the button is clicked, because the window comes up modally
  // inside click() and only the watch's reject lets it return.
  lWatch.start();
  lNotice->BtnAtualizar->click();
  EXPECT_TRUE(lShown);

  lNotice->BtnMaisTarde->click();
  EXPECT_FALSE(lNotice->isVisible());
}

// A version with a non-numeric part, which must be refused instead of compared.
QString NotNumericVersion()
{
  return QStringLiteral("2.0.1-beta");
}

struct TRefusedCase
{
  const char* Name;
  QString (*Versao)(); // nullptr: the web system publishes nothing (404)
  QString Scheme;
  QString ExpectedLog; // the line, or its beginning
};

void PrintTo(const TRefusedCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class RefusedOfferTest : public TUpdateFixture, public testing::WithParamInterface<TRefusedCase>
{
};

TEST_P(RefusedOfferTest, LogsOneLineAndShowsNothing)
{
  const TRefusedCase& lCase = GetParam();
  // With Versao null nothing is published, so the version path has no answer.
  if (lCase.Versao)
    PublishVersion(lCase.Versao(), InstallerUrl().replace(QLatin1String("https"), lCase.Scheme));
  EXPECT_FALSE(RunCheck());
  EXPECT_TRUE(FAppender->Entries().isEmpty());
  const QStringList lLog = LogMessages();
  ASSERT_EQ(lLog.size(), 1) << lLog.join(u'\n').toStdString();
  // For two cases the expected text is only CLogPrefix, so any reason after the prefix passes.
  EXPECT_TRUE(lLog[0].startsWith(lCase.ExpectedLog)) << lLog[0].toStdString();
  // No installer file shows the refusal came before any download.
  EXPECT_FALSE(QFile::exists(InstallerFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedOfferTest,
    testing::Values(TRefusedCase{"version_not_numeric", &NotNumericVersion, "https", CLogPrefix},
                    TRefusedCase{"no_version_published", nullptr, "https",
                                 CLogPrefix + "não foi poassível criar o objeto TVersaoDTO."},
                    TRefusedCase{"http_link", &NewerVersion, "http", CLogPrefix}),
    TCaseName());

TEST_F(UpdateCheckTest, ALeftoverThatCannotBeDeletedEndsTheCheckWithOneLogLine)
{
  // A folder in the installer's place cannot be deleted as a file.
  QDir().mkpath(InstallerFile() + QStringLiteral("/locked"));
  PublishVersion(NewerVersion(), InstallerUrl());
  EXPECT_FALSE(RunCheck());
  EXPECT_TRUE(FAppender->Entries().isEmpty());
  const QStringList lLog = LogMessages();
  ASSERT_EQ(lLog.size(), 1);
  EXPECT_TRUE(lLog[0].startsWith(CLogPrefix)) << lLog[0].toStdString();
}

TEST_F(UpdateCheckTest, WithoutInternetTheCheckIsSilent)
{
  PublishVersion(NewerVersion(), InstallerUrl());
  // Nothing listens on port 1 of the loopback, so the internet check fails.
  SetInternetCheckUrl(QStringLiteral("http://127.0.0.1:1/"));
  EXPECT_FALSE(RunCheck());
  EXPECT_TRUE(FAppender->Entries().isEmpty());
  // Only the internet check says why it failed; the update check adds nothing.
  for (const QString& lMessage : LogMessages())
  {
    // Zero lines also pass, but any line must come from the internet check.
    EXPECT_TRUE(lMessage.startsWith(QStringLiteral("Preloader.IsConnectedInternet: ")))
        << lMessage.toStdString();
  }
  // No request at all shows the check stopped before asking for the version.
  EXPECT_TRUE(FSite.Requests().isEmpty());
}

TEST_F(UpdateCheckTest, WithTheWebSystemDownTheCheckIsSilent)
{
  PublishVersion(NewerVersion(), InstallerUrl());
  // Only the status path fails with 503, so never requesting the version path shows the check
  // stopped after the status.
  FSite.SetResponse(QStringLiteral("/rest/status"), 503, "fora do ar");
  EXPECT_FALSE(RunCheck());
  EXPECT_TRUE(FAppender->Entries().isEmpty());
  EXPECT_TRUE(LogMessages().isEmpty());
  for (const TWebSimRequest& lRequest : FSite.Requests())
    EXPECT_NE(lRequest.Path, CVersaoPath);
}
} // namespace

namespace
{
TEST_F(UpdateCheckTest, AWebSystemThatDoesNotAnswerDoesNotHoldTheStartUp)
{
  PublishVersion(NewerVersion(), InstallerUrl());
  // The 30000 ms delay header is longer than the 15000 ms limit below, so the test passes only if
  // the check gives up by itself.
  FSite.SetResponse(QStringLiteral("/rest/versao/VaduServer"), 200, "{}",
                    {{"Content-Type", "application/json"}, {"X-Websim-Delay-Ms", "30000"}});
  // The window keeps painting while the check waits.
  int lTicks = 0;
  QTimer lTicker;
  // More than 20 ticks at 50 ms means the event loop ran for at least about a second during the
  // check.
  QObject::connect(&lTicker, &QTimer::timeout, [&lTicks] { ++lTicks; });
  lTicker.start(50);
  QElapsedTimer lTimer;
  lTimer.start();

  EXPECT_FALSE(RunCheck());

  EXPECT_LT(lTimer.elapsed(), 15000) << "the check gives up after its short read time-out";
  EXPECT_GT(lTicks, 20) << "the GUI thread processed its events meanwhile";
  const QStringList lLog = LogMessages();
  ASSERT_EQ(lLog.size(), 1);
  EXPECT_TRUE(lLog[0].startsWith(CLogPrefix)) << lLog[0].toStdString();
  EXPECT_TRUE(FAppender->Entries().isEmpty());
}
} // namespace
