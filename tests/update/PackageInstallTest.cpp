// The update of an installed copy through a Debian package: recognising and
// reading a package, checking it against the announced version, telling why
// an installation failed, and "Instalar" in the update window with a recording
// stand-in for pkexec.

#include "update/PackageInstall.h"
#include "update/UpdateFixture.h"
#include "update/UpdateVersionView.h"

#include "common/Exception.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{
// Every log line from the window's install click starts with this text. RefusedInstallTest expects
// exactly one such line, followed by the failure message.
const QString CLogInstall = QStringLiteral("TVaduUpdateVersionView.BtnInstallClick: ");

// A Debian package made with dpkg-deb, with one file of its own.
QByteArray DebianPackage(const QString& pName, const QString& pVersion)
{
  // The tree lives in a temporary folder that is deleted when lTree goes out of scope, so only the
  // returned bytes outlast the call. Building it needs dpkg-deb to be on PATH.
  QTemporaryDir lTree;
  QDir(lTree.path()).mkpath(QStringLiteral("root/DEBIAN"));
  QDir(lTree.path()).mkpath(QStringLiteral("root/opt/vaduserver"));
  QFile lControl(lTree.filePath(QStringLiteral("root/DEBIAN/control")));
  lControl.open(QIODevice::WriteOnly);
  // The Package and Version fields come from the arguments, so one helper can build the right
  // package, another program's package, or a package at the wrong version.
  lControl.write(
      QStringLiteral("Package: %1\nVersion: %2\nArchitecture: all\nMaintainer: Vadu <contato@vadu.example>\n"
                     "Description: pacote de teste\n")
          .arg(pName, pVersion)
          .toUtf8());
  lControl.close();
  QFile lFile(lTree.filePath(QStringLiteral("root/opt/vaduserver/LEIAME")));
  lFile.open(QIODevice::WriteOnly);
  lFile.write("teste\n");
  lFile.close();
  QProcess lBuild;
  // With --root-owner-group, every entry in the archive is owned by root rather than by the user
  // running the test.
  lBuild.start(QStringLiteral("dpkg-deb"),
               {QStringLiteral("--root-owner-group"), QStringLiteral("--build"),
                lTree.filePath(QStringLiteral("root")), lTree.filePath(QStringLiteral("pacote.deb"))});
  // Waits for at most 60 seconds for dpkg-deb to finish.
  lBuild.waitForFinished(60000);
  QFile lPackage(lTree.filePath(QStringLiteral("pacote.deb")));
  lPackage.open(QIODevice::ReadOnly);
  return lPackage.readAll();
}

// The file is closed when lFile is destroyed on return, so its bytes are written out before the
// caller uses the returned full path.
QString WriteFile(const QTemporaryDir& pFolder, const QString& pName, const QByteArray& pBytes)
{
  QFile lFile(pFolder.filePath(pName));
  lFile.open(QIODevice::WriteOnly);
  lFile.write(pBytes);
  return lFile.fileName();
}

// ---- recognising a package ------------------------------------------------

struct TRecogniseCase
{
  const char* Name;
  // A function rather than the bytes themselves, so a case's content, including the dpkg-deb
  // build, is made only when that case runs.
  std::function<QByteArray()> Bytes;
  bool IsPackage;
};

void PrintTo(const TRecogniseCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class RecogniseTest : public testing::TestWithParam<TRecogniseCase>
{
};

TEST_P(RecogniseTest, TellsAPackageFromOtherFiles)
{
  QTemporaryDir lFolder;
  // Every case uses the same .exe name, so IsDebianPackage has to judge by the file's content and
  // not by its name.
  const QString lPath =
      WriteFile(lFolder, QStringLiteral("ApplicationUpdateInstaller.exe"), GetParam().Bytes());
  EXPECT_EQ(IsDebianPackage(lPath), GetParam().IsPackage);
}

// Only the first case is a package. An archive holding another kind of member and a file with
// nothing but the archive signature are both rejected, so the signature alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Files, RecogniseTest,
    testing::Values(
        TRecogniseCase{"debian_package",
                       [] { return DebianPackage(CPackageName, QStringLiteral("2.0.1.0")); }, true},
        TRecogniseCase{"windows_installer",
                       [] { return QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8) + RandomBytes(4096); }, false},
        TRecogniseCase{"empty_file", [] { return QByteArray(); }, false},
        TRecogniseCase{"other_ar_archive",
                       [] {
                         return QByteArray(
                             "!<arch>\nlibfoo.o/       0           0     0     644     4         `\nabcd");
                       },
                       false},
        TRecogniseCase{"archive_signature_only", [] { return QByteArray("!<arch>\n"); }, false}),
    TCaseName());

TEST(PackageFileTest, AMissingFileIsNoPackage)
{
  // A path that does not exist gives false rather than an exception.
  EXPECT_FALSE(IsDebianPackage(QStringLiteral("/nao/existe/ApplicationUpdateInstaller.exe")));
}

// ---- reading and checking a package ---------------------------------------

TEST(PackageFileTest, ReadsTheControlFieldsOfAPackage)
{
  QTemporaryDir lFolder;
  // The epoch "1:" and the revision "-3" must come back unchanged in Version.
  const QString lPath = WriteFile(lFolder, QStringLiteral("pacote.deb"),
                                  DebianPackage(CPackageName, QStringLiteral("1:2.0.1.0-3")));
  const TDebianPackage lPackage = ReadDebianPackage(lPath);
  EXPECT_EQ(lPackage.Package, CPackageName);
  EXPECT_EQ(lPackage.Version, QStringLiteral("1:2.0.1.0-3"));
  EXPECT_EQ(lPackage.Architecture, QStringLiteral("all"));
}

TEST(PackageFileTest, ADamagedPackageIsReportedWithTheReason)
{
  QTemporaryDir lFolder;
  const QByteArray lPackage = DebianPackage(CPackageName, QStringLiteral("2.0.1.0"));
  // Only the first half of the package's bytes is written.
  const QString lPath = WriteFile(lFolder, QStringLiteral("pacote.deb"), lPackage.left(lPackage.size() / 2));
  try
  {
    ReadDebianPackage(lPath);
    // Reached only if ReadDebianPackage returned without throwing.
    FAIL() << "a damaged package was read";
  }
  catch (const Exception& lError)
  {
    EXPECT_TRUE(lError.Message().startsWith(QStringLiteral("O arquivo baixado não é um pacote válido: ")))
        << lError.Message().toStdString();
    // The prefix is 42 characters long, so a length above 45 means some reason follows it.
    EXPECT_GT(lError.Message().size(), 45);
  }
}

struct TCheckCase
{
  const char* Name;
  const char* Package;
  const char* Version;
  // An empty string means the package is accepted.
  const char* Failure; // empty when the package is accepted
};

void PrintTo(const TCheckCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class CheckPackageTest : public testing::TestWithParam<TCheckCase>
{
};

TEST_P(CheckPackageTest, AcceptsOnlyThisProgramAtTheAnnouncedVersion)
{
  // The architecture is fixed; only the package name and the version vary.
  const TDebianPackage lPackage{QString::fromUtf8(GetParam().Package), QString::fromUtf8(GetParam().Version),
                                QStringLiteral("amd64")};
  QString lFailure;
  try
  {
    CheckUpdatePackage(lPackage, QStringLiteral("2.0.1.0"));
  }
  catch (const Exception& lError)
  {
    lFailure = lError.Message();
  }
  EXPECT_EQ(lFailure, QString::fromUtf8(GetParam().Failure));
}

INSTANTIATE_TEST_SUITE_P(
    Versions, CheckPackageTest,
    testing::Values(
        TCheckCase{"announced_version", "vaduserver", "2.0.1.0", ""},
        TCheckCase{"with_debian_revision", "vaduserver", "2.0.1.0-1", ""},
        TCheckCase{"with_epoch_and_revision", "vaduserver", "1:2.0.1.0-2", ""},
        TCheckCase{
            "another_program", "firebird3.0-server", "2.0.1.0",
            "O pacote baixado não é do Servidor Local: é \"firebird3.0-server\", e não \"vaduserver\"."},
        TCheckCase{
            "older_version", "vaduserver", "2.0.0.9",
            "O pacote baixado é da versão 2.0.0.9, e não da versão 2.0.1.0 anunciada pelo sistema web."},
        TCheckCase{
            "longer_version", "vaduserver", "2.0.1.0.1",
            "O pacote baixado é da versão 2.0.1.0.1, e não da versão 2.0.1.0 anunciada pelo sistema web."},
        TCheckCase{
            "shorter_version", "vaduserver", "2.0.1",
            "O pacote baixado é da versão 2.0.1, e não da versão 2.0.1.0 anunciada pelo sistema web."}),
    TCaseName());

// ---- what the installation ended with -------------------------------------

struct TFailureCase
{
  const char* Name;
  // Holds whether the command started, its exit code and its output, as read back in
  // PkexecLauncherTest.
  TPrivilegedResult Result;
  const char* Failure;
};

void PrintTo(const TFailureCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class InstallFailureTest : public testing::TestWithParam<TFailureCase>
{
};

TEST_P(InstallFailureTest, SaysWhyForTheUser)
{
  EXPECT_EQ(PackageInstallFailure(GetParam().Result), QString::fromUtf8(GetParam().Failure));
}

// Code 0 gives no failure. A result that did not start means pkexec is missing, 126 means the
// dialog was dismissed and 127 means the user was denied. For code 100, the message adds only the
// last "E:" line of the output. For code 2, the helper's own text is shown without its "E: "
// prefix and final newline. Code -1 with no output gives just the code.
INSTANTIATE_TEST_SUITE_P(
    Results, InstallFailureTest,
    testing::Values(
        TFailureCase{"installed", {true, 0, QStringLiteral("Setting up vaduserver (2.0.1.0) ...\n")}, ""},
        TFailureCase{"no_pkexec",
                     {false, -1, QString()},
                     "A autorização do administrador (pkexec) não está disponível neste computador."},
        TFailureCase{
            "dialog_dismissed", {true, 126, QString()}, "A autorização do administrador foi cancelada."},
        TFailureCase{"not_authorised",
                     {true, 127, QStringLiteral("Error executing command as another user")},
                     "A autorização do administrador foi negada."},
        TFailureCase{
            "apt_error",
            {true, 100,
             QStringLiteral("Reading package lists...\nE: Unmet dependencies.\nE: Unable to correct "
                            "problems, you have held broken packages.\n")},
            "O gerenciador de pacotes terminou com o código 100. E: Unable to correct problems, you have "
            "held broken packages."},
        TFailureCase{
            "refused_by_the_helper",
            {true, 2, QStringLiteral("E: a assinatura do pacote não confere com a chave do fornecedor.\n")},
            "A atualização foi recusada: a assinatura do pacote não confere com a chave do fornecedor."},
        TFailureCase{"killed", {true, -1, QString()}, "O gerenciador de pacotes terminou com o código -1."}),
    TCaseName());

TEST(PackageCommandTest, HandsTheFileAndTheVersionToTheUpdateHelper)
{
  EXPECT_EQ(UpdateHelperProgram(), QStringLiteral("/opt/vaduserver/bin/vaduserver-update"));
  // The file and the version are separate list items, so a path with a space in it stays one
  // argument.
  EXPECT_EQ(
      UpdateHelperArguments(QStringLiteral("/var/lib/vaduserver/Temp/a b.deb"), QStringLiteral("2.0.1.0")),
      (QStringList{QStringLiteral("/var/lib/vaduserver/Temp/a b.deb"), QStringLiteral("2.0.1.0")}));
}

// ---- the pkexec launcher ----------------------------------------------------

// A stand-in pkexec: it writes its arguments, one a line, and ends with the
// code the test asks for.
class PkexecLauncherTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // PATH is saved so that TearDown can restore it after APkexecFoundThroughPathIsNeverRun
    // changes it. The launcher is reset with an empty pointer so no recorder from another fixture
    // is left behind.
    FOldPath = qgetenv("PATH");
    SetPrivilegedLauncher({});
  }
  void TearDown() override { qputenv("PATH", FOldPath); }

  // Writes a shell script named pkexec that prints each argument on its own line into
  // ArgumentsFile, writes one line to standard output and exits with pExitCode. It gets the owner
  // execute permission so that it can be run, and its path is returned.
  QString InstallPkexec(int pExitCode)
  {
    QFile lScript(FBin.filePath(QStringLiteral("pkexec")));
    lScript.open(QIODevice::WriteOnly);
    lScript.write(
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >\"%1\"\necho 'saida do pkexec'\nexit %2\n")
            .arg(ArgumentsFile())
            .arg(pExitCode)
            .toUtf8());
    lScript.close();
    lScript.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return lScript.fileName();
  }
  QString ArgumentsFile() const { return FBin.filePath(QStringLiteral("argumentos")); }

  QTemporaryDir FBin;
  QByteArray FOldPath;
};

TEST_F(PkexecLauncherTest, RunsTheProgramThroughPkexecAndReportsHowItEnded)
{
  // The script's ">" overwrites the arguments file on each run, so each check reads only that
  // run's arguments.
  for (const int lExitCode : {0, 126, 100})
  {
    const TPrivilegedResult lResult =
        NewPkexecLauncher(InstallPkexec(lExitCode))
            ->Run(UpdateHelperProgram(), {QStringLiteral("/tmp/a b/pacote.deb"), QStringLiteral("2.0.1.0")});
    EXPECT_TRUE(lResult.Started);
    EXPECT_EQ(lResult.ExitCode, lExitCode);
    EXPECT_EQ(lResult.Output, QStringLiteral("saida do pkexec\n"));
    QFile lArguments(ArgumentsFile());
    ASSERT_TRUE(lArguments.open(QIODevice::ReadOnly));
    // The helper program's path comes first, then each argument on its own line, with "/tmp/a
    // b/pacote.deb" kept whole.
    EXPECT_EQ(lArguments.readAll(),
              QByteArray("/opt/vaduserver/bin/vaduserver-update\n/tmp/a b/pacote.deb\n2.0.1.0\n"));
  }
}

TEST_F(PkexecLauncherTest, WithoutPkexecNothingIsStarted)
{
  // Nothing is installed at this path yet, so there is no program to start.
  const TPrivilegedResult lResult =
      NewPkexecLauncher(FBin.filePath(QStringLiteral("pkexec")))->Run(UpdateHelperProgram(), {});
  EXPECT_FALSE(lResult.Started);
  EXPECT_FALSE(PackageInstallFailure(lResult).isEmpty());
}

TEST_F(PkexecLauncherTest, APkexecFoundThroughPathIsNeverRun)
{
  // Whoever sets the program's PATH would otherwise choose what runs in
  // pkexec's place.
  InstallPkexec(0);
  qputenv("PATH", FBin.path().toUtf8());
  PrivilegedLauncher().Run(UpdateHelperProgram(),
                           {QStringLiteral("/tmp/pacote.deb"), QStringLiteral("2.0.1.0")});
  EXPECT_FALSE(QFile::exists(ArgumentsFile()));
}

// ---- "Instalar" with a package ----------------------------------------------

// Records the command instead of asking for a password, and what the package
// file held while the command ran.
class TRecordingPrivilegedLauncher final : public IPrivilegedLauncher
{
public:
  explicit TRecordingPrivilegedLauncher(TPrivilegedResult pResult) : FResult(std::move(pResult)) {}

  // Reads the first argument as a file while the command "runs", which is before the window
  // deletes the download. This lets the test compare it with the published package. Each call is
  // counted and returns the fixed result.
  TPrivilegedResult Run(const QString& pProgram, const QStringList& pArguments) override
  {
    Program = pProgram;
    Arguments = pArguments;
    QFile lFile(pArguments.value(0));
    if (lFile.open(QIODevice::ReadOnly))
      PackageBytes = lFile.readAll();
    ++Runs;
    return FResult;
  }

  // Number of Run calls; the window tests expect 0 or 1.
  int Runs = 0;
  QString Program;
  QStringList Arguments;
  QByteArray PackageBytes;

private:
  TPrivilegedResult FResult;
};

class PackageWindowTest : public TUpdateFixture
{
protected:
  void SetUp() override
  {
    TUpdateFixture::SetUp();
    // If the base fixture already failed, no launcher is set up.
    if (HasFatalFailure())
      return;
    // By default the command started and ended with code 0, which counts as a successful
    // installation.
    FPrivileged = std::make_shared<TRecordingPrivilegedLauncher>(TPrivilegedResult{true, 0, QString()});
    SetPrivilegedLauncher(FPrivileged);
  }
  void TearDown() override
  {
    // Resetting the launcher keeps the recorder from reaching any later test.
    SetPrivilegedLauncher({});
    TUpdateFixture::TearDown();
  }

  // Replaces the recorder and FPrivileged together, so the assertions read the launcher the window
  // actually used.
  void UseResult(const TPrivilegedResult& pResult)
  {
    FPrivileged = std::make_shared<TRecordingPrivilegedLauncher>(pResult);
    SetPrivilegedLauncher(FPrivileged);
  }

  std::shared_ptr<TRecordingPrivilegedLauncher> FPrivileged;
};

TEST_F(PackageWindowTest, TheAnnouncedPackageIsInstalledAndTheProgramEnds)
{
  const QByteArray lPackage = DebianPackage(CPackageName, NewerVersion());
  PublishInstaller(lPackage);
  PublishVersion(NewerVersion(), InstallerUrl());
  // The application's loop must end once the package is installed.
  EXPECT_TRUE(DownloadAndInstallInApplicationLoop());
  // The install ran exactly once: the helper got the downloaded file and the announced version,
  // and the bytes it saw match the published package.
  ASSERT_EQ(FPrivileged->Runs, 1);
  EXPECT_EQ(FPrivileged->Program, QStringLiteral("/opt/vaduserver/bin/vaduserver-update"));
  EXPECT_EQ(FPrivileged->Arguments, (QStringList{InstallerFile(), NewerVersion()}));
  EXPECT_TRUE(FPrivileged->PackageBytes == lPackage);
  // After a successful install, the download is deleted and no other program is launched. The user
  // gets one information message and nothing is logged.
  EXPECT_FALSE(QFile::exists(InstallerFile()));
  EXPECT_TRUE(FLauncher->Started.isEmpty());
  ASSERT_EQ(FAppender->Entries().size(), 1);
  EXPECT_EQ(
      FAppender->Entries()[0].Text,
      QStringLiteral("A nova versão foi instalada. O sistema será fechado; abra-o novamente para usar a "
                     "nova versão."));
  EXPECT_EQ(FAppender->Entries()[0].Severity, TSeverity::svInfo);
  EXPECT_TRUE(LogMessages().isEmpty());
}

struct TRefusedCase
{
  const char* Name;
  const char* Package;
  // When false, the package is built at the current version while the newer one is announced, so
  // the version check refuses it.
  bool AnnouncedVersion;
  TPrivilegedResult Result;
  // False when the package is refused before the launcher is called.
  bool Runs;           // the package manager was asked
  bool KeepsInstaller; // the download stays for another try
  const char* Failure;
};

void PrintTo(const TRefusedCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class RefusedInstallTest : public PackageWindowTest, public testing::WithParamInterface<TRefusedCase>
{
};

TEST_P(RefusedInstallTest, IsShownAndLoggedAndTheProgramGoesOn)
{
  const QString lVersion = GetParam().AnnouncedVersion ? NewerVersion() : CurrentVersion();
  PublishInstaller(DebianPackage(QString::fromUtf8(GetParam().Package), lVersion));
  PublishVersion(NewerVersion(), InstallerUrl());
  UseResult(GetParam().Result);
  bool lOpen = false;
  bool lInstallEnabled = false;
  bool lIdle = false;
  // Clicks download and then install inside the check, and records the window's state right after
  // the install attempt.
  ASSERT_TRUE(RunCheck([&](TWindow& pWindow) {
    pWindow.BtnDownload->click();
    pWindow.BtnInstall->click();
    lOpen = pWindow.View.isVisible();
    lInstallEnabled = pWindow.BtnInstall->isEnabled();
    lIdle = pWindow.IsIdle();
  }));
  EXPECT_TRUE(lOpen);
  EXPECT_EQ(FPrivileged->Runs, GetParam().Runs ? 1 : 0);
  // If the download is kept, the install button stays enabled and the window is not idle.
  // Otherwise the file is gone, the button is disabled and the window is idle.
  EXPECT_EQ(QFile::exists(InstallerFile()), GetParam().KeepsInstaller);
  EXPECT_EQ(lInstallEnabled, GetParam().KeepsInstaller);
  EXPECT_EQ(lIdle, !GetParam().KeepsInstaller);
  EXPECT_TRUE(FLauncher->Started.isEmpty());
  QString lFailure = QString::fromUtf8(GetParam().Failure);
  if (lFailure.contains(u'%'))
    lFailure = lFailure.arg(NewerVersion(), CurrentVersion());
  ASSERT_EQ(FAppender->Entries().size(), 1);
  EXPECT_EQ(FAppender->Entries()[0].Text,
            QStringLiteral("Não foi possível instalar a atualização: ") + lFailure);
  EXPECT_EQ(FAppender->Entries()[0].Severity, TSeverity::svError);
  EXPECT_EQ(LogMessages(), QStringList{CLogInstall + lFailure});
}

// A dismissed dialog, a missing pkexec and a package-manager error keep the download for another
// try. A refusal by the update helper (code 2) discards it. The two checks made before installing
// discard it without ever calling the launcher.
INSTANTIATE_TEST_SUITE_P(
    Failures, RefusedInstallTest,
    testing::Values(
        TRefusedCase{"password_dialog_dismissed",
                     "vaduserver",
                     true,
                     {true, 126, QString()},
                     true,
                     true,
                     "A autorização do administrador foi cancelada."},
        TRefusedCase{"no_pkexec",
                     "vaduserver",
                     true,
                     {false, -1, QString()},
                     true,
                     true,
                     "A autorização do administrador (pkexec) não está disponível neste computador."},
        TRefusedCase{"package_manager_failed",
                     "vaduserver",
                     true,
                     {true, 100, QStringLiteral("E: Unmet dependencies.\n")},
                     true,
                     true,
                     "O gerenciador de pacotes terminou com o código 100. E: Unmet dependencies."},
        TRefusedCase{"refused_by_the_update_helper",
                     "vaduserver",
                     true,
                     {true, 2, QStringLiteral("E: o pacote não está assinado pelo fornecedor.\n")},
                     true,
                     false,
                     "A atualização foi recusada: o pacote não está assinado pelo fornecedor."},
        TRefusedCase{"not_the_announced_version",
                     "vaduserver",
                     false,
                     {true, 0, QString()},
                     false,
                     false,
                     "O pacote baixado é da versão %2, e não da versão %1 anunciada pelo sistema web."},
        TRefusedCase{
            "another_program",
            "outro-programa",
            true,
            {true, 0, QString()},
            false,
            false,
            "O pacote baixado não é do Servidor Local: é \"outro-programa\", e não \"vaduserver\"."}),
    TCaseName());
} // namespace
