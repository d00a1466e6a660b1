// The update window driven offscreen against the stand-in web system over
// TLS 1.2: the download and its integrity check, a cut connection, closing the
// window meanwhile, and "Instalar".

#include "support/CaseName.h"
#include "support/web/TestCertificate.h"
#include "update/TruncatingTlsPeer.h"
#include "update/UpdateFixture.h"
#include "update/UpdateVersionView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace
{
// 3 MiB = 3145728 bytes, which the progress text shows as 3.072 KB under the Brazilian locale.
const qsizetype CInstallerSize = 3 * 1024 * 1024;
const QString CLogDownload = QStringLiteral("TVaduUpdateVersionView.BtnDownloadClick: ");

// Built once, and RandomBytes is seeded by size, so the hashes in the instantiation lists match
// the bytes served.
const QByteArray& Installer()
{
  static const QByteArray lInstaller = RandomBytes(CInstallerSize);
  return lInstaller;
}

class UpdateWindowTest : public TUpdateFixture
{
protected:
  // Offers the newer version with pLink and pSha256 and works with the window.
  void Offer(const QString& pLink, const QByteArray& pSha256, const std::function<void(TWindow&)>& pOnWindow)
  {
    PublishVersion(NewerVersion(), pLink, pSha256);
    // A failed ASSERT here returns only from Offer, and the calling test goes on.
    ASSERT_TRUE(RunCheck(pOnWindow));
  }

  bool NoFileLeft() const
  {
    // Both the final file and its ".part" file must be absent.
    return !QFile::exists(InstallerFile()) && !QFile::exists(InstallerFile() + QStringLiteral(".part"));
  }

  // Offers the newer version, presses "Download" and tells whether the window
  // went back to idle with no file left behind.
  bool DownloadEndsIdle(const QString& pLink, const QByteArray& pSha256)
  {
    bool lIdle = false;
    Offer(pLink, pSha256, [&](TWindow& pWindow) {
      pWindow.BtnDownload->click();
      // Read right after the click, so this relies on the download having ended when click()
      // returns.
      lIdle = pWindow.IsIdle();
    });
    return lIdle && NoFileLeft();
  }
};

struct TCompleteCase
{
  const char* Name;
  // Empty means no sha256 is published.
  QByteArray Sha256;
};

void PrintTo(const TCompleteCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class CompleteDownloadTest : public UpdateWindowTest, public testing::WithParamInterface<TCompleteCase>
{
};

TEST_P(CompleteDownloadTest, EnablesInstallWithTheFileInPlace)
{
  PublishInstaller(Installer());
  bool lComplete = false;
  bool lBarFull = false;
  Offer(InstallerUrl(), GetParam().Sha256, [&](TWindow& pWindow) {
    pWindow.BtnDownload->click();
    lComplete = pWindow.BtnInstall->isEnabled() && !pWindow.BtnDownload->isEnabled() &&
                pWindow.LblDownloadInfo->text() == QStringLiteral("Download concluído! Clique em Instalar.");
    lBarFull =
        pWindow.ProgressBar->maximum() == CInstallerSize && pWindow.ProgressBar->value() == CInstallerSize;
  });
  EXPECT_TRUE(lComplete);
  EXPECT_TRUE(lBarFull);
  QFile lFile(InstallerFile());
  ASSERT_TRUE(lFile.open(QIODevice::ReadOnly));
  EXPECT_TRUE(lFile.readAll() == Installer());
  // The downloaded file must be marked executable so it can be started.
  EXPECT_TRUE(QFileInfo(InstallerFile()).isExecutable());
  EXPECT_FALSE(QFile::exists(InstallerFile() + QStringLiteral(".part")));
  EXPECT_TRUE(LogMessages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Integrity, CompleteDownloadTest,
                         testing::Values(TCompleteCase{"no_sha256_published", QByteArray()},
                                         TCompleteCase{"matching_sha256", Sha256Hex(Installer())},
                                         TCompleteCase{"matching_sha256_upper_case",
                                                       Sha256Hex(Installer()).toUpper()}),
                         TCaseName());

TEST_F(UpdateWindowTest, AWrongSha256DeletesTheFileAndReturnsToIdle)
{
  PublishInstaller(Installer());
  // The hash of "something else" never matches the installer's bytes.
  EXPECT_TRUE(DownloadEndsIdle(InstallerUrl(), Sha256Hex("something else")));
  const QStringList lLog = LogMessages();
  ASSERT_EQ(lLog.size(), 1);
  EXPECT_TRUE(lLog[0].startsWith(CLogDownload + QStringLiteral("O arquivo baixado não confere com o sha256")))
      << lLog[0].toStdString();
  // The line ends with the hash actually computed over the downloaded bytes.
  EXPECT_TRUE(lLog[0].endsWith(QString::fromLatin1(Sha256Hex(Installer())))) << lLog[0].toStdString();
}

TEST_F(UpdateWindowTest, AConnectionCutBeforeTheEndLeavesInstallDisabled)
{
  // Announces 100000 bytes but sends 1000 and then closes, so the body arrives cut short.
  const TTruncatingTlsPeer lPeer(Certificate(), QStringLiteral("ApplicationUpdateInstaller.exe"),
                                 "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                 "Content-Length: 100000\r\nConnection: close\r\n\r\n" +
                                     Installer().left(1000));
  EXPECT_TRUE(DownloadEndsIdle(lPeer.Url(), QByteArray()));
  const QStringList lLog = LogMessages();
  ASSERT_EQ(lLog.size(), 1);
  EXPECT_TRUE(lLog[0].startsWith(CLogDownload)) << lLog[0].toStdString();
}

TEST_F(UpdateWindowTest, AServerWithAnUntrustedCertificateIsRefused)
{
  // A fresh certificate, not the shared one the fixture serves with.
  const TTestCertificate lUntrusted;
  const TTruncatingTlsPeer lPeer(lUntrusted, QStringLiteral("ApplicationUpdateInstaller.exe"),
                                 "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" +
                                     Installer().left(1000));
  EXPECT_TRUE(DownloadEndsIdle(lPeer.Url(), QByteArray()));
  // The refusal must leave exactly one log line.
  EXPECT_EQ(LogMessages().size(), 1);
}

// The download follows the web client's TLS rules: 1.3 is as good as 1.2.
TEST_F(UpdateWindowTest, AServerOfferingOnlyTls13IsReached)
{
  // A second simulator with the shared certificate, and the link points at its port instead of
  // FSite's.
  const TWebSimulator lMirror({QString(), &Certificate(), QStringLiteral("1.3")});
  lMirror.SetResponse(CInstallerPath, 200, Installer(), {{"Content-Type", "application/octet-stream"}});
  bool lComplete = false;
  Offer(QStringLiteral("https://127.0.0.1:%1%2").arg(lMirror.Port()).arg(CInstallerPath), QByteArray(),
        [&](TWindow& pWindow) {
          pWindow.BtnDownload->click();
          lComplete = pWindow.BtnInstall->isEnabled();
        });
  EXPECT_TRUE(lComplete);
  EXPECT_TRUE(LogMessages().isEmpty());
}

TEST_F(UpdateWindowTest, DownloadDeletesTheInstallerLeftSinceTheOffer)
{
  // Nothing is served at the link: the download fails after the deletion.
  bool lLeftoverGone = false;
  bool lIdle = false;
  Offer(InstallerUrl(), QByteArray(), [&](TWindow& pWindow) {
    // Written only after the window is up, because the offer itself already deletes a leftover.
    FFolder.WriteFile(QStringLiteral("Temp/ApplicationUpdateInstaller.exe"), "left behind");
    pWindow.BtnDownload->click();
    lLeftoverGone = !QFile::exists(InstallerFile());
    lIdle = pWindow.IsIdle();
  });
  EXPECT_TRUE(lLeftoverGone);
  EXPECT_TRUE(lIdle);
  EXPECT_TRUE(FAppender->Entries().isEmpty());
}

TEST_F(UpdateWindowTest, ALeftoverThatCannotBeDeletedIsReportedAndNothingIsDownloaded)
{
  PublishInstaller(Installer());
  bool lIdle = false;
  Offer(InstallerUrl(), QByteArray(), [&](TWindow& pWindow) {
    // A folder with a child at the installer's path cannot be removed as a file.
    QDir().mkpath(InstallerFile() + QStringLiteral("/locked"));
    pWindow.BtnDownload->click();
    lIdle = pWindow.IsIdle();
  });
  EXPECT_TRUE(lIdle);
  // This failure goes to the user as one error message and not to the log.
  ASSERT_EQ(FAppender->Entries().size(), 1);
  EXPECT_EQ(FAppender->Entries()[0].Severity, TSeverity::svError);
  EXPECT_FALSE(FAppender->Entries()[0].Text.isEmpty());
  // The installer path must never be requested once the deletion fails.
  for (const TWebSimRequest& lRequest : FSite.Requests())
    EXPECT_NE(lRequest.Path, CInstallerPath);
}

TEST_F(UpdateWindowTest, ProgressIsShownInTheSystemNumberFormatWhileTheFileArrives)
{
  // pt-BR writes thousands with '.' and decimals with ','. The C locale is restored afterwards so
  // later tests do not see it.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  PublishInstaller(Installer());
  QStringList lTexts;
  Offer(InstallerUrl(), QByteArray(), [&](TWindow& pWindow) {
    // Runs whenever the download lets the window process its events.
    QTimer lSample;
    QObject::connect(&lSample, &QTimer::timeout, [&] { lTexts.append(pWindow.LblDownloadInfo->text()); });
    // An interval of 0 fires whenever the event loop runs, sampling the label at every chance
    // during the download.
    lSample.start(0);
    pWindow.BtnDownload->click();
  });
  QLocale::setDefault(QLocale::c());
  // Matches a text such as "1.024 / 3.072 KB  -  512,00 KB/s  -  00:00:04".
  static const QRegularExpression lProgress(
      QStringLiteral("^\\d{1,3}(\\.\\d{3})* / 3\\.072 KB  -  \\d+,\\d\\d KB/s  -  \\d\\d:\\d\\d:\\d\\d$"));
  // One matching sample is enough, since the label also shows empty and final texts.
  EXPECT_TRUE(std::any_of(lTexts.cbegin(), lTexts.cend(), [](const QString& pText) {
    return lProgress.match(pText).hasMatch();
  })) << lTexts.join(u'|').toStdString();
}

TEST_F(UpdateWindowTest, ClosingTheWindowStopsTheDownload)
{
  PublishInstaller(Installer());
  bool lClosed = false;
  Offer(InstallerUrl(), QByteArray(), [&](TWindow& pWindow) {
    // Queued on the view, so it fires once the download lets events run and closes the window
    // mid-download.
    QTimer::singleShot(0, &pWindow.View, [&pWindow] { pWindow.View.reject(); });
    pWindow.BtnDownload->click();
    lClosed = !pWindow.View.isVisible() && !pWindow.BtnInstall->isEnabled();
  });
  EXPECT_TRUE(lClosed);
  EXPECT_TRUE(NoFileLeft());
  // Exactly one line, and it names the interruption.
  EXPECT_EQ(LogMessages(), QStringList{CLogDownload + QStringLiteral("O download foi interrompido.")});
}

struct TInstallCase
{
  const char* Name;
  // When true, the installer is deleted between the "Download" and "Instalar" clicks.
  bool DeleteInstaller;
  const char* Message;
};

void PrintTo(const TInstallCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class InstallTest : public UpdateWindowTest, public testing::WithParamInterface<TInstallCase>
{
};

TEST_P(InstallTest, TellsTheUserAndEndsTheProgram)
{
  PublishInstaller(Installer());
  PublishVersion(NewerVersion(), InstallerUrl(), QByteArray());
  // The application's loop must end on "Instalar".
  EXPECT_TRUE(DownloadAndInstallInApplicationLoop([this] {
    if (GetParam().DeleteInstaller)
      QFile::remove(InstallerFile());
  }));
  ASSERT_EQ(FAppender->Entries().size(), 1);
  EXPECT_EQ(FAppender->Entries()[0].Text, QString::fromUtf8(GetParam().Message));
  EXPECT_EQ(FAppender->Entries()[0].Severity, TSeverity::svInfo);
  if (GetParam().DeleteInstaller)
  {
    // With the installer gone nothing is started, but the program still announces that it closes.
    EXPECT_TRUE(FLauncher->Started.isEmpty());
  }
  else
  {
    ASSERT_EQ(FLauncher->Started.size(), 1);
    EXPECT_EQ(FLauncher->Started[0].first, InstallerFile());
    // The installer is started with the single argument /SILENT.
    EXPECT_EQ(FLauncher->Started[0].second, QStringList{QStringLiteral("/SILENT")});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Installer, InstallTest,
    testing::Values(TInstallCase{"installer_present", false,
                                 "O sistema será fechado para que a atualização seja inicializada."},
                    TInstallCase{
                        "installer_missing", true,
                        "O instalador da atualização não foi localizado.\r\nO sistema será fechado."}),
    TCaseName());
} // namespace
