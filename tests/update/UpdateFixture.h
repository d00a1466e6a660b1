#pragma once

// What the update tests share: the stand-in web system over TLS 1.2 with a
// trusted test certificate, a plain one for the internet check, the recording
// appender and launcher, the log, and a way to work with the update window
// while it runs modally.

#include "support/RecordingAppender.h"
#include "support/TempProgramFolder.h"
#include "support/web/WebSimulator.h"
#include "views/Platform.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TTestCertificate;
class TVaduUpdateVersionView;

extern const QString CVersaoPath;
extern const QString CInstallerPath;
extern const QString CLogPrefix;

// One certificate for the whole process: making one takes a moment.
const TTestCertificate& Certificate();

QString CurrentVersion();
QString NewerVersion();
QString OlderVersion();

QByteArray RandomBytes(qsizetype pSize);
QByteArray Sha256Hex(const QByteArray& pBytes);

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
  explicit TWindow(TVaduUpdateVersionView& pView);

  // "Download" enabled, "Instalar" disabled, no text, an empty bar.
  bool IsIdle() const;

  TVaduUpdateVersionView& View;
  QPushButton* BtnDownload;
  QPushButton* BtnInstall;
  QProgressBar* ProgressBar;
  QLabel* LblDownloadInfo;
};

class TUpdateFixture : public testing::Test
{
protected:
  TUpdateFixture();
  void SetUp() override;
  void TearDown() override;

  void SetInternetCheckUrl(const QString& pUrl);
  QString InstallerUrl() const;
  void PublishVersion(const QString& pVersao, const QString& pLink, const QByteArray& pSha256 = QByteArray());
  void PublishInstaller(const QByteArray& pBytes);
  QString InstallerFile() const;
  // The messages of the log's lines.
  QStringList LogMessages() const;

  // Runs the check and, when it finds an offer, opens the update window as
  // "Atualizar agora" does. When the window comes up, pOnWindow works with it;
  // the window is closed afterwards unless pOnWindow closed it. True when the
  // window came up.
  bool RunCheck(const std::function<void(TWindow&)>& pOnWindow = {});
  // As at start-up: runs the check inside the application's event loop with a
  // main window open. Returns the loop's exit code, 1 when the loop did not end
  // by itself within 20 s; pShown as RunCheck's result.
  int RunCheckInApplicationLoop(const std::function<void(TWindow&)>& pOnWindow, bool& pShown);
  // "Download" and then "Instalar" clicked in a check run inside the
  // application's loop (pBetween runs between the two clicks); expects the
  // window shown and the loop ended by itself. True when the window closed.
  bool DownloadAndInstallInApplicationLoop(const std::function<void()>& pBetween = {});

  TTempProgramFolder FFolder;
  TWebSimulator FInternet;
  TWebSimulator FSite;
  std::shared_ptr<TRecordingAppender> FAppender;
  std::shared_ptr<TRecordingLauncher> FLauncher;
};
