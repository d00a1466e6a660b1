#pragma once

#include "dashboard/export/DashboardExport.h"

#include <QString>

class QWidget;

// Where the layout files of a view live and how they are named.
struct TLayoutFileInfo
{
  QString Folder;    // under the program folder: "Listagem", "OLAP", "Gráfico"
  QString Name;      // proposed file name, e.g. "Ingresso_Listagem"
  QString Extension; // "lst", "olp", "grf"
  QString Filter;    // "Listagem (*.lst)|*.lst"
};

// A view on one (inner) page of the dashboard window: what the window's
// context menu and footer buttons act on. Lists, pivot tables and charts each
// implement it. Failures raise.
class IDashboardPageView
{
public:
  virtual ~IDashboardPageView() = default;

  virtual QWidget* Widget() = 0;
  virtual TLayoutFileInfo LayoutFile() const = 0;
  virtual void SaveLayout(const QString& pFileName) = 0;
  virtual void LoadLayout(const QString& pFileName) = 0;
  // Shows or hides the customization form (column chooser, field list, ...).
  virtual void ToggleCustomization() = 0;
  // Exports what the view shows, all rows and groups expanded.
  virtual void Export(TExportFormat pFormat, const QString& pFileName) = 0;
  // Makes the view's print link current and opens its print preview.
  virtual void PrintPreview() = 0;
};
