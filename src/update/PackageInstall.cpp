/*
 * Checks and installs a downloaded Debian package. IsDebianPackage sniffs the ar header,
 * ReadDebianPackage asks dpkg-deb for the control fields, and CheckUpdatePackage compares them
 * with the announced version. The privileged launcher then runs the update helper through pkexec.
 * The launcher lives in one function-local shared pointer that tests may swap and an empty pointer
 * resets. PackageInstallFailure turns the helper's result into a message for the user, using
 * FailureLine to pick the telling output line.
 */
#include "update/PackageInstall.h"

#include "common/Exception.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

const QString CPackageName = QStringLiteral("vaduserver");
const QString CPkexecPath = QStringLiteral("/usr/bin/pkexec");

namespace
{
// pkexec's own exit codes: the user dismissed the authentication dialog, or
// the authorisation was not obtained.
const int CAuthorisationDismissed = 126;
const int CAuthorisationRefused = 127;
// The update helper's: the package was not the vendor's signed package of the
// version asked for.
const int CUpdateRefused = 2;

// This bounds dpkg-deb's run; past it the process is killed and the package counts as unreadable.
const int CDpkgDebTimeoutMs = 30000;

class TPkexecLauncher final : public IPrivilegedLauncher
{
public:
  explicit TPkexecLauncher(QString pPkexec) : FPkexec(std::move(pPkexec)) {}

  TPrivilegedResult Run(const QString& pProgram, const QStringList& pArguments) override
  {
    TPrivilegedResult lResult;
    // Without an executable pkexec, Started stays false, which PackageInstallFailure reports as
    // authorisation unavailable.
    if (!QFileInfo(FPkexec).isExecutable())
      return lResult;
    QProcess lProcess;
    lProcess.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop lLoop;
    QObject::connect(&lProcess, &QProcess::finished, &lLoop, &QEventLoop::quit);
    // Only a failed start ends the loop here; a crash still ends it through finished.
    QObject::connect(&lProcess, &QProcess::errorOccurred, &lLoop, [&lLoop](QProcess::ProcessError pError) {
      if (pError == QProcess::FailedToStart)
        lLoop.quit();
    });
    lProcess.start(FPkexec, QStringList{pProgram} + pArguments);
    // The loop is skipped when the process is not running, so it never waits for a quit that will
    // not come.
    if (lProcess.state() != QProcess::NotRunning)
    {
      // Window events keep flowing while the administrator types the password
      // and the package manager works; user input is kept from the windows.
      lLoop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    lResult.Started = lProcess.error() != QProcess::FailedToStart;
    // A crash gives -1, which PackageInstallFailure shows under its default message with that
    // code.
    lResult.ExitCode = lProcess.exitStatus() == QProcess::NormalExit ? lProcess.exitCode() : -1;
    lResult.Output = QString::fromLocal8Bit(lProcess.readAll());
    return lResult;
  }

private:
  QString FPkexec;
};

std::shared_ptr<IPrivilegedLauncher>& LauncherSlot()
{
  static std::shared_ptr<IPrivilegedLauncher> lLauncher = NewPkexecLauncher();
  return lLauncher;
}

// The line of the output that says what went wrong: apt's last error line,
// otherwise the last line with text.
QString FailureLine(const QString& pOutput)
{
  // Splitting on runs of CR and LF and skipping empty parts means blank lines never count as the
  // last line.
  const QStringList lLines = pOutput.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
  for (auto lLine = lLines.crbegin(); lLine != lLines.crend(); ++lLine)
    if (lLine->startsWith(QLatin1String("E: ")))
      return lLine->trimmed();
  return lLines.isEmpty() ? QString() : lLines.last().trimmed();
}

// "2.0.1.0" of "1:2.0.1.0-3": without epoch and Debian revision.
QString UpstreamVersion(const QString& pVersion)
{
  QString lVersion = pVersion;
  const qsizetype lColon = lVersion.indexOf(u':');
  if (lColon >= 0)
    lVersion = lVersion.mid(lColon + 1);
  const qsizetype lHyphen = lVersion.lastIndexOf(u'-');
  if (lHyphen >= 0)
    lVersion.truncate(lHyphen);
  return lVersion;
}
} // namespace

bool IsDebianPackage(const QString& pPath)
{
  QFile lFile(pPath);
  if (!lFile.open(QIODevice::ReadOnly))
    return false;
  // The archive's signature, then the first member's 16-byte name field.
  const QByteArray lHead = lFile.read(8 + 16);
  // A file shorter than both prefixes fails these tests, so truncated heads are rejected.
  return lHead.startsWith("!<arch>\n") && lHead.mid(8).startsWith("debian-binary");
}

TDebianPackage ReadDebianPackage(const QString& pPath)
{
  QProcess lProcess;
  lProcess.start(QStringLiteral("dpkg-deb"),
                 {QStringLiteral("--show"),
                  QStringLiteral("--showformat=${Package}\\n${Version}\\n${Architecture}\\n"),
                  QStringLiteral("--"), pPath});
  // A time-out or crash kills the process; FailedToStart is told apart so that a missing dpkg-deb
  // gets its own message.
  if (!lProcess.waitForFinished(CDpkgDebTimeoutMs) || lProcess.exitStatus() != QProcess::NormalExit)
  {
    lProcess.kill();
    throw Exception(QStringLiteral("Não foi possível ler o pacote baixado: ") +
                    (lProcess.error() == QProcess::FailedToStart
                         ? QStringLiteral("dpkg-deb não foi encontrado.")
                         : lProcess.errorString()));
  }
  if (lProcess.exitCode() != 0)
  {
    throw Exception(QStringLiteral("O arquivo baixado não é um pacote válido: ") +
                    FailureLine(QString::fromLocal8Bit(lProcess.readAllStandardError())));
  }
  // The lines follow the show format's order, and value() gives an empty string for a missing line
  // instead of failing.
  const QStringList lFields = QString::fromUtf8(lProcess.readAllStandardOutput()).split(u'\n');
  TDebianPackage lPackage;
  lPackage.Package = lFields.value(0);
  lPackage.Version = lFields.value(1);
  lPackage.Architecture = lFields.value(2);
  return lPackage;
}

void CheckUpdatePackage(const TDebianPackage& pPackage, const QString& pVersao)
{
  if (pPackage.Package != CPackageName)
  {
    throw Exception(QStringLiteral("O pacote baixado não é do Servidor Local: é \"%1\", e não \"%2\".")
                        .arg(pPackage.Package, CPackageName));
  }
  if (UpstreamVersion(pPackage.Version) != pVersao)
  {
    throw Exception(
        QStringLiteral("O pacote baixado é da versão %1, e não da versão %2 anunciada pelo sistema web.")
            .arg(pPackage.Version, pVersao));
  }
}

IPrivilegedLauncher& PrivilegedLauncher()
{
  return *LauncherSlot();
}

void SetPrivilegedLauncher(std::shared_ptr<IPrivilegedLauncher> pLauncher)
{
  // An empty pointer falls back to a fresh pkexec launcher, so the slot never holds an empty
  // pointer.
  LauncherSlot() = pLauncher ? std::move(pLauncher) : NewPkexecLauncher();
}

std::shared_ptr<IPrivilegedLauncher> NewPkexecLauncher(const QString& pPkexec)
{
  return std::make_shared<TPkexecLauncher>(pPkexec);
}

QString UpdateHelperProgram()
{
  return QStringLiteral("/opt/vaduserver/bin/vaduserver-update");
}

QStringList UpdateHelperArguments(const QString& pPath, const QString& pVersao)
{
  return {pPath, pVersao};
}

bool UpdateRefused(const TPrivilegedResult& pResult)
{
  // Exit code 2 counts as a refusal only when pkexec actually ran.
  return pResult.Started && pResult.ExitCode == CUpdateRefused;
}

QString PackageInstallFailure(const TPrivilegedResult& pResult)
{
  if (!pResult.Started)
    return QStringLiteral("A autorização do administrador (pkexec) não está disponível neste computador.");
  // 126 and 127 are pkexec's own codes and 2 is the helper's; any other nonzero code is shown with
  // the last meaningful output line.
  switch (pResult.ExitCode)
  {
  case 0:
    return QString();
  case CAuthorisationDismissed:
    return QStringLiteral("A autorização do administrador foi cancelada.");
  case CAuthorisationRefused:
    return QStringLiteral("A autorização do administrador foi negada.");
  case CUpdateRefused:
  {
    QString lReason = FailureLine(pResult.Output);
    // This drops apt's "E: " prefix so the reason reads as plain text after the colon.
    if (lReason.startsWith(QLatin1String("E: ")))
      lReason.remove(0, 3);
    return QStringLiteral("A atualização foi recusada: ") + lReason;
  }
  default:
  {
    QString lFailure =
        QStringLiteral("O gerenciador de pacotes terminou com o código %1.").arg(pResult.ExitCode);
    const QString lLine = FailureLine(pResult.Output);
    if (!lLine.isEmpty())
      lFailure += u' ' + lLine;
    return lFailure;
  }
  }
}
