#pragma once

#include <QFrame>
#include <QStringList>

class QHBoxLayout;
class QLabel;

// The box above a list where columns are dropped to group by them. Each
// grouping level shows as a button: a click reverses the order of its groups,
// the button's menu removes it.
class TGroupByBox : public QFrame
{
  Q_OBJECT

public:
  explicit TGroupByBox(QWidget* pParent = nullptr);

  // The group columns (names), their captions and orders.
  void Show(const QStringList& pColumns, const QStringList& pCaptions, const QList<Qt::SortOrder>& pOrders);

Q_SIGNALS:
  void ColumnDropped(const QString& pColumn);
  void OrderToggled(int pLevel);
  void LevelRemoved(int pLevel);

protected:
  void dragEnterEvent(QDragEnterEvent* pEvent) override;
  void dropEvent(QDropEvent* pEvent) override;

private:
  QHBoxLayout* FLayout;
  QLabel* FHint;
};
