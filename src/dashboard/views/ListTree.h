#pragma once

#include <QHeaderView>
#include <QTreeView>

// The column header of a list: besides moving and resizing, a column dragged
// down out of the header can be dropped on the group-by box.
class TListHeader : public QHeaderView
{
  Q_OBJECT

public:
  static QString ColumnMimeType() { return QStringLiteral("application/x-vadu-dashboard-column"); }

  explicit TListHeader(QWidget* pParent = nullptr);

protected:
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;

private:
  int FPressedSection = -1;
  QPoint FPressedAt;
};

// The rows of a list: read-only, whole rows selected, a row indicator in the
// left margin of the current data row.
class TListTree : public QTreeView
{
  Q_OBJECT

public:
  explicit TListTree(QWidget* pParent = nullptr);

protected:
  void drawRow(QPainter* pPainter, const QStyleOptionViewItem& pOption,
               const QModelIndex& pIndex) const override;
};
