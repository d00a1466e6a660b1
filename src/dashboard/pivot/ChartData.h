#pragma once

#include "dashboard/DashboardDataSet.h"
#include "dashboard/DashboardFilter.h"
#include "dashboard/export/DashboardSheet.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <vector>

enum class TChartDiagram
{
  cdPie,
  cdBar,
  cdStackedBar,
  cdLine,
  cdArea
};

// How a chart looks: its diagram, the series it offers in order and which of
// them are hidden, the data groups it offers in order and which are shown
// (outermost first), and the values each data group's filter leaves out (by
// PivotValueKey). Layout files are INI text.
struct TChartLayout
{
  TChartDiagram Diagram = TChartDiagram::cdPie;
  QStringList Series;
  QSet<QString> HiddenSeries;
  QStringList DataGroups;
  QStringList ShownGroups;
  QHash<QString, QSet<QString>> Excluded;

  bool operator==(const TChartLayout&) const = default;

  QStringList VisibleSeries() const;

  // Reading keeps only series and groups the chart offers (those of pOffered)
  // and that pFields has; raises EDashboardLayoutException when the settings
  // cannot be read.
  void Save(QSettings& pSettings, const QString& pGroup) const;
  void Load(QSettings& pSettings, const QString& pGroup, const TChartLayout& pOffered,
            const TDashboardFields& pFields);
};

// The charts the dashboard starts with: ticket sales by ticket kind with the
// value, tickets read and tickets sold; chip sales by equipment with the value
// and the number of chips. The other fields of each list wait as hidden data
// groups.
TChartLayout IngressosChartLayout();
TChartLayout FichasChartLayout();

// One chart layout per file, under the group "Grafico". Loading a file
// without one raises EDashboardLayoutException and changes nothing.
void SaveChartLayoutFile(const QString& pFileName, const TChartLayout& pLayout);
TChartLayout LoadChartLayoutFile(const QString& pFileName, const TChartLayout& pOffered,
                                 const TDashboardFields& pFields);

QString ChartDiagramName(TChartDiagram pDiagram);
TChartDiagram ChartDiagramFromName(const QString& pName, bool* pOk = nullptr);
QString ChartDiagramCaption(TChartDiagram pDiagram); // as the diagram selector shows it

// What a chart draws: one category per combination of the shown data
// groups' values (sorted by value, outermost first) and, for each visible
// series, the sum of its field over the rows of each category. Money in
// reais. With no data group shown there is one category, "Total Geral".
struct TChartData
{
  struct TSeries
  {
    QString Field;
    QString Caption;
    TFieldKind Kind = TFieldKind::fkInteger;
    std::vector<double> Values; // one per category
  };

  QStringList GroupCaptions;           // captions of the shown data groups
  std::vector<QStringList> Categories; // per category, the text of each shown group
  std::vector<TSeries> Series;

  // A category's label: its group texts joined by " - ".
  QString CategoryLabel(int pCategory) const;
};

// Only the rows that pRowFilter lets through count.
TChartData ComputeChartData(const TDashboardDataSet& pDataSet, const TChartLayout& pLayout,
                            const TDashboardFilter& pRowFilter = TDashboardFilter());

// How a chart writes a value of a series of kind pKind: money as the money
// columns do ("R$ 30.000,00" in pt_BR), anything else as a whole number with
// thousands separators ("30.000").
QString ChartValueText(TFieldKind pKind, double pValue, const QLocale& pLocale);
// A pie slice's label: the category over the value and its share of the
// pie's pTotal ("Caixa 1<br>R$ 19,00 (31,7%)", rich text as the chart draws it).
QString ChartSliceLabel(const QString& pCategory, TFieldKind pKind, double pValue, double pTotal,
                        const QLocale& pLocale);
// The label format of a value axis of series of kind pKind, in the notation
// of the chart's axes ("R$ %.2f"); the chart writes the number in its locale.
QString ChartAxisLabelFormat(TFieldKind pKind);

// The chart's data table for the exports: one column per shown data group
// and one per series, one line per category.
TDashboardSheet ChartSheet(const TChartData& pData, const QString& pTitle);
