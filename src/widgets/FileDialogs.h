#pragma once

#include <QString>

#include <functional>

// The file choosers of the dashboard and its reports: they start in a folder of the program
// folder (created, one level, when missing) and take filters in the notation
// "Listagem (*.lst)|*.lst" (pairs of description and pattern separated by
// vertical bars). Tests script the answers through SetFileChooser.
struct TFileChooserRequest
{
  enum class TKind
  {
    fkSave,
    fkOpen
  };
  TKind Kind = TKind::fkSave;
  QString Title;
  QString StartFolder;   // full path ending with '/', or empty for the dialog's default
  QString ProposedName;  // save only
  QString DefaultSuffix; // added when the user types no extension
  QString Filter;        // as given, "Description|*.ext|..."
};

using TDashboardFileChooser = std::function<QString(const TFileChooserRequest& pRequest)>;

// An empty function restores the system's dialogs.
void SetFileChooser(TDashboardFileChooser pChooser);

// Shows the chooser; the chosen full path, or an empty text when cancelled.
// The save dialog asks before overwriting an existing file.
QString ChooseFile(const TFileChooserRequest& pRequest);

QString SaveFileDialog(const QString& pFolder, const QString& pProposedName, const QString& pDefaultExtension,
                       const QString& pFilter);
QString OpenFileDialog(const QString& pFolder, const QString& pDefaultExtension, const QString& pFilter);

// "Listagem (*.lst)|*.lst" as a Qt name filter list: "Listagem (*.lst)".
QString QtNameFilters(const QString& pFilter);

// Where exports and reports are offered: the user's documents folder, or the
// home folder where there is none.
QString DocumentsFolder();
// A file name made of pParts joined by " - ", without the characters a file
// name cannot hold: "Fechamento - Festa de São João - 13-12-2026".
QString ProposedFileName(const QStringList& pParts);
