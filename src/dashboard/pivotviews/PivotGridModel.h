#pragma once

#include "dashboard/pivot/PivotGrid.h"

#include <QAbstractTableModel>

#include <memory>

// The cells of a pivot grid for a table view: header cells shaded, totals in
// bold, numbers to the right; a group header that can be opened or closed
// starts with a triangle. The view applies the spans.
class TPivotGridModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetGrid(std::shared_ptr<const TPivotGrid> pGrid);
  const TPivotGrid* Grid() const { return FGrid.get(); }

  int rowCount(const QModelIndex& pParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& pParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& pIndex, int pRole = Qt::DisplayRole) const override;

private:
  std::shared_ptr<const TPivotGrid> FGrid;
};
