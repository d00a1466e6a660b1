#pragma once

#include "dashboard/DashboardDataSet.h"
#include "dashboard/DashboardPageView.h"
#include "dashboard/pivot/PivotGrid.h"
#include "dashboard/pivot/PivotLayout.h"
#include "dashboard/pivot/PivotTable.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QMenu;
class QTableView;
class TPivotFieldArea;
class TPivotGridModel;

// A pivot table ("OLAP") of one dashboard query: the strips of the filter,
// column, row and data areas above the grid, fields dragged between them (or
// moved through a header's menu, which also sets the summary, the date
// grouping, the sorting and the value filter), groups opened and closed with
// a click on their header. "Customizar" shows the field list with the hidden
// fields. Recomputed whenever the query's rows or the layout change. Exports
// and prints what it shows with every group expanded; layout files are INI
// text. Failures of files raise.
class TServerPivotView : public QWidget, public IDashboardPageView
{
  Q_OBJECT

public:
  struct TOptions
  {
    QStringList Fields; // the fields offered, in order; they start in the filter area
    TLayoutFileInfo LayoutFile;
    QString ReportTitle = QStringLiteral("Cubo");
  };

  TServerPivotView(TDashboardDataSet* pDataSet, TOptions pOptions, QWidget* pParent = nullptr);
  ~TServerPivotView() override;

  const TPivotLayout& CurrentLayout() const { return FLayout; }
  // The filter of the page's list: only the rows it lets through count.
  void SetRowFilter(const TDashboardFilter& pFilter);
  const TDashboardFilter& RowFilter() const { return FRowFilter; }
  void ApplyLayout(const TPivotLayout& pLayout);

  // What the user does with a field header.
  void MoveField(const QString& pField, TPivotArea pArea, int pIndex = -1);
  void SetSummary(const QString& pField, TPivotSummary pSummary);
  void SetDateGroup(const QString& pField, TPivotDateGroup pGroup);
  void SetSortOrder(const QString& pField, Qt::SortOrder pOrder);
  void SetSortByData(const QString& pField, const QString& pDataField);
  void SetExcluded(const QString& pField, const QSet<QString>& pKeys);
  // Opens the value filter of a field (modal).
  void ShowFilter(const QString& pField);
  // Opens or closes the group whose header is at this cell of the grid.
  void ToggleGroupAt(int pRow, int pColumn);

  const TPivotTable& Table() const { return *FTable; }
  const TPivotGrid& Grid() const { return *FGrid; }
  QTableView& GridView() { return *FGridView; }
  TPivotFieldArea& AreaList(TPivotArea pArea);
  QDialog* FieldList() { return FFieldList; }
  TDashboardSheet Sheet() const;

  QWidget* Widget() override { return this; }
  TLayoutFileInfo LayoutFile() const override { return FOptions.LayoutFile; }
  void SaveLayout(const QString& pFileName) override;
  void LoadLayout(const QString& pFileName) override;
  void ToggleCustomization() override;
  void Export(TExportFormat pFormat, const QString& pFileName) override;
  void PrintPreview() override;

private:
  void Rebuild();
  void FitColumns();
  void SyncAreas();
  // A field's menu: where to move it, and what its area offers (summary,
  // date grouping, sort order), and its filter.
  void ShowFieldMenu(const QString& pField, const QPoint& pGlobalPos);
  QAction* AddCheckItem(QMenu& pMenu, const QString& pText, bool pChecked,
                        const std::function<void()>& pHandler);
  void AddMoveMenu(QMenu& pMenu, const QString& pField, TPivotArea pArea);
  void AddSummaryItems(QMenu& pMenu, const TDashboardField& pField);
  void AddDateGroupMenu(QMenu& pMenu, const QString& pField);
  void AddSortItems(QMenu& pMenu, const QString& pField);
  void AddFilterItems(QMenu& pMenu, const QString& pField);
  QString Caption(const QString& pField) const;
  const TDashboardField* Field(const QString& pName) const;

  TDashboardDataSet* FDataSet;
  TOptions FOptions;
  TPivotLayout FLayout;
  TDashboardFilter FRowFilter;
  std::unique_ptr<TPivotTable> FTable;
  std::shared_ptr<const TPivotGrid> FGrid;
  TPivotGridModel* FModel;
  QTableView* FGridView;
  std::array<TPivotFieldArea*, 5> FAreas{};
  QDialog* FFieldList = nullptr;
};
