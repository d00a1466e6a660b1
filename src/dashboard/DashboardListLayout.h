#pragma once

#include "common/Exception.h"
#include "dashboard/DashboardFilter.h"

#include <QHash>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <tuple>
#include <utility>
#include <vector>

enum class TSummaryKind
{
  skSum,
  skCount
};

// One summary of a list: the sum or count of a field, shown with a display
// mask under a column, in the footer and on every group row.
struct TSummaryItem
{
  QString Field;
  TSummaryKind Kind = TSummaryKind::skSum;
  QString Mask;
  QString Column;

  bool operator==(const TSummaryItem&) const = default;
};

// Everything that makes up how a list view looks: the visible columns in
// their order, widths, grouping with the order of each grouping level, the
// sorting of rows, the filter and the summaries. The views apply it and read
// it back; the exports print what it shows. Layout files are INI text.
struct TDashboardListLayout
{
  QStringList Columns;              // visible columns, in order
  QHash<QString, int> Widths;       // by column name, in pixels
  QStringList GroupColumns;         // outermost group first
  QList<Qt::SortOrder> GroupOrders; // one per group column
  QString SortColumn;               // empty: the query's order
  Qt::SortOrder SortOrder = Qt::AscendingOrder;
  TDashboardFilter Filter;
  std::vector<TSummaryItem> Summaries;

  bool operator==(const TDashboardListLayout& pOther) const;

  Qt::SortOrder GroupOrder(int pLevel) const
  {
    return pLevel < GroupOrders.size() ? GroupOrders.at(pLevel) : Qt::AscendingOrder;
  }

  // Writes or reads the layout under pGroup of pSettings. Reading keeps only
  // columns and fields that pFields has, so a layout of another list cannot
  // break a view; raises EDashboardLayoutException when the settings cannot be read.
  void Save(QSettings& pSettings, const QString& pGroup) const;
  void Load(QSettings& pSettings, const QString& pGroup, const TDashboardFields& pFields);
};

VADU_DECLARE_EXCEPTION(EDashboardLayoutException, Exception)

// The layouts a list starts with.
TDashboardListLayout IngressosListLayout();
TDashboardListLayout FichasListLayout();
TDashboardListLayout EquipamentosListLayout();
TDashboardListLayout CaixasListLayout();

// A starting width for a column of the given field.
int DefaultColumnWidth(const TDashboardField& pField);

// Layout files: one INI file holding one list ("Listagem") or, for the
// equipment grid, its two levels ("Equipamentos" and "Caixas").
void SaveLayoutFile(const QString& pFileName,
                    const std::vector<std::pair<QString, const TDashboardListLayout*>>& pLists);
void LoadLayoutFile(
    const QString& pFileName,
    const std::vector<std::tuple<QString, TDashboardListLayout*, const TDashboardFields*>>& pLists);
