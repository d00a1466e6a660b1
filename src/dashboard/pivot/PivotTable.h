#pragma once

#include "dashboard/DashboardDataSet.h"
#include "dashboard/DashboardFilter.h"
#include "dashboard/pivot/PivotLayout.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <vector>

// The value a row of the data set has for a grouping field, after the field's
// date grouping: text as it is, whole numbers and money (cents) as qint64,
// date and time truncated to the group as QDateTime. Null stays null.
QVariant PivotGroupValue(TFieldKind pKind, TPivotDateGroup pGroup, const QVariant& pValue);

// The key of a group value in filters and collapsed paths: stable across
// runs and locales. A null value and an empty text share the key "".
QString PivotValueKey(TFieldKind pKind, const QVariant& pGroupValue);

// How a group value reads in the headers: money with the money mask, a date
// grouped by year "2026", by month "12/2026", by day "24/12/2026", by hour
// "24/12/2026 20:00".
QString PivotValueText(TFieldKind pKind, TPivotDateGroup pGroup, const QVariant& pGroupValue);

// The path of a group: the keys of its value and of its parents', outermost
// first, joined by a separator that no key holds.
QString PivotGroupPath(const QStringList& pKeys);

// A text and date-and-time field can only be counted (or, for date and time,
// give its first and last value); every other pairing stays as chosen.
TPivotSummary EffectiveSummary(TFieldKind pKind, TPivotSummary pSummary);

// The caption of a data field in the headers: its label for a sum, otherwise
// e.g. "Média de R$ Valor".
QString PivotDataCaption(const TDashboardField& pField, TPivotSummary pSummary);

// A pivot table computed from the rows of one data set under one layout. Rows
// left out by the value filter of any field, whatever its area, do not count
// anywhere. Totals of every group of rows against every group of
// columns are kept, so collapsing a group needs no recomputation. Fields of
// the layout that the data set lacks are ignored. Holds no reference to the
// data set after construction. GUI thread or any single thread.
class TPivotTable
{
public:
  enum class TItemKind
  {
    ikValue,     // a group value; a collapsed group shows its totals here
    ikTotal,     // the subtotal row or column after an expanded group
    ikGrandTotal // "Total Geral"
  };

  // One row or column as it is shown.
  struct TItem
  {
    int Node;
    TItemKind Kind;
  };

  // One group of rows or columns: level 0 is the outermost field, the root
  // (level -1) is the grand total.
  struct TNode
  {
    int Parent = -1;
    int Level = -1;
    QVariant Value;
    QString Key;
    std::vector<int> Children;
  };

  struct TAxis
  {
    std::vector<int> Fields;             // columns of the data set, outermost first
    std::vector<TPivotDateGroup> Groups; // date grouping of each level
    std::vector<TNode> Nodes;            // node 0 is the root
  };

  // Only the rows that pRowFilter lets through (the filter of the page the
  // data set feeds) are counted.
  TPivotTable(const TDashboardDataSet& pDataSet, const TPivotLayout& pLayout,
              const TDashboardFilter& pRowFilter = TDashboardFilter());

  const TPivotLayout& Layout() const { return FLayout; }
  const TDashboardFields& Fields() const { return FFields; }
  const TAxis& Rows() const { return FRows; }
  const TAxis& Columns() const { return FColumns; }
  // Columns of the data set of the data fields, in the order of the data area.
  const std::vector<int>& DataFields() const { return FData; }
  int DataCount() const { return static_cast<int>(FData.size()); }
  int SourceRowCount() const { return FSourceRows; }

  // The summary of data field pData (index into DataFields) over the rows of
  // both groups: null when no row falls there. Money as reais (double), sums,
  // minima and maxima of whole numbers as qint64, counts as qint64, averages
  // as double, minima and maxima of date and time as QDateTime.
  QVariant Value(int pRowNode, int pColumnNode, int pData) const;
  QString ValueText(int pData, const QVariant& pValue) const;

  // The rows or columns as shown: depth first in the sort order of each field,
  // an expanded group followed by its subtotal, the grand total last.
  // pExpandAll shows every group expanded, as the exports do.
  std::vector<TItem> RowItems(bool pExpandAll = false) const;
  std::vector<TItem> ColumnItems(bool pExpandAll = false) const;

  QString NodeText(const TAxis& pAxis, int pNode) const;
  QString NodePath(const TAxis& pAxis, int pNode) const;
  bool IsCollapsed(const TAxis& pAxis, int pNode) const;

  // Distinct values of a field in the data set (after its date grouping) as
  // the filter lists them: key, text; sorted by value. Includes values its
  // filter leaves out.
  static std::vector<std::pair<QString, QString>> FieldValues(const TDashboardDataSet& pDataSet,
                                                              const QString& pField, TPivotDateGroup pGroup);

private:
  // The count, sum, minimum and maximum of the values of one data field in
  // one cell (date and time as wall-clock milliseconds).
  struct TAccumulator
  {
    qint64 Count = 0;
    qint64 Sum = 0;
    qint64 Min = 0;
    qint64 Max = 0;

    void Add(qint64 pNumber)
    {
      Min = Count == 0 ? pNumber : std::min(Min, pNumber);
      Max = Count == 0 ? pNumber : std::max(Max, pNumber);
      ++Count;
      Sum += pNumber;
    }

    void Merge(const TAccumulator& pOther)
    {
      if (pOther.Count == 0)
        return;
      Min = Count == 0 ? pOther.Min : std::min(Min, pOther.Min);
      Max = Count == 0 ? pOther.Max : std::max(Max, pOther.Max);
      Count += pOther.Count;
      Sum += pOther.Sum;
    }
  };

  void BuildAxis(TAxis& pAxis, const QStringList& pFields);
  void Aggregate(const TDashboardDataSet& pDataSet, const TDashboardFilter& pRowFilter);
  // The first accumulator of a cell, added (empty) when the cell is new.
  qsizetype CellOffset(int pRowNode, int pColumnNode);
  void Accumulate(const TDashboardDataSet& pDataSet, int pRow, qsizetype pCell);
  void AddTotals();
  void Sort(TAxis& pAxis, bool pRowAxis);
  std::vector<TItem> Items(const TAxis& pAxis, bool pExpandAll) const;
  const TAccumulator* Cell(int pRowNode, int pColumnNode) const;

  TPivotLayout FLayout;
  TDashboardFields FFields;
  TAxis FRows;
  TAxis FColumns;
  std::vector<int> FData;
  std::vector<TPivotSummary> FSummaries;
  int FSourceRows = 0;
  // Cell (row node, column node) -> first of DataCount() accumulators.
  QHash<quint64, qsizetype> FCells;
  std::vector<TAccumulator> FAccumulators;
};
