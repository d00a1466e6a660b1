#pragma once

#include "common/Exception.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// The few services of the operating system the program uses, behind one small
// layer so another platform only swaps the implementation.

VADU_DECLARE_EXCEPTION(ESingleInstanceException, Exception)

// Single-instance lock of one logon session: an advisory lock on a file in the
// user's runtime folder. The system drops it when the process ends, however it
// ends, so a killed copy never blocks the next start.
class TSingleInstance final
{
public:
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // The lock, or nullptr when another running process holds it. Any other
  // failure (the lock file cannot be created or locked) raises
  // ESingleInstanceException naming the file and the system's reason.
  static std::unique_ptr<TSingleInstance> TryAcquire(const QString& pName);
  // The lock file of pName: "<runtime folder>/<pName>.lock".
  static QString LockFilePath(const QString& pName);

private:
  explicit TSingleInstance(int pHandle);
  int FHandle;
};

// Opens documents and links with the desktop's default handler and starts
// programs. Tests replace it to see what would have been opened.
class IShellLauncher
{
public:
  virtual ~IShellLauncher() = default;
  // A link (any scheme the desktop knows, "mailto:" included) or a file path.
  virtual bool OpenDocument(const QString& pTarget) = 0;
  virtual bool StartProgram(const QString& pProgram, const QStringList& pArguments) = 0;
};

IShellLauncher& ShellLauncher();

// What a user typed as a link, as the desktop opens it: a text with a scheme
// stays as it is, a mail address gets "mailto:", anything else is a web
// address ("www.example.com" becomes "http://www.example.com"), never a file.
QString LinkTarget(const QString& pLink);
// An empty pointer restores the desktop's launcher.
void SetShellLauncher(std::shared_ptr<IShellLauncher> pLauncher);

// The version numbers the build embeds into the program's executables.
struct TFileVersion
{
  quint16 Major = 0;
  quint16 Minor = 0;
  quint16 Release = 0;
  quint16 Build = 0;
};

// Reads the version embedded in any file; a file without one, or one that
// cannot be read, gives zeros. True when one of the numbers is not 0.
bool GetFileVersion(const QString& pFileName, TFileVersion& pVersion);

// The plain message boxes of start-up, shown before the message context is in
// charge; the caption is "ATENÇÃO" unless given. Tests replace the display.
enum class TStartupBoxIcon
{
  Information,
  Error
};
void ShowStartupBox(const QString& pText, TStartupBoxIcon pIcon, const QString& pCaption = QString());
using TStartupBoxHandler =
    std::function<void(const QString& pText, TStartupBoxIcon pIcon, const QString& pCaption)>;
// An empty function restores the message box.
void SetStartupBoxHandler(TStartupBoxHandler pHandler);

// The file choosers: the path the user picked, or an empty text when cancelled.
// pFilter as in "Arquivo de Banco de Dados (*.FDB)". Tests replace them.
QString ChooseFileToOpen(QWidget* pParent, const QString& pTitle, const QString& pFilter);
QString ChooseFileToSave(QWidget* pParent, const QString& pTitle, const QString& pFilter);
using TFileChooser = std::function<QString(const QString& pTitle, const QString& pFilter)>;
// Empty functions restore the file dialogs.
void SetFileChoosers(TFileChooser pOpen, TFileChooser pSave);
