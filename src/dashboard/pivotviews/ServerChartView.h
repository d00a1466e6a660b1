#pragma once

#include "dashboard/DashboardDataSet.h"
#include "dashboard/DashboardPageView.h"
#include "dashboard/pivot/ChartData.h"

#include <QImage>
#include <QWidget>

class QAbstractSeries;
class QBarCategoryAxis;
class QChart;
class QChartView;
class QComboBox;
class QDialog;
class QListWidget;
class QPushButton;
class QValueAxis;

// A chart ("Gráfico") of one dashboard query: the shown data groups give the
// categories, each visible series is the sum of its field per category. The
// pie diagram is active at first; the legend has a single border; the tool box
// at the bottom holds the diagram selector and "Customizar", which opens the
// customization form (series and data groups shown or hidden and ordered, the
// values of a data group filtered). Redrawn whenever the query's rows or the
// layout change. Exports its picture (PDF, HTML) or its data table (Excel,
// XML, text); layout files are INI text. Failures of files raise.
class TServerChartView : public QWidget, public IDashboardPageView
{
  Q_OBJECT

public:
  struct TOptions
  {
    TChartLayout Layout; // the series and data groups offered, as the chart starts
    TLayoutFileInfo LayoutFile;
    QString ReportTitle = QStringLiteral("Gráfico");
  };

  TServerChartView(TDashboardDataSet* pDataSet, TOptions pOptions, QWidget* pParent = nullptr);

  const TChartLayout& CurrentLayout() const { return FLayout; }
  // The filter of the page's list: only the rows it lets through count.
  void SetRowFilter(const TDashboardFilter& pFilter);
  const TDashboardFilter& RowFilter() const { return FRowFilter; }
  void ApplyLayout(const TChartLayout& pLayout);
  void SetDiagram(TChartDiagram pDiagram);
  void SetSeriesVisible(const QString& pSeries, bool pVisible);
  void SetGroupShown(const QString& pGroup, bool pShown);
  void SetExcluded(const QString& pGroup, const QSet<QString>& pKeys);

  const TChartData& Data() const { return FData; }
  QChart& Chart() { return *FChart; }
  QChartView& ChartView() { return *FChartView; }
  QComboBox& DiagramSelector() { return *FDiagramSelector; }
  QDialog* CustomizationForm() { return FCustomization; }
  // The chart as it is drawn now (at least 800 x 500 pixels).
  QImage Picture();

  QWidget* Widget() override { return this; }
  TLayoutFileInfo LayoutFile() const override { return FOptions.LayoutFile; }
  void SaveLayout(const QString& pFileName) override;
  void LoadLayout(const QString& pFileName) override;
  void ToggleCustomization() override;
  void Export(TExportFormat pFormat, const QString& pFileName) override;
  void PrintPreview() override;

private:
  // The category axis and the value axes of money and of counts (nullptr
  // when no series of that kind is shown).
  struct TAxes
  {
    QBarCategoryAxis* Categories = nullptr;
    QValueAxis* Money = nullptr;
    QValueAxis* Counts = nullptr;

    QValueAxis* Of(TFieldKind pKind) const { return pKind == TFieldKind::fkMoney ? Money : Counts; }
  };

  void Rebuild();
  void DrawPies(const QStringList& pLabels);
  void FitPies();
  void DrawOnAxes(const QStringList& pLabels);
  void DrawBars(const TAxes& pAxes);
  void AddOnAxes(QAbstractSeries* pSeries, const TAxes& pAxes, TFieldKind pKind);
  void BuildCustomization();
  void SyncCustomization();
  void ReadCustomization();

  TDashboardDataSet* FDataSet;
  TOptions FOptions;
  TChartLayout FLayout;
  TDashboardFilter FRowFilter;
  TChartData FData;
  QChart* FChart;
  QChartView* FChartView;
  QComboBox* FDiagramSelector;
  QPushButton* FCustomize;
  QDialog* FCustomization = nullptr;
  QListWidget* FSeriesList = nullptr;
  QListWidget* FGroupList = nullptr;
  bool FSyncing = false;
};
