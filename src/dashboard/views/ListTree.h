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
// left margin of the current data row. A group row reads its caption, count
// and subtotals across the visible width, whichever columns are shown,
// hidden or scrolled away; the tree's branches follow the first visible
// column. Going to a row never scrolls sideways.
class TListTree : public QTreeView
{
  Q_OBJECT

public:
  explicit TListTree(QWidget* pParent = nullptr);

  void scrollTo(const QModelIndex& pIndex, ScrollHint pHint = EnsureVisible) override;

protected:
  void drawRow(QPainter* pPainter, const QStyleOptionViewItem& pOption,
               const QModelIndex& pIndex) const override;

private:
  void DrawGroupRow(QPainter* pPainter, const QStyleOptionViewItem& pOption, const QModelIndex& pIndex) const;
  void DrawRowIndicator(QPainter* pPainter, const QRect& pRow) const;
};
