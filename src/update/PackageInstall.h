#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The update of an installed copy: the web system may offer a Debian package
// instead of an installer program. The package is checked against the version
// check's answer and handed to the update helper, which installs it as root
// with an administrator's authorisation once its signature holds.

// This program's package name.
extern const QString CPackageName;

// The control fields of a Debian package file that the update checks.
struct TDebianPackage
{
  QString Package;
  QString Version;
  QString Architecture;
};

// True when pPath is a Debian package: an ar archive whose first member is
// "debian-binary". Reads only the file's head.
bool IsDebianPackage(const QString& pPath);

// The control fields of the package pPath, read with dpkg-deb. Raises
// Exception with dpkg-deb's reason when the file is not a readable package.
TDebianPackage ReadDebianPackage(const QString& pPath);

// Raises Exception, with the reason for the user, unless pPackage is this
// program's package at pVersao, the version the web system announced (with
// or without a Debian revision, "2.0.1.0" or "2.0.1.0-1").
void CheckUpdatePackage(const TDebianPackage& pPackage, const QString& pVersao);

// What a program run with administrator rights ended with.
struct TPrivilegedResult
{
  bool Started = false; // false: the authorisation program could not be run
  int ExitCode = -1;
  QString Output; // its standard output and error, merged
};

// Runs one program as root after the desktop's graphical authorisation
// (pkexec, which asks for an administrator's password). Run returns when the
// program has ended; meanwhile pending window events are processed, so the
// window repaints. Tests replace it so no password is needed.
class IPrivilegedLauncher
{
public:
  virtual ~IPrivilegedLauncher() = default;
  virtual TPrivilegedResult Run(const QString& pProgram, const QStringList& pArguments) = 0;
};

// pkexec by its fixed path, never looked up in PATH.
extern const QString CPkexecPath;

IPrivilegedLauncher& PrivilegedLauncher();
// An empty pointer restores pkexec.
void SetPrivilegedLauncher(std::shared_ptr<IPrivilegedLauncher> pLauncher);
// The launcher through the pkexec at pPkexec.
std::shared_ptr<IPrivilegedLauncher> NewPkexecLauncher(const QString& pPkexec = CPkexecPath);

// The installed copy's update helper, which pkexec runs as root under its own
// polkit action: it copies the package file pPath into a folder of root's,
// installs it only when the vendor's key signed it and it is this program's
// package at pVersao, and exits 0 only when it installed.
QString UpdateHelperProgram();
QStringList UpdateHelperArguments(const QString& pPath, const QString& pVersao);

// True when the update helper refused the package (not the vendor's signed
// package of the version asked for): that file is of no use.
bool UpdateRefused(const TPrivilegedResult& pResult);

// Why an installation ended without success, for the user; empty when it
// succeeded.
QString PackageInstallFailure(const TPrivilegedResult& pResult);
