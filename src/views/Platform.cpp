/*
 * Wraps the operating-system services the views use: a single-instance lock, opening links and
 * starting programs, reading an embedded version record, start-up message boxes, and open and save
 * file dialogs. Each replaceable service is kept in a function-local static slot. An empty or null
 * slot makes the call use the real desktop behaviour, and a setter swaps the slot's contents. The
 * version record is compiled into this layer, and GetFileVersion uses that same record's magic as
 * its search pattern.
 */
#include "views/Platform.h"

#include "common/StopSignals.h"
#include "widgets/FileDialogLocale.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// ---- single instance ----

TSingleInstance::TSingleInstance(int pHandle) : FHandle(pHandle) {}

// Closing the descriptor releases the flock, so the next TryAcquire can succeed. The lock file
// itself stays on disk.
TSingleInstance::~TSingleInstance()
{
  ::close(FHandle);
}

QString TSingleInstance::LockFilePath(const QString& pName)
{
  // The runtime folder can be empty when the system offers none; the temporary folder then takes
  // its place.
  QString lFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (lFolder.isEmpty())
    lFolder = QDir::tempPath();
  return QDir(lFolder).filePath(pName + QStringLiteral(".lock"));
}

std::unique_ptr<TSingleInstance> TSingleInstance::TryAcquire(const QString& pName)
{
  const QString lFileName = LockFilePath(pName);
  const QByteArray lPath = QFile::encodeName(lFileName);
  // O_CLOEXEC keeps programs started through StartProgram from inheriting the descriptor. A flock
  // belongs to the open file description, so an inherited copy would keep the lock held after this
  // process ends.
  const int lHandle = ::open(lPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lHandle < 0)
    throw ESingleInstanceException(QStringLiteral("Não foi possível criar o arquivo de bloqueio %1: %2")
                                       .arg(lFileName, QString::fromLocal8Bit(std::strerror(errno))));
  if (::flock(lHandle, LOCK_EX | LOCK_NB) != 0)
  {
    // errno is saved before close, which may overwrite it.
    const int lError = errno;
    ::close(lHandle);
    if (lError == EWOULDBLOCK)
      return nullptr;
    throw ESingleInstanceException(QStringLiteral("Não foi possível bloquear o arquivo %1: %2")
                                       .arg(lFileName, QString::fromLocal8Bit(std::strerror(lError))));
  }
  return std::unique_ptr<TSingleInstance>(new TSingleInstance(lHandle));
}

// ---- shell launcher ----

namespace
{
class TDesktopLauncher final : public IShellLauncher
{
public:
  bool OpenDocument(const QString& pTarget) override
  {
    // AssumeLocalFile together with the current directory makes a relative name such as "a.pdf"
    // open as a file in that directory, not as a web address.
    const QUrl lUrl = QUrl::fromUserInput(pTarget, QDir::currentPath(), QUrl::AssumeLocalFile);
    return lUrl.isValid() && QDesktopServices::openUrl(lUrl);
  }

  bool StartProgram(const QString& pProgram, const QStringList& pArguments) override
  {
    return QProcess::startDetached(pProgram, pArguments);
  }
};

// The slot starts empty. ShellLauncher fills it on first use, and SetShellLauncher may replace it
// or empty it again.
std::shared_ptr<IShellLauncher>& LauncherSlot()
{
  static std::shared_ptr<IShellLauncher> lLauncher;
  return lLauncher;
}
} // namespace

QString LinkTarget(const QString& pLink)
{
  const QString lLink = pLink.trimmed();
  // The character after the colon must not be a digit, so "localhost:8080" is not taken as a
  // scheme and falls through to fromUserInput.
  static const QRegularExpression CScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(//|[^0-9])"));
  static const QRegularExpression CMailAddress(QStringLiteral("^[^@\\s/:]+@[^@\\s/]+\\.[^@\\s/]+$"));
  if (CMailAddress.match(lLink).hasMatch())
    return QStringLiteral("mailto:") + lLink;
  if (CScheme.match(lLink).hasMatch())
    return lLink;
  return QUrl::fromUserInput(lLink).toString();
}

IShellLauncher& ShellLauncher()
{
  auto& lLauncher = LauncherSlot();
  if (!lLauncher)
    lLauncher = std::make_shared<TDesktopLauncher>();
  // The reference stays valid only while this launcher is in the slot; SetShellLauncher can
  // destroy it.
  return *lLauncher;
}

void SetShellLauncher(std::shared_ptr<IShellLauncher> pLauncher)
{
  LauncherSlot() = std::move(pLauncher);
}

// ---- file version ----

namespace
{
// The version record the build puts into every program that links this layer.
// GetFileVersion finds it by its magic, which appears nowhere else in the file:
// the reader searches with the record's own bytes.
struct TVersionRecord
{
  char Magic[16];
  quint16 Numbers[4];
};

// The used attribute and the section keep the record in the binary even though nothing in the code
// reads it.
__attribute__((used, section(".vadu_version"))) const TVersionRecord CVersionRecord = {
    {'\x7f', 'V', 'a', 'd', 'u', 'F', 'i', 'l', 'e', 'V', 'e', 'r', 's', 'i', 'o', 'n'},
    {VADU_VERSION_MAJOR, VADU_VERSION_MINOR, VADU_VERSION_PATCH, VADU_VERSION_TWEAK}};
} // namespace

bool GetFileVersion(const QString& pFileName, TFileVersion& pVersion)
{
  pVersion = TFileVersion();
  QFile lFile(pFileName);
  // Files shorter than one record cannot hold one. This check also guarantees that lEnd minus the
  // numbers' size is not before lData.
  if (!lFile.open(QIODevice::ReadOnly) || lFile.size() < qint64(sizeof(TVersionRecord)))
    return false;
  const auto* lData = reinterpret_cast<const char*>(lFile.map(0, lFile.size()));
  if (!lData)
    return false;
  const char* lEnd = lData + lFile.size();
  const char* lMagic = CVersionRecord.Magic;
  // The search ends eight bytes early, so any complete match leaves room for the four numbers
  // after it. The numbers are then copied in the host byte order.
  const char* lFound =
      std::search(lData, lEnd - sizeof(CVersionRecord.Numbers),
                  std::boyer_moore_horspool_searcher(lMagic, lMagic + sizeof(CVersionRecord.Magic)));
  // std::search returns its last argument when nothing matches.
  if (lFound == lEnd - sizeof(CVersionRecord.Numbers))
    return false;
  quint16 lNumbers[4];
  std::memcpy(lNumbers, lFound + sizeof(CVersionRecord.Magic), sizeof(lNumbers));
  pVersion = {lNumbers[0], lNumbers[1], lNumbers[2], lNumbers[3]};
  return pVersion.Major != 0 || pVersion.Minor != 0 || pVersion.Release != 0 || pVersion.Build != 0;
}

// ---- start-up boxes ----

namespace
{
TStartupBoxHandler& StartupBoxHandler()
{
  static TStartupBoxHandler lHandler;
  return lHandler;
}
} // namespace

void ShowStartupBox(const QString& pText, TStartupBoxIcon pIcon, const QString& pCaption)
{
  // Once a stop was requested, start-up shows nothing more.
  if (StopRequested())
    return;
  const QString lCaption = pCaption.isEmpty() ? QStringLiteral("ATENÇÃO") : pCaption;
  if (StartupBoxHandler())
  {
    // A replacement handler receives the caption already resolved, "ATENÇÃO" when none was given.
    StartupBoxHandler()(pText, pIcon, lCaption);
    return;
  }
  QMessageBox lBox(pIcon == TStartupBoxIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                   lCaption, pText, QMessageBox::Ok);
  // Plain text, so markup characters in messages are shown literally.
  lBox.setTextFormat(Qt::PlainText);
  lBox.exec();
}

void SetStartupBoxHandler(TStartupBoxHandler pHandler)
{
  StartupBoxHandler() = std::move(pHandler);
}

// ---- file choosers ----

namespace
{
TFileChooser& OpenChooser()
{
  static TFileChooser lChooser;
  return lChooser;
}

TFileChooser& SaveChooser()
{
  static TFileChooser lChooser;
  return lChooser;
}
} // namespace

QString ChooseFileToOpen(QWidget* pParent, const QString& pTitle, const QString& pFilter)
{
  // A replacement chooser receives no parent widget.
  if (OpenChooser())
    return OpenChooser()(pTitle, pFilter);
  QFileDialog lDialog(pParent, pTitle, QString(), pFilter);
  lDialog.setFileMode(QFileDialog::ExistingFile);
  lDialog.setAcceptMode(QFileDialog::AcceptOpen);
  // The option is cleared explicitly, so the dialog keeps its write actions, such as creating
  // folders.
  lDialog.setOption(QFileDialog::ReadOnly, false);
  ListInProgramLocale(lDialog);
  // Cancelling, or accepting with nothing selected, yields an empty text.
  if (lDialog.exec() != QDialog::Accepted || lDialog.selectedFiles().isEmpty())
    return QString();
  return lDialog.selectedFiles().first();
}

QString ChooseFileToSave(QWidget* pParent, const QString& pTitle, const QString& pFilter)
{
  if (SaveChooser())
    return SaveChooser()(pTitle, pFilter);
  QFileDialog lDialog(pParent, pTitle, QString(), pFilter);
  lDialog.setAcceptMode(QFileDialog::AcceptSave);
  ListInProgramLocale(lDialog);
  if (lDialog.exec() != QDialog::Accepted || lDialog.selectedFiles().isEmpty())
    return QString();
  return lDialog.selectedFiles().first();
}

void SetFileChoosers(TFileChooser pOpen, TFileChooser pSave)
{
  OpenChooser() = std::move(pOpen);
  SaveChooser() = std::move(pSave);
}
