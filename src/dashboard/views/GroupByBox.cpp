/*
 * Accepts column drags from a list header and shows one tool button per grouping level. Show
 * rebuilds the buttons from parallel lists of column names, captions and orders. A button click,
 * its menu's Desagrupar entry or a drop leaves only as a signal carrying a level index or a column
 * name. The owner must change its grouping and call Show again before the buttons reflect the
 * change.
 */
#include "dashboard/views/GroupByBox.h"

#include "dashboard/views/ListTree.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

TGroupByBox::TGroupByBox(QWidget* pParent) : QFrame(pParent)
{
  setObjectName(QStringLiteral("GroupByBox"));
  setAcceptDrops(true);
  setFrameShape(QFrame::StyledPanel);
  setBackgroundRole(QPalette::Mid);
  setAutoFillBackground(true);
  FLayout = new QHBoxLayout(this);
  FLayout->setContentsMargins(4, 2, 4, 2);
  FHint =
      new QLabel(QStringLiteral("Arraste um cabeçalho de coluna aqui para agrupar por essa coluna"), this);
  FLayout->addWidget(FHint);
  // The trailing stretch keeps the buttons packed left. Show inserts each button at count() - 1,
  // so the stretch must stay the last item in the layout.
  FLayout->addStretch();
}

void TGroupByBox::Show(const QStringList& pColumns, const QStringList& pCaptions,
                       const QList<Qt::SortOrder>& pOrders)
{
  // The level buttons are the only direct QToolButton children. Deleting them also removes their
  // menus, which are parented to the buttons. The hint label and the stretch stay.
  for (QToolButton* lButton : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    delete lButton;
  FHint->setVisible(pColumns.isEmpty());
  for (qsizetype i = 0; i < pColumns.size(); ++i)
  {
    auto* lButton = new QToolButton(this);
    lButton->setObjectName(QStringLiteral("Group_") + pColumns.at(i));
    // A missing order counts as ascending and a missing caption gives only the arrow, so pOrders
    // and pCaptions may be shorter than pColumns.
    const bool lAscending = pOrders.value(i, Qt::AscendingOrder) == Qt::AscendingOrder;
    lButton->setText(pCaptions.value(i) + (lAscending ? QStringLiteral(" ▲") : QStringLiteral(" ▼")));
    lButton->setToolTip(QStringLiteral("Clique para inverter a ordem dos grupos"));
    lButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* lMenu = new QMenu(lButton);
    // The level is the button's position: the third button emits 2. It stays right only until the
    // next Show rebuilds the buttons.
    const int lLevel = static_cast<int>(i);
    lMenu->addAction(QStringLiteral("Desagrupar"), this, [this, lLevel] { Q_EMIT LevelRemoved(lLevel); });
    lButton->setMenu(lMenu);
    connect(lButton, &QToolButton::clicked, this, [this, lLevel] { Q_EMIT OrderToggled(lLevel); });
    FLayout->insertWidget(FLayout->count() - 1, lButton);
  }
}

void TGroupByBox::dragEnterEvent(QDragEnterEvent* pEvent)
{
  // Only drags carrying the header's column format are accepted, so dropEvent sees only those.
  if (pEvent->mimeData()->hasFormat(TListHeader::ColumnMimeType()))
    pEvent->acceptProposedAction();
}

void TGroupByBox::dropEvent(QDropEvent* pEvent)
{
  const QString lColumn = QString::fromUtf8(pEvent->mimeData()->data(TListHeader::ColumnMimeType()));
  // An empty payload emits nothing and leaves the drop unaccepted.
  if (lColumn.isEmpty())
    return;
  pEvent->acceptProposedAction();
  Q_EMIT ColumnDropped(lColumn);
}
