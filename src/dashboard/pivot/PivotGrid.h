#pragma once

#include "dashboard/pivot/PivotTable.h"

#include <QString>
#include <QVariant>

#include <vector>

// What a cell of the pivot's grid holds.
enum class TPivotCellRole
{
  crEmpty,        // corner space and cells covered by a span
  crFieldCaption, // caption of a row field or data field
  crRowHeader,
  crColumnHeader,
  crData
};

struct TPivotGridCell
{
  TPivotCellRole Role = TPivotCellRole::crEmpty;
  QString Text;
  // Data cells: the number (money in reais), count or date and time; null
  // when no row falls there.
  QVariant Value;
  // Subtotal or grand total row or column.
  bool Total = false;
  int RowSpan = 1;
  int ColumnSpan = 1;
  // Header of a group that can be collapsed or expanded: its node on its axis.
  int Node = -1;
  bool Expandable = false;
  bool Collapsed = false;
};

// The pivot table laid out as the view shows it and the exports write it: the
// column headers on top (one row per column field and a last row with the
// captions of the row fields and data fields), the row headers on the left
// (one column per row field), each data field a column under each column
// group. A group's header spans its rows or columns; its subtotal follows it.
class TPivotGrid
{
public:
  // pExpandAll lays out every group expanded, whatever the layout collapsed.
  explicit TPivotGrid(const TPivotTable& pTable, bool pExpandAll = false);

  int RowCount() const { return FRowCount; }
  int ColumnCount() const { return FColumnCount; }
  int HeaderRows() const { return FHeaderRows; }
  int HeaderColumns() const { return FHeaderColumns; }
  const TPivotGridCell& Cell(int pRow, int pColumn) const
  {
    return FCells[static_cast<size_t>(pRow) * static_cast<size_t>(FColumnCount) +
                  static_cast<size_t>(pColumn)];
  }
  // The data field (index into the table's DataFields) a column shows; -1 for
  // the header columns.
  int DataOfColumn(int pColumn) const;

  // Every cell's text, row by row: what the view shows, without the spans.
  std::vector<std::vector<QString>> Texts() const;

private:
  TPivotGridCell& At(int pRow, int pColumn)
  {
    return FCells[static_cast<size_t>(pRow) * static_cast<size_t>(FColumnCount) +
                  static_cast<size_t>(pColumn)];
  }

  int FRowCount = 0;
  int FColumnCount = 0;
  int FHeaderRows = 0;
  int FHeaderColumns = 0;
  int FDataColumns = 1;
  std::vector<TPivotGridCell> FCells;
};
