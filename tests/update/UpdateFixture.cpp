/*
 * Shared helpers for the update tests: paths and version strings taken from the build's version
 * macros, a repeatable random installer, and a view of the update window's widgets found by object
 * name. The fixture publishes version JSON and installers on the web simulator. SetUp installs the
 * recording appender and launcher and writes the configuration, and TearDown releases the logger,
 * launcher and preloader. RunCheck drives the modal window through a 10 ms polling timer, and
 * RunCheckInApplicationLoop runs that inside QCoreApplication::exec with a 20 s fallback exit.
 */
#include "update/UpdateFixture.h"

#include "config/ServerConfig.h"
#include "logging/Logger.h"
#include "support/web/TestCertificate.h"
#include "update/UpdateCheck.h"
#include "update/UpdateVersionView.h"
#include "views/FileVersion.h"
#include "views/Preloader.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

const QString CVersaoPath = QStringLiteral("/rest/versao/VaduServer");
const QString CInstallerPath = QStringLiteral("/files/ApplicationUpdateInstaller.exe");
const QString CLogPrefix = QStringLiteral("TVaduUpdateVersionView.Create: ");

namespace
{
QString VersionText(int pMajor, int pMinor, int pRelease, int pBuild)
{
  return QStringLiteral("%1.%2.%3.%4").arg(pMajor).arg(pMinor).arg(pRelease).arg(pBuild);
}
} // namespace

const TTestCertificate& Certificate()
{
  // A function-local static is built on first use and then shared by every fixture in the process.
  static const TTestCertificate lCertificate;
  return lCertificate;
}

QString CurrentVersion()
{
  return QStringLiteral(VADU_VERSION_TEXT);
}

QString NewerVersion()
{
  return VersionText(VADU_VERSION_MAJOR, VADU_VERSION_MINOR, VADU_VERSION_PATCH + 1, VADU_VERSION_TWEAK);
}

QString OlderVersion()
{
  return VersionText(VADU_VERSION_MAJOR - 1, 9, 0, 0);
}

QByteArray RandomBytes(qsizetype pSize)
{
  QByteArray lBytes(pSize, Qt::Uninitialized);
  // Seeded with the size, so equal sizes always give equal bytes.
  QRandomGenerator lGenerator(static_cast<quint32>(pSize));
  // Fills pSize / 4 words of 32 bits, for example 786432 words for 3 MiB.
  lGenerator.fillRange(reinterpret_cast<quint32*>(lBytes.data()), pSize / 4);
  return lBytes;
}

QByteArray Sha256Hex(const QByteArray& pBytes)
{
  // Gives 64 lower-case hex characters.
  return QCryptographicHash::hash(pBytes, QCryptographicHash::Sha256).toHex();
}

// Each widget is looked up by object name, and a name the view lacks leaves that pointer null.
TWindow::TWindow(TVaduUpdateVersionView& pView)
    : View(pView), BtnDownload(pView.findChild<QPushButton*>(QStringLiteral("BtnDownload"))),
      BtnInstall(pView.findChild<QPushButton*>(QStringLiteral("BtnInstall"))),
      ProgressBar(pView.findChild<QProgressBar*>(QStringLiteral("ProgressBar"))),
      LblDownloadInfo(pView.findChild<QLabel*>(QStringLiteral("LblDownloadInfo")))
{
}

bool TWindow::IsIdle() const
{
  return BtnDownload->isEnabled() && !BtnInstall->isEnabled() && LblDownloadInfo->text().isEmpty() &&
         ProgressBar->value() == 0;
}

// The site is built with the shared certificate, so it serves https.
TUpdateFixture::TUpdateFixture() : FSite({QString(), &Certificate()}) {}

void TUpdateFixture::SetUp()
{
  // Every check compares against CurrentVersion, so the test binary's own file version must equal
  // the build's version text.
  ASSERT_EQ(ExecutableVersion(QCoreApplication::applicationFilePath()), CurrentVersion());
  FAppender = TRecordingAppender::Install();
  FLauncher = std::make_shared<TRecordingLauncher>();
  SetShellLauncher(FLauncher);
  FSite.Configure(FFolder);
  // FInternet is a separate simulator, and its port is what the internet check asks.
  SetInternetCheckUrl(QStringLiteral("http://127.0.0.1:%1/").arg(FInternet.Port()));
  ConfigureLogger();
}

void TUpdateFixture::TearDown()
{
  ReleaseLogger();
  SetShellLauncher({});
  Preloader::Release();
}

void TUpdateFixture::SetInternetCheckUrl(const QString& pUrl)
{
  FFolder.WriteFile(QStringLiteral("VaduServer.properties"),
                    QStringLiteral("Server.InternetCheckUrl=%1\r\n").arg(pUrl).toUtf8());
  // The configuration instance is freed right after the file is rewritten, so the new URL applies
  // when a test calls this after SetUp.
  TServerConfig::FreeInstance();
}

QString TUpdateFixture::InstallerUrl() const
{
  return QStringLiteral("https://127.0.0.1:%1%2").arg(FSite.Port()).arg(CInstallerPath);
}

void TUpdateFixture::PublishVersion(const QString& pVersao, const QString& pLink, const QByteArray& pSha256)
{
  QByteArray lJson = "{\"versao\":\"" + pVersao.toUtf8() + "\",\"link\":\"" + pLink.toUtf8() + "\"";
  if (!pSha256.isEmpty())
    lJson += ",\"sha256\":\"" + pSha256 + "\"";
  FSite.SetJson(CVersaoPath, lJson + "}");
}

void TUpdateFixture::PublishInstaller(const QByteArray& pBytes)
{
  FSite.SetResponse(CInstallerPath, 200, pBytes, {{"Content-Type", "application/octet-stream"}});
}

QString TUpdateFixture::InstallerFile() const
{
  return FFolder.FilePath(QStringLiteral("Temp/ApplicationUpdateInstaller.exe"));
}

QStringList TUpdateFixture::LogMessages() const
{
  return FFolder.LogMessages();
}

bool TUpdateFixture::RunCheck(const std::function<void(TWindow&)>& pOnWindow)
{
  bool lShown = false;
  QTimer lWatch;
  lWatch.setInterval(10);
  // Polls every 10 ms for the update view to become the active modal widget, and stops at the
  // first hit so pOnWindow runs once.
  QObject::connect(&lWatch, &QTimer::timeout, [&] {
    auto* lView = qobject_cast<TVaduUpdateVersionView*>(QApplication::activeModalWidget());
    if (!lView)
      return;
    lWatch.stop();
    lShown = true;
    TWindow lWindow(*lView);
    if (pOnWindow)
      pOnWindow(lWindow);
    // pOnWindow may already have closed the window, so reject runs only while it is still visible.
    if (lView->isVisible())
      lView->reject();
  });
  lWatch.start();
  // Without an offer no window opens, the watch never fires and the result stays false.
  if (const std::optional<TUpdateOffer> lOffer = FindUpdateOffer(TVaduAplicacao::appServer))
    OfferUpdate(nullptr, *lOffer);
  return lShown;
}

bool TUpdateFixture::DownloadAndInstallInApplicationLoop(const std::function<void()>& pBetween)
{
  bool lShown = false;
  bool lClosed = false;
  // Exit code 0 means the loop ended through the install, not through the 20 s fallback that exits
  // with 1.
  EXPECT_EQ(RunCheckInApplicationLoop(
                [&](TWindow& pWindow) {
                  pWindow.BtnDownload->click();
                  if (pBetween)
                    pBetween();
                  pWindow.BtnInstall->click();
                  lClosed = !pWindow.View.isVisible();
                },
                lShown),
            0);
  EXPECT_TRUE(lShown);
  return lClosed;
}

int TUpdateFixture::RunCheckInApplicationLoop(const std::function<void(TWindow&)>& pOnWindow, bool& pShown)
{
  QWidget lMainWindow;
  lMainWindow.show();
  // A zero-delay shot defers the check until exec() has started the loop, as at start-up.
  QTimer::singleShot(0, [&] { pShown = RunCheck(pOnWindow); });
  QTimer lFallback;
  QObject::connect(&lFallback, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  lFallback.start(20000);
  const int lCode = QCoreApplication::exec();
  // An installed update ends the application's loop; a quit still queued
  // would end the next test's window as soon as it opens.
  QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
  return lCode;
}
