#pragma once

#include <QWidget>

class QHeaderView;
class TDashboardGroupingModel;

// The footer of a list: the summaries of all rows that pass the filter, each
// under its column, following the columns as they move, resize and scroll.
class TSummaryFooter : public QWidget
{
  Q_OBJECT

public:
  TSummaryFooter(TDashboardGroupingModel* pModel, QHeaderView* pHeader, QWidget* pParent = nullptr);

  // The text shown under a column (for tests and accessibility).
  QString TextUnder(const QString& pColumn) const;
  QSize sizeHint() const override;

  void Refresh();

protected:
  void paintEvent(QPaintEvent* pEvent) override;

private:
  TDashboardGroupingModel* FModel;
  QHeaderView* FHeader;
};
