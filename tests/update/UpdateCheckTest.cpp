// The update check against the stand-in web system over TLS 1.2, and the
// update window driven offscreen: download, integrity, interruption, install.

#include "app/base/FileVersion.h"
#include "app/base/Platform.h"
#include "app/base/Preloader.h"
#include "config/ServerConfig.h"
#include "logging/Logger.h"
#include "support/RecordingAppender.h"
#include "support/TempProgramFolder.h"
#include "support/web/TestCertificate.h"
#include "support/web/WebSimulator.h"
#include "update/TruncatingTlsPeer.h"
#include "update/UpdateCheck.h"
#include "update/UpdateVersionView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{
const QString cVersaoPath = QStringLiteral("/rest/versao/VaduServer");
const QString cInstallerPath = QStringLiteral("/files/ApplicationUpdateInstaller.exe");
const QString cLogPrefix = QStringLiteral("TVaduUpdateVersionView.Create: ");

const TTestCertificate& Certificate()
{
  static const TTestCertificate lCertificate;
  return lCertificate;
}

QString VersionText(int pMajor, int pMinor, int pRelease, int pBuild)
{
  return QStringLiteral("%1.%2.%3.%4").arg(pMajor).arg(pMinor).arg(pRelease).arg(pBuild);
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
  QRandomGenerator lGenerator(pSize);
  lGenerator.fillRange(reinterpret_cast<quint32*>(lBytes.data()), pSize / 4);
  return lBytes;
}

QByteArray Sha256Hex(const QByteArray& pBytes)
{
  return QCryptographicHash::hash(pBytes, QCryptographicHash::Sha256).toHex();
}

// Records what would have been started instead of starting it.
class TRecordingLauncher final : public IShellLauncher
{
public:
  bool OpenDocument(const QString&) override { return false; }
  bool StartProgram(const QString& pProgram, const QStringList& pArguments) override
  {
    Started.append({pProgram, pArguments});
    return true;
  }

  QList<QPair<QString, QStringList>> Started;
};

// The widgets of the update window, found by their names.
struct TWindow
{
  explicit TWindow(TVaduUpdateVersionView& pView)
      : View(pView), BtnDownload(pView.findChild<QPushButton*>(QStringLiteral("BtnDownload"))),
        BtnInstall(pView.findChild<QPushButton*>(QStringLiteral("BtnInstall"))),
        ProgressBar(pView.findChild<QProgressBar*>(QStringLiteral("ProgressBar"))),
        LblDownloadInfo(pView.findChild<QLabel*>(QStringLiteral("LblDownloadInfo")))
  {
  }

  bool IsIdle() const
  {
    return BtnDownload->isEnabled() && !BtnInstall->isEnabled() && LblDownloadInfo->text().isEmpty() &&
           ProgressBar->value() == 0;
  }

  TVaduUpdateVersionView& View;
  QPushButton* BtnDownload;
  QPushButton* BtnInstall;
  QProgressBar* ProgressBar;
  QLabel* LblDownloadInfo;
};

class UpdateCheckTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(ExecutableVersion(QCoreApplication::applicationFilePath()), CurrentVersion());
    FAppender = TRecordingAppender::Install();
    FLauncher = std::make_shared<TRecordingLauncher>();
    SetShellLauncher(FLauncher);
    FSite.Configure(FFolder);
    SetInternetCheckUrl(QStringLiteral("http://127.0.0.1:%1/").arg(FInternet.Port()));
    ConfigureLogger();
  }

  void TearDown() override
  {
    ReleaseLogger();
    SetShellLauncher({});
    Preloader::Release();
  }

  void SetInternetCheckUrl(const QString& pUrl)
  {
    FFolder.WriteFile(QStringLiteral("VaduServer.properties"),
                      QStringLiteral("Server.InternetCheckUrl=%1\r\n").arg(pUrl).toUtf8());
    TServerConfig::FreeInstance();
  }

  QString InstallerUrl() const
  {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(FSite.Port()).arg(cInstallerPath);
  }

  void PublishVersion(const QString& pVersao, const QString& pLink, const QByteArray& pSha256 = QByteArray())
  {
    QByteArray lJson = "{\"versao\":\"" + pVersao.toUtf8() + "\",\"link\":\"" + pLink.toUtf8() + "\"";
    if (!pSha256.isEmpty())
    {
      lJson += ",\"sha256\":\"" + pSha256 + "\"";
    }
    FSite.SetJson(cVersaoPath, lJson + "}");
  }

  void PublishInstaller(const QByteArray& pBytes)
  {
    FSite.SetResponse(cInstallerPath, 200, pBytes, {{"Content-Type", "application/octet-stream"}});
  }

  QString InstallerFile() const { return FFolder.FilePath(QStringLiteral("Temp/ApplicationUpdateInstaller.exe")); }

  // The messages of the log's lines.
  QStringList LogMessages() const
  {
    QStringList lMessages;
    const QStringList lLines =
        QString::fromUtf8(FFolder.ReadFile(QStringLiteral("Logs/Logs.txt"))).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& lLine : lLines)
    {
      lMessages.append(lLine.mid(lLine.indexOf(QLatin1String("Message:")) + 8).trimmed());
    }
    return lMessages;
  }

  // Runs the check. When the update window comes up, pOnWindow works with it;
  // the window is closed afterwards unless pOnWindow closed it. True when the
  // window came up.
  bool RunCheck(const std::function<void(TWindow&)>& pOnWindow = {})
  {
    bool lShown = false;
    QTimer lWatch;
    lWatch.setInterval(10);
    QObject::connect(&lWatch, &QTimer::timeout,
                     [&]
                     {
                       auto* lView = qobject_cast<TVaduUpdateVersionView*>(QApplication::activeModalWidget());
                       if (!lView)
                       {
                         return;
                       }
                       lWatch.stop();
                       lShown = true;
                       TWindow lWindow(*lView);
                       if (pOnWindow)
                       {
                         pOnWindow(lWindow);
                       }
                       if (lView->isVisible())
                       {
                         lView->reject();
                       }
                     });
    lWatch.start();
    CheckForUpdate(TVaduAplicacao::appServer);
    return lShown;
  }

  TTempProgramFolder FFolder;
  TWebSimulator FInternet;
  TWebSimulator FSite{{QString(), &Certificate()}};
  std::shared_ptr<TRecordingAppender> FAppender;
  std::shared_ptr<TRecordingLauncher> FLauncher;
};

// ---- the check ----

struct TNothingToOfferCase
{
  const char* Name;
  QString (*Versao)();
};

void PrintTo(const TNothingToOfferCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class NothingToOfferTest : public UpdateCheckTest, public testing::WithParamInterface<TNothingToOfferCase>
{
};

TEST_P(NothingToOfferTest, ShowsNothingAndLogsNothing)
{
  PublishVersion(GetParam().Versao(), InstallerUrl());
  EXPECT_FALSE(RunCheck());
  EXPECT_TRUE(FAppender->Entries().isEmpty());
  EXPECT_TRUE(LogMessages().isEmpty());
  EXPECT_FALSE(QDir(FFolder.FilePath(QStringLiteral("Temp"))).exists());
}

INSTANTIATE_TEST_SUITE_P(Versions, NothingToOfferTest,
                         testing::Values(TNothingToOfferCase{"same_version", &CurrentVersion},
                                         TNothingToOfferCase{"older_version", &OlderVersion}),
                         [](const auto& pInfo) { return std::string(pInfo.param.Name); });

TEST_F(UpdateCheckTest, ANewerVersionIsAnnouncedAndOfferedInTheWindow)
{
  FFolder.WriteFile(QStringLiteral("Temp/ApplicationUpdateInstaller.exe"), "from an earlier run");
  PublishVersion(NewerVersion(), InstallerUrl());
  bool lLeftoverGone = false;
  bool lIdle = false;
  QString lTitle;
  EXPECT_TRUE(RunCheck(
      [&](TWindow& pWindow)
      {
        lLeftoverGone = !QFile::exists(InstallerFile());
        lIdle = pWindow.IsIdle();
        lTitle = pWindow.View.windowTitle();
      }));
  EXPECT_TRUE(lLeftoverGone);
  EXPECT_TRUE(lIdle);
  EXPECT_EQ(lTitle, QStringLiteral("Bilvo | Download e Instalação de Nova Versão"));
  EXPECT_TRUE(QDir(FFolder.FilePath(QStringLiteral("Temp"))).exists());
  ASSERT_EQ(FAppender->Entries().size(), 1);
  EXPECT_EQ(FAppender->Entries()[0].Severity, TSeverity::svInfo);
  EXPECT_EQ(FAppender->Entries()[0].Text,
            QStringLiteral("Uma nova versão do sistema está disponível para atualização.\r\n\r\n"
                           "Versão Atual: %1\r\nVersão Nova: %2\r\n\r\n"
                           "Clique OK para inciar o processo de atualização.")
                .arg(CurrentVersion(), NewerVersion()));
  EXPECT_TRUE(LogMessages().isEmpty());
}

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

class RefusedOfferTest : public UpdateCheckTest, public testing::WithParamInterface<TRefusedCase>
{
};

TEST_P(RefusedOfferTest, LogsOneLineAndShowsNothing)
{
  const TRefusedCase& lCase = GetParam();
  if (lCase.Versao)
  {
    PublishVersion(lCase.Versao(), InstallerUrl().replace(QLatin1String("https"), lCase.Scheme));
  }
  EXPECT_FALSE(RunCheck());
  EXPECT_TRUE(FAppender->Entries().isEmpty());
  const QStringList lLog = LogMessages();
  ASSERT_EQ(lLog.size(), 1) << lLog.join(u'\n').toStdString();
  EXPECT_TRUE(lLog[0].startsWith(lCase.ExpectedLog)) << lLog[0].toStdString();
  EXPECT_FALSE(QFile::exists(InstallerFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedOfferTest,
    testing::Values(TRefusedCase{"version_not_numeric", &NotNumericVersion, "https", cLogPrefix},
                    TRefusedCase{"no_version_published", nullptr, "https",
                                 cLogPrefix + "não foi poassível criar o objeto TVersaoDTO."},
                    TRefusedCase{"http_link", &NewerVersion, "http", cLogPrefix}),
    [](const auto& pInfo) { return std::string(pInfo.param.Name); });

TEST_F(UpdateCheckTest, WithoutInternetTheCheckIsSilent)
{
  PublishVersion(NewerVersion(), InstallerUrl());
  SetInternetCheckUrl(QStringLiteral("http://127.0.0.1:1/"));
  EXPECT_FALSE(RunCheck());
  EXPECT_TRUE(FAppender->Entries().isEmpty());
  EXPECT_TRUE(LogMessages().isEmpty());
  EXPECT_TRUE(FSite.Requests().isEmpty());
}

TEST_F(UpdateCheckTest, WithTheWebSystemDownTheCheckIsSilent)
{
  PublishVersion(NewerVersion(), InstallerUrl());
  FSite.SetResponse(QStringLiteral("/rest/status"), 503, "fora do ar");
  EXPECT_FALSE(RunCheck());
  EXPECT_TRUE(FAppender->Entries().isEmpty());
  EXPECT_TRUE(LogMessages().isEmpty());
  for (const TWebSimRequest& lRequest : FSite.Requests())
  {
    EXPECT_NE(lRequest.Path, cVersaoPath);
  }
}
} // namespace
