/*
 * Routes every file choice through one replaceable function. SaveFileDialog and OpenFileDialog
 * build a TFileChooserRequest whose start folder lies in the program folder, and ChooseFile hands
 * it to the function set by SetFileChooser or, while that is empty, to Qt's widget dialog.
 * QtNameFilters turns the bar-separated filter notation into Qt name filters for that dialog, and
 * ProposedFileName and DocumentsFolder supply names and places to offer.
 */
#include "widgets/FileDialogs.h"

#include "common/ProgramFolder.h"
#include "widgets/FileDialogLocale.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStandardPaths>

namespace
{
TDashboardFileChooser& Chooser()
{
  // Function-local static: one chooser for the whole program, empty until SetFileChooser fills it.
  static TDashboardFileChooser lChooser;
  return lChooser;
}

QString StartFolder(const QString& pFolder)
{
  // An empty pFolder gives the program path itself, with no slash added and nothing created;
  // otherwise only the last level is made, by mkdir.
  const QString lFolder = ProgramPath(pFolder) + (pFolder.isEmpty() ? QString() : QStringLiteral("/"));
  if (!pFolder.isEmpty() && !QDir(lFolder).exists())
    QDir().mkdir(lFolder);
  return lFolder;
}

QString SystemDialog(const TFileChooserRequest& pRequest)
{
  QFileDialog lDialog(QApplication::activeWindow(), pRequest.Title, pRequest.StartFolder);
  ListInProgramLocale(lDialog);
  const bool lSave = pRequest.Kind == TFileChooserRequest::TKind::fkSave;
  lDialog.setAcceptMode(lSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  lDialog.setFileMode(lSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  lDialog.setDefaultSuffix(pRequest.DefaultSuffix);
  // The filter is converted to Qt's ";;"-joined form and then split into the list setNameFilters
  // takes.
  lDialog.setNameFilters(QtNameFilters(pRequest.Filter).split(QStringLiteral(";;")));
  if (lSave && !pRequest.ProposedName.isEmpty())
    lDialog.selectFile(pRequest.ProposedName);
  if (lDialog.exec() != QDialog::Accepted || lDialog.selectedFiles().isEmpty())
    return QString();
  return lDialog.selectedFiles().constFirst();
}
} // namespace

void SetFileChooser(TDashboardFileChooser pChooser)
{
  Chooser() = std::move(pChooser);
}

QString ChooseFile(const TFileChooserRequest& pRequest)
{
  return Chooser() ? Chooser()(pRequest) : SystemDialog(pRequest);
}

QString QtNameFilters(const QString& pFilter)
{
  const QStringList lParts = pFilter.split(u'|');
  QStringList lFilters;
  // Parts are read in pairs; an odd trailing part has no pattern and is dropped. Example:
  // "Texto|*.txt;*.csv" gives "Texto (*.txt *.csv)", while a description that already holds "(" is
  // kept as written.
  for (qsizetype i = 0; i + 1 < lParts.size(); i += 2)
  {
    const QString lPattern = QString(lParts.at(i + 1)).replace(u';', u' ');
    const QString& lDescription = lParts.at(i);
    lFilters.append(lDescription.contains(u'(') ? lDescription
                                                : QStringLiteral("%1 (%2)").arg(lDescription, lPattern));
  }
  return lFilters.join(QStringLiteral(";;"));
}

QString SaveFileDialog(const QString& pFolder, const QString& pProposedName, const QString& pDefaultExtension,
                       const QString& pFilter)
{
  TFileChooserRequest lRequest;
  lRequest.Kind = TFileChooserRequest::TKind::fkSave;
  lRequest.StartFolder = StartFolder(pFolder);
  lRequest.ProposedName = pProposedName;
  lRequest.DefaultSuffix = pDefaultExtension;
  lRequest.Filter = pFilter;
  return ChooseFile(lRequest);
}

QString OpenFileDialog(const QString& pFolder, const QString& pDefaultExtension, const QString& pFilter)
{
  TFileChooserRequest lRequest;
  lRequest.Kind = TFileChooserRequest::TKind::fkOpen;
  lRequest.StartFolder = StartFolder(pFolder);
  lRequest.DefaultSuffix = pDefaultExtension;
  lRequest.Filter = pFilter;
  return ChooseFile(lRequest);
}

QString DocumentsFolder()
{
  const QString lDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // An empty or missing documents location falls back to the home folder; either way the result
  // ends with '/'.
  return (!lDocuments.isEmpty() && QDir(lDocuments).exists() ? lDocuments : QDir::homePath()) +
         QStringLiteral("/");
}

QString ProposedFileName(const QStringList& pParts)
{
  static const QRegularExpression lForbidden(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]+"));
  QStringList lParts;
  for (const QString& lPart : pParts)
  {
    // Each run of slashes, reserved or control characters becomes one '-', then whitespace is
    // trimmed and collapsed; parts left empty are skipped, so " a/b " and " " give "a-b".
    const QString lClean = QString(lPart).replace(lForbidden, QStringLiteral("-")).simplified();
    if (!lClean.isEmpty())
      lParts.append(lClean);
  }
  return lParts.join(QStringLiteral(" - "));
}
