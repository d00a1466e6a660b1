/*
 * Builds the navigator's buttons as toolbar actions whose handlers ask one of the Target methods
 * for a row and pass it to the cursor's MoveTo; the cursor's functions are the navigator's only
 * link to the grid. The targets clamp every move to the range of rows, and UpdateRecordInfo,
 * called from outside, refreshes the optional count label.
 */
#include "widgets/RecordNavigator.h"

#include <QAction>
#include <QLabel>

#include <algorithm>

TRecordNavigator::TRecordNavigator(TRecordCursor pCursor, TOptions pOptions, QWidget* pParent)
    : QToolBar(pParent), FCursor(std::move(pCursor))
{
  setObjectName(QStringLiteral("Navigator"));
  setIconSize(QSize(16, 16));
  // A missing PageRows, or one answering zero or less, makes a page one row.
  const auto lPage = [this] { return std::max(1, FCursor.PageRows ? FCursor.PageRows() : 1); };
  AddMove(QStringLiteral("First"), QStringLiteral("|◀"), QStringLiteral("Primeiro registro"),
          [this] { return FirstTarget(); });
  if (pOptions.PageButtons)
    AddMove(QStringLiteral("PriorPage"), QStringLiteral("◀◀"), QStringLiteral("Página anterior"),
            [this, lPage] { return PriorTarget(lPage()); });
  AddMove(QStringLiteral("Prior"), QStringLiteral("◀"), QStringLiteral("Registro anterior"),
          [this] { return PriorTarget(1); });
  AddMove(QStringLiteral("Next"), QStringLiteral("▶"), QStringLiteral("Próximo registro"),
          [this] { return NextTarget(1); });
  if (pOptions.PageButtons)
    AddMove(QStringLiteral("NextPage"), QStringLiteral("▶▶"), QStringLiteral("Próxima página"),
            [this, lPage] { return NextTarget(lPage()); });
  AddMove(QStringLiteral("Last"), QStringLiteral("▶|"), QStringLiteral("Último registro"),
          [this] { return LastTarget(); });
  if (pOptions.AppendButton)
  {
    QAction* lAppend = addAction(QStringLiteral("+"));
    lAppend->setObjectName(QStringLiteral("Append"));
    lAppend->setToolTip(QStringLiteral("Adicionar"));
    lAppend->setEnabled(false);
  }
  if (pOptions.RecordInfo)
  {
    FRecordInfo = new QLabel(this);
    FRecordInfo->setObjectName(QStringLiteral("RecordInfo"));
    FRecordInfo->setContentsMargins(8, 0, 0, 0);
    FInfoAction = addWidget(FRecordInfo);
  }
}

QAction* TRecordNavigator::AddMove(const QString& pName, const QString& pText, const QString& pTip,
                                   std::function<int()> pTarget)
{
  QAction* lAction = addAction(pText);
  lAction->setObjectName(pName);
  lAction->setToolTip(pTip);
  // With no rows nothing moves, so MoveTo never gets the 0 that LastTarget returns for an empty
  // grid.
  connect(lAction, &QAction::triggered, this, [this, lTarget = std::move(pTarget)] {
    if (FCursor.Count() > 0)
      FCursor.MoveTo(lTarget());
  });
  return lAction;
}

void TRecordNavigator::AddTool(QAction* pAction)
{
  // Without the count label FInfoAction is null, and insertAction then appends pAction at the end.
  insertAction(FInfoAction, pAction);
}

void TRecordNavigator::UpdateRecordInfo()
{
  if (!FRecordInfo)
    return;
  const int lPosition = FCursor.Position();
  const int lCount = FCursor.Count();
  // Position is zero-based, so row 2 of 12 reads as record 3 of 12.
  FRecordInfo->setText(lPosition >= 0 ? QStringLiteral("Registro %1 de %2").arg(lPosition + 1).arg(lCount)
                                      : QStringLiteral("%1 registros").arg(lCount));
}

int TRecordNavigator::FirstTarget() const
{
  return 0;
}

int TRecordNavigator::PriorTarget(int pStep) const
{
  // With no current row (-1) and a step of 1 this gives -2, clamped to 0; from row 3 with a page
  // of 10 it gives 0 as well.
  return std::clamp(FCursor.Position() - pStep, 0, LastTarget());
}

int TRecordNavigator::NextTarget(int pStep) const
{
  const int lPosition = FCursor.Position();
  // Example: 12 rows, at row 10, a page of 5: 15 is clamped to LastTarget, 11.
  return lPosition < 0 ? 0 : std::clamp(lPosition + pStep, 0, LastTarget());
}

int TRecordNavigator::LastTarget() const
{
  return std::max(0, FCursor.Count() - 1);
}
