/*
 * Runs the update window. The constructor prepares Temp and sets up FDownload with the offer's
 * link, expected SHA-256 and CA file. The download's hooks feed DownloadStatus, DownloadProgress
 * and DownloadFinished, which move the bar and switch which of "Download" and "Instalar" is
 * enabled. BtnInstallClick either starts a plain installer and quits, or checks a Debian package
 * and runs the update helper through PrivilegedLauncher. FIsCompleteDownload, set only when the
 * socket closes with a full bar, lets DownloadFinished offer installing, and FInstalling keeps
 * done from closing the window while the helper runs.
 */
#include "update/UpdateVersionView.h"

#include "common/Conversions.h"
#include "common/Exception.h"
#include "common/MessageContext.h"
#include "common/ProgramFolder.h"
#include "common/Progress.h"
#include "config/WebConfig.h"
#include "logging/Logger.h"
#include "update/PackageInstall.h"
#include "views/FileVersion.h"
#include "views/Platform.h"
#include "widgets/ButtonLook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

// A fixed name under UpdateFolder, so the constructor and BtnDownloadClick can find and delete a
// file left by an earlier run before downloading again.
const QString CInstallerFileName = QStringLiteral("ApplicationUpdateInstaller.exe");

namespace
{
// Prefix of every line that ReportInstallFailure writes to the log.
const QString CLogInstall = QStringLiteral("TVaduUpdateVersionView.BtnInstallClick: ");
const QString CMsgDownloadConcluido = QStringLiteral("Download concluído! Clique em Instalar.");

// Bold Tahoma at the given size, shared by the window's labels and buttons.
QFont TahomaFont(int pPointSize)
{
  QFont lFont(QStringLiteral("Tahoma"), pPointSize);
  lFont.setBold(true);
  return lFont;
}

// The progress bar counts in int; an installer never comes near the limit.
int BarValue(qint64 pBytes)
{
  // Example: 5,000,000,000 bytes is above 2,147,483,647 and shows as 2,147,483,647, and a negative
  // count shows as 0.
  return static_cast<int>(std::clamp<qint64>(pBytes, 0, std::numeric_limits<int>::max()));
}

// Deletes an installer left by an earlier download; the system's error text
// when that fails, empty otherwise.
QString DeleteInstaller(const QString& pPath)
{
  QFile lFile(pPath);
  // A missing file counts as success. Only a remove that fails yields text, which is why callers
  // test isEmpty().
  return lFile.exists() && !lFile.remove() ? lFile.errorString() : QString();
}
} // namespace

QString UpdateFolder()
{
  return ProgramPath(QStringLiteral("Temp")) + QLatin1Char('/');
}

QString DownloadProgressText(qint64 pBytesToDownload, qint64 pBytesDownloaded, double pAverageSpeed,
                             qint64 pSecondsLeft)
{
  // Two locales: lLocale groups the kilobyte counts and lUngrouped prints the speed without
  // grouping. Example: 1,263,616 bytes / 1024 = 1234 KB.
  const QLocale lLocale;
  QLocale lUngrouped = lLocale;
  lUngrouped.setNumberOptions(lLocale.numberOptions() | QLocale::OmitGroupSeparator);
  const auto lKilobytes = [&lLocale](qint64 pBytes) { return lLocale.toString(qRound64(pBytes / 1024.0)); };
  // Example: 3725 seconds gives 3725 / 3600 = 1 hour, 3725 / 60 % 60 = 2 minutes and 3725 % 60 = 5
  // seconds, shown as "01:02:05".
  const qint64 lHours = pSecondsLeft / 3600;
  const qint64 lMinutes = pSecondsLeft / 60 % 60;
  const qint64 lSeconds = pSecondsLeft % 60;
  return lKilobytes(pBytesDownloaded) + QStringLiteral(" / ") + lKilobytes(pBytesToDownload) +
         QStringLiteral(" KB  -  ") + lUngrouped.toString(pAverageSpeed, 'f', 2) +
         QStringLiteral(" KB/s  -  ") +
         QString::asprintf("%.2d:%.2d:%.2d", static_cast<int>(lHours), static_cast<int>(lMinutes),
                           static_cast<int>(lSeconds));
}

// May throw Exception after the widgets are built, either when Temp cannot be created or when an
// old installer cannot be deleted.
TVaduUpdateVersionView::TVaduUpdateVersionView(QWidget* pOwner, const TUpdateOffer& pOffer)
    : TVaduBaseView(pOwner), FVersaoNova(pOffer.Versao.versao)
{
  CreateComponents();
  const QString lFolder = UpdateFolder();
  if (!QDir().mkpath(lFolder))
    throw Exception(QStringLiteral("Não foi possível criar a pasta ") + lFolder);
  FDownload.SetDestination(lFolder);
  FDownload.SetFileName(CInstallerFileName);
  FDownload.SetUrl(pOffer.Versao.link);
  FDownload.SetExpectedSha256(pOffer.Versao.sha256);
  FDownload.SetCAFile(TWebConfig::Instance().CAFile());
  const QString lDeleteError = DeleteInstaller(FDownload.FilePath());
  if (!lDeleteError.isEmpty())
    throw Exception(lDeleteError);
}

void TVaduUpdateVersionView::CreateComponents()
{
  setObjectName(QStringLiteral("TVaduUpdateVersionView"));
  setWindowTitle(QStringLiteral("Bilvo | Download e Instalação de Nova Versão"));
  // The frame shows only the title, the system menu and the close box, with no minimise or
  // maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(691, 259);
  QFont lFormFont = font();
  lFormFont.setPointSize(12);
  setFont(lFormFont);

  CreateHeader();

  cxLabel1 =
      new QLabel(QStringLiteral("Clique em Download e aguarde a conclusão depois clique em Instalar"), this);
  cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
  cxLabel1->setFont(TahomaFont(12));
  cxLabel1->setAlignment(Qt::AlignCenter);

  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setFixedHeight(35);
  QFont lBarFont = ProgressBar->font();
  lBarFont.setBold(true);
  ProgressBar->setFont(lBarFont);
  ProgressBar->setAlignment(Qt::AlignCenter);

  LblDownloadInfo = new QLabel(this);
  LblDownloadInfo->setObjectName(QStringLiteral("LblDownloadInfo"));
  LblDownloadInfo->setFont(TahomaFont(12));
  LblDownloadInfo->setAlignment(Qt::AlignCenter);

  QLayout* lButtons = CreateButtons();

  auto* lLayout = new QVBoxLayout(this);
  lLayout->setContentsMargins(0, 0, 0, 0);
  lLayout->addWidget(cxTabControl1);
  auto* lBody = new QVBoxLayout;
  lBody->setContentsMargins(8, 4, 8, 8);
  lBody->addWidget(cxLabel1);
  lBody->addWidget(ProgressBar);
  lBody->addWidget(LblDownloadInfo);
  lBody->addStretch(1);
  lBody->addLayout(lButtons);
  lLayout->addLayout(lBody, 1);
  // Must come after ProgressBar exists: it gives the bar its 0..100 range.
  ResetProgress();

  connect(BtnDownload, &QPushButton::clicked, this, &TVaduUpdateVersionView::BtnDownloadClick);
  connect(BtnInstall, &QPushButton::clicked, this, &TVaduUpdateVersionView::BtnInstallClick);
  FDownload.OnHookStatus = [this](TSocketReason pReason, qint64 pBytesToDownload, qint64 pBytesDownloaded) {
    DownloadStatus(pReason, pBytesToDownload, pBytesDownloaded);
  };
  FDownload.OnHookMonitor = [this](qint64 pBytesToDownload, qint64 pBytesDownloaded, double pAverageSpeed,
                                   qint64 pSecondsLeft) {
    DownloadProgress(pBytesToDownload, pBytesDownloaded, pAverageSpeed, pSecondsLeft);
  };
  FDownload.OnAfterDownload = [this] { DownloadFinished(); };
}

void TVaduUpdateVersionView::CreateHeader()
{
  cxTabControl1 = new QFrame(this);
  cxTabControl1->setObjectName(QStringLiteral("cxTabControl1"));
  cxTabControl1->setFrameShape(QFrame::StyledPanel);
  cxTabControl1->setFixedHeight(73);
  ImgLogo = new QLabel(cxTabControl1);
  ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
  ImgLogo->setFixedWidth(179);
  cxLabel3 = new QLabel(QStringLiteral("Atualização Automática de Sistema"), cxTabControl1);
  cxLabel3->setObjectName(QStringLiteral("cxLabel3"));
  cxLabel3->setFont(TahomaFont(16));
  cxLabel3->setAlignment(Qt::AlignCenter);
  auto* lHeader = new QHBoxLayout(cxTabControl1);
  lHeader->addWidget(ImgLogo);
  lHeader->addWidget(cxLabel3, 1);
}

QLayout* TVaduUpdateVersionView::CreateButtons()
{
  BtnDownload = new QPushButton(QStringLiteral("Download"), this);
  BtnDownload->setObjectName(QStringLiteral("BtnDownload"));
  BtnInstall = new QPushButton(QStringLiteral("Instalar"), this);
  BtnInstall->setObjectName(QStringLiteral("BtnInstall"));
  for (QPushButton* lButton : {BtnDownload, BtnInstall})
  {
    lButton->setFixedSize(250, 75);
    lButton->setFont(TahomaFont(16));
    // With this off, neither button becomes the dialog's default when it gets focus, so Enter does
    // not start a download or an install by itself.
    lButton->setAutoDefault(false);
    UseDisabledLook(lButton);
  }
  auto* lButtons = new QHBoxLayout;
  lButtons->addWidget(BtnDownload);
  lButtons->addStretch(1);
  lButtons->addWidget(BtnInstall);
  return lButtons;
}

void TVaduUpdateVersionView::showEvent(QShowEvent* pEvent)
{
  TVaduBaseView::showEvent(pEvent);
  // Only a show the program asks for resets the buttons. A spontaneous show from the window
  // system, such as a restore, leaves the download's state as it is.
  if (!pEvent->spontaneous())
    FormShow();
}

void TVaduUpdateVersionView::FormShow()
{
  LblDownloadInfo->clear();
  BtnDownload->setEnabled(true);
  BtnInstall->setEnabled(false);
}

void TVaduUpdateVersionView::done(int pResult)
{
  // While the helper runs, Esc, the close box and any done call are all ignored, so the window
  // stays open under the package manager.
  if (FInstalling)
    return;
  FDownload.StopDownload();
  TVaduBaseView::done(pResult);
}

void TVaduUpdateVersionView::BtnDownloadClick()
{
  // The file from a previous attempt goes first. If it cannot be removed, the user sees the
  // system's error and no download starts.
  const QString lDeleteError = DeleteInstaller(FDownload.FilePath());
  if (!lDeleteError.isEmpty())
  {
    MessageContext().Show(lDeleteError, TSeverity::svError);
    return;
  }
  FDownload.StartDownload();
  // A failure to start is read back from LastError and only logged here.
  if (!FDownload.LastError().isEmpty())
    Logger().Error(QStringLiteral("TVaduUpdateVersionView.BtnDownloadClick: ") + FDownload.LastError());
}

void TVaduUpdateVersionView::BtnInstallClick()
{
  const QString lInstaller = FDownload.FilePath();
  // A Debian package takes the privileged helper path. Any other file is treated as an installer
  // to start.
  if (IsDebianPackage(lInstaller))
  {
    InstallPackage(lInstaller);
    return;
  }
  if (QFile::exists(lInstaller))
  {
    MessageContext().Show(QStringLiteral("O sistema será fechado para que a atualização seja inicializada."),
                          TSeverity::svInfo);
    ShellLauncher().StartProgram(lInstaller, {QStringLiteral("/SILENT")});
  }
  else
  {
    // A missing installer still ends the program, as the message tells the user.
    MessageContext().Show(QStringLiteral("O instalador da atualização não foi localizado.\r\n"
                                         "O sistema será fechado."),
                          TSeverity::svInfo);
  }
  // Ends the main event loop once this window's loop has returned, so the
  // program ends and leaves the installer to replace it.
  QCoreApplication::quit();
  // FInstalling is false here, so done stops FDownload and closes the window.
  done(QDialog::Accepted);
}

void TVaduUpdateVersionView::InstallPackage(const QString& pFile)
{
  // Checked here so that a wrong download is told at once; the helper checks
  // its own copy again, signature first, since this folder is the operators'.
  try
  {
    // A failure in either reading or checking throws. Any exception is reported with its message,
    // and the package is deleted so that a fresh download is needed.
    CheckUpdatePackage(ReadDebianPackage(pFile), FVersaoNova);
  }
  catch (...)
  {
    ReportInstallFailure(CurrentExceptionMessage());
    DiscardPackage(pFile);
    return;
  }

  // Run returns its result, so the flag and the disabled buttons cover its whole duration and are
  // undone right after it, whatever the outcome.
  FInstalling = true;
  BtnDownload->setEnabled(false);
  BtnInstall->setEnabled(false);
  LblDownloadInfo->setText(QStringLiteral("Instalando a atualização..."));
  const TPrivilegedResult lResult =
      PrivilegedLauncher().Run(UpdateHelperProgram(), UpdateHelperArguments(pFile, FVersaoNova));
  FInstalling = false;
  LblDownloadInfo->clear();
  const QString lFailure = PackageInstallFailure(lResult);
  if (!lFailure.isEmpty())
  {
    ReportInstallFailure(lFailure);
    // UpdateRefused decides between deleting the package and enabling "Instalar" again.
    if (UpdateRefused(lResult))
      DiscardPackage(pFile);
    else
    {
      // The package stays downloaded, so "Instalar" can be tried again.
      BtnInstall->setEnabled(true);
    }
    return;
  }
  MessageContext().Show(
      QStringLiteral("A nova versão foi instalada. O sistema será fechado; abra-o novamente "
                     "para usar a nova versão."),
      TSeverity::svInfo);
  // The installed package is no longer needed. The program then ends the same way as on the
  // installer path.
  QFile::remove(pFile);
  QCoreApplication::quit();
  done(QDialog::Accepted);
}

void TVaduUpdateVersionView::ReportInstallFailure(const QString& pReason)
{
  Logger().Error(CLogInstall + pReason);
  MessageContext().Show(QStringLiteral("Não foi possível instalar a atualização: ") + pReason,
                        TSeverity::svError);
}

void TVaduUpdateVersionView::DiscardPackage(const QString& pFile)
{
  QFile::remove(pFile);
  // With the flag cleared, a later DownloadFinished returns to idle unless a new download
  // completes.
  FIsCompleteDownload = false;
  SetIdle();
}

// The state before any download: an empty bar and text, with only "Download" enabled.
void TVaduUpdateVersionView::SetIdle()
{
  ResetProgress();
  LblDownloadInfo->clear();
  BtnDownload->setEnabled(true);
  BtnInstall->setEnabled(false);
}

void TVaduUpdateVersionView::DownloadStatus(TSocketReason pReason, qint64 pBytesToDownload,
                                            qint64 pBytesDownloaded)
{
  switch (pReason)
  {
  // A connection starts: the bar goes back to 0 and "Download" is locked so that a second download
  // cannot start.
  case TSocketReason::srConnect:
    ProgressBar->setValue(0);
    BtnDownload->setEnabled(false);
    break;
  case TSocketReason::srReadCount:
    ProgressBar->setMaximum(BarValue(pBytesToDownload));
    ProgressBar->setValue(BarValue(pBytesDownloaded));
    break;
  // A stopped download gets "Download" back. A download still running whose bar is full counts as
  // complete. Example: maximum 20,971,520 and value 20,971,520 is complete, while a close at
  // 10,000,000 leaves the buttons as they are and FIsCompleteDownload false.
  case TSocketReason::srSocketClose:
    LblDownloadInfo->clear();
    if (FDownload.State() == TDownloadState::dsStopped)
    {
      ProgressBar->setValue(0);
      BtnDownload->setEnabled(true);
    }
    else if (IsProgressComplete())
    {
      FIsCompleteDownload = true;
      BtnDownload->setEnabled(false);
      BtnInstall->setEnabled(true);
    }
    break;
  }
}

void TVaduUpdateVersionView::DownloadProgress(qint64 pBytesToDownload, qint64 pBytesDownloaded,
                                              double pAverageSpeed, qint64 pSecondsLeft)
{
  ProgressBar->setValue(BarValue(pBytesDownloaded));
  LblDownloadInfo->setText(
      DownloadProgressText(pBytesToDownload, pBytesDownloaded, pAverageSpeed, pSecondsLeft));
}

void TVaduUpdateVersionView::DownloadFinished()
{
  // Success needs both a download still in dsDownloading and a full bar at socket close. Anything
  // else, such as a stop or a short file, returns to idle.
  if (FDownload.State() == TDownloadState::dsDownloading && FIsCompleteDownload)
  {
    LblDownloadInfo->setText(CMsgDownloadConcluido);
    BtnDownload->setEnabled(false);
    BtnInstall->setEnabled(true);
    return;
  }
  SetIdle();
}

// An empty bar. Qt shows a busy animation for a zero range, so the idle bar
// keeps a range and only its position goes back to 0.
void TVaduUpdateVersionView::ResetProgress()
{
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
}

bool TVaduUpdateVersionView::IsProgressComplete() const
{
  // The maximum() > 0 test rules out a zero range, where value 0 would equal maximum 0 and wrongly
  // enable "Instalar".
  return ProgressBar->maximum() > 0 && ProgressBar->value() == ProgressBar->maximum();
}
