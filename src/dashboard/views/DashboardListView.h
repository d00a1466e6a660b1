#pragma once

#include "dashboard/DashboardGroupingModel.h"
#include "dashboard/DashboardListLayout.h"
#include "dashboard/DashboardPageView.h"
#include "widgets/RecordNavigator.h"

#include <QDateTime>
#include <QWidget>

class QDialog;
class QLabel;
class QListWidget;
class QMenu;
class TGroupByBox;
class TListTree;
class TSummaryFooter;

// A list view of one dashboard query: the group-by box, the rows (read-only,
// whole rows, row indicator, groups with their summaries), the footer with
// the summaries, the filter line and the navigator. Columns can be moved,
// resized, hidden (header menu, column chooser) and sorted (header click).
// With a detail set, every row opens onto a compact list of its detail rows
// (the equipment grid with its cash sessions). Layout files are INI text.
class TDashboardListView : public QWidget, public IDashboardPageView
{
  Q_OBJECT

public:
  struct TOptions
  {
    TDashboardListLayout Layout;
    TLayoutFileInfo LayoutFile;
    QString ReportTitle = QStringLiteral("Listagem");
    bool Compact = false; // a detail list: no group-by box, navigator or filter line
  };

  TDashboardListView(TDashboardDataSet* pDataSet, TOptions pOptions, QWidget* pParent = nullptr);

  // Makes every row open onto the rows of pDetail whose pLinkField equals the
  // row's pMasterKey, shown with pDetailLayout.
  void SetDetail(TDashboardDataSet* pDetail, const TDashboardListLayout& pDetailLayout,
                 const QString& pMasterKey, const QString& pLinkField);

  TDashboardGroupingModel& Model() { return *FModel; }
  TListTree& Tree() { return *FTree; }
  TSummaryFooter& Footer() { return *FFooter; }
  TGroupByBox* GroupBox() { return FGroupBox; }
  TRecordNavigator* Navigator() { return FNavigator; }
  QDialog* ColumnChooser() { return FColumnChooser; }
  // The compact list of a row's detail rows once it was opened, or nullptr.
  TDashboardListView* DetailView(int pPosition) const;

  // The layout as the view shows it now, and a new one to show.
  TDashboardListLayout CurrentLayout() const;
  void ApplyLayout(const TDashboardListLayout& pLayout);
  TDashboardListLayout CurrentDetailLayout() const;

  void GroupBy(const QString& pColumn);
  void Ungroup(int pLevel);
  void ToggleGroupOrder(int pLevel);
  void SortBy(const QString& pColumn);
  void SetColumnVisible(const QString& pColumn, bool pVisible);
  void SetFilter(const TDashboardFilter& pFilter);
  // Widths that show the caption, the first rows and the summaries of a column
  // whole. The visible columns are fitted whenever the rows change, until the
  // user sizes a column or loads a layout.
  void FitColumn(int pSection);
  void FitColumns();
  // Opens the filter editor on this list's filter (modal).
  void ShowFilterEditor();
  // Opens the detail list under the data row at position pPosition.
  void OpenDetail(int pPosition);

  // The current data row's position in the model's order, -1 when none.
  int CurrentPosition() const;
  void MoveTo(int pPosition);

  // The header's context menu for the column pSection (-1: no column);
  // the caller owns it.
  QMenu* NewHeaderMenu(int pSection);

  // The period the rows were searched for, named in the printed heading.
  void SetPeriod(const QDateTime& pInicial, const QDateTime& pFinal);
  TDashboardSheet Sheet() const;

  QWidget* Widget() override { return this; }
  TLayoutFileInfo LayoutFile() const override { return FOptions.LayoutFile; }
  void SaveLayout(const QString& pFileName) override;
  void LoadLayout(const QString& pFileName) override;
  void ToggleCustomization() override;
  void Export(TExportFormat pFormat, const QString& pFileName) override;
  void PrintPreview() override;

Q_SIGNALS:
  void ContextMenuRequested(const QPoint& pGlobalPos);
  // The filter changed (editor, layout file, clear button): the page's pivot
  // table and chart follow it.
  void FilterChanged(const TDashboardFilter& pFilter);

private:
  void BuildNavigator();
  void BuildColumnChooser();
  void SyncHeader(const TDashboardListLayout& pLayout);
  void AfterRebuild();
  void ShowHeaderMenu(const QPoint& pAt);
  int ContentWidth(int pSection) const;
  void UpdateRecordInfo();
  int FieldSection(const QString& pColumn) const;
  int FirstVisibleSection() const;
  void FitDetailHeight(TDashboardListView& pDetail) const;

  TDashboardDataSet* FDataSet;
  TOptions FOptions;
  TDashboardGroupingModel* FModel;
  TListTree* FTree;
  TGroupByBox* FGroupBox = nullptr;
  TSummaryFooter* FFooter;
  TRecordNavigator* FNavigator = nullptr;
  QLabel* FFilterLine = nullptr;
  QWidget* FFilterBar = nullptr;
  QDialog* FColumnChooser = nullptr;
  QListWidget* FColumnList = nullptr;
  bool FFitWidths = true;
  bool FResizing = false; // the view itself sizes columns

  TDashboardDataSet* FDetail = nullptr;
  TDashboardListLayout FDetailLayout;
  QString FMasterKey;
  QString FLinkField;
  QDateTime FInicial;
  QDateTime FFinal;
};
