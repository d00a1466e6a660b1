#pragma once

#include "update/FileDownload.h"
#include "views/BaseViews.h"
#include "web/dto/VersaoDTO.h"
#include "web/VaduAplicacao.h"

#include <QString>

class QFrame;
class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;
class QShowEvent;

// The installer's name in the Temp folder of the program folder.
extern const QString CInstallerFileName;

// "<program folder>/Temp/", where the installer is downloaded.
QString UpdateFolder();

// The progress text of the download: kilobytes received and expected with digit
// grouping, the average speed with two decimals and the time left, in the
// number format of the default locale, e.g. on a Portuguese system
// "1.234 / 20.480 KB  -  512,40 KB/s  -  00:00:33".
QString DownloadProgressText(qint64 pBytesToDownload, qint64 pBytesDownloaded, double pAverageSpeed,
                             qint64 pSecondsLeft);

// A newer version the web system publishes: the running one, the announced
// one and where its installer is.
struct TUpdateOffer
{
  QString VersaoAtual;
  TVersaoDTO Versao;
};

// The update window, for an offer the update check found: it downloads the
// installer into Temp and starts it, which ends the program. Its constructor
// prepares Temp (creating it, deleting an installer left by an earlier run)
// and raises when it cannot; the caller then runs it modally.
//
// When the downloaded file is a Debian package, "Instalar" checks that it is
// this program's package at the announced version and has the package manager
// install it with an administrator's authorisation; the program ends once it
// is installed. A package that is not the announced one is deleted; a refused
// or failed installation is shown and logged, and the program goes on.
class TVaduUpdateVersionView final : public TVaduBaseView
{
  Q_OBJECT

public:
  TVaduUpdateVersionView(QWidget* pOwner, const TUpdateOffer& pOffer);

public Q_SLOTS:
  // Closing the window also ends a running download.
  void done(int pResult) override;

protected:
  void showEvent(QShowEvent* pEvent) override;

private:
  void CreateComponents();
  // The band with the logo and the title.
  void CreateHeader();
  // "Download" at the left, "Instalar" at the right.
  QLayout* CreateButtons();
  void FormShow();
  void BtnDownloadClick();
  void BtnInstallClick();
  void InstallPackage(const QString& pFile);
  void ReportInstallFailure(const QString& pReason);
  // A downloaded package that is not the one announced goes, and the download
  // may be repeated.
  void DiscardPackage(const QString& pFile);
  void SetIdle();
  void DownloadStatus(TSocketReason pReason, qint64 pBytesToDownload, qint64 pBytesDownloaded);
  void DownloadProgress(qint64 pBytesToDownload, qint64 pBytesDownloaded, double pAverageSpeed,
                        qint64 pSecondsLeft);
  void DownloadFinished();
  void ResetProgress();
  bool IsProgressComplete() const;

  bool FIsCompleteDownload = false;
  // The version the web system announced, which a package must carry.
  QString FVersaoNova;
  // The package manager is at work: the window stays open until it ends.
  bool FInstalling = false;

  QFrame* cxTabControl1 = nullptr;
  QLabel* ImgLogo = nullptr;
  QLabel* cxLabel3 = nullptr;
  QLabel* cxLabel1 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* LblDownloadInfo = nullptr;
  QPushButton* BtnDownload = nullptr;
  QPushButton* BtnInstall = nullptr;
  TFileDownload FDownload;
};
