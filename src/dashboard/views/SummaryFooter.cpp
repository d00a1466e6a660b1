/*
 * Paints, under each visible section of the list's header, the footer text the grouping model
 * gives for that section's field, in a framed cell with the text right-aligned. Cell positions
 * come from the header at paint time, so any header change only needs a repaint. A rebuild or
 * reset of the model calls Refresh. Refresh shows the strip only while the layout has summaries
 * and asks for a new height.
 */
#include "dashboard/views/SummaryFooter.h"

#include "dashboard/DashboardGroupingModel.h"

#include <QHeaderView>
#include <QPainter>

TSummaryFooter::TSummaryFooter(TDashboardGroupingModel* pModel, QHeaderView* pHeader, QWidget* pParent)
    : QWidget(pParent), FModel(pModel), FHeader(pHeader)
{
  setObjectName(QStringLiteral("SummaryFooter"));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  // Both signals lead to Refresh, so visibility and height follow the summaries of the layout
  // whichever way the model changed.
  connect(FModel, &TDashboardGroupingModel::Rebuilt, this, &TSummaryFooter::Refresh);
  connect(FModel, &QAbstractItemModel::modelReset, this, &TSummaryFooter::Refresh);
  connect(FHeader, &QHeaderView::sectionResized, this, [this] { update(); });
  connect(FHeader, &QHeaderView::sectionMoved, this, [this] { update(); });
  connect(FHeader, &QHeaderView::geometriesChanged, this, [this] { update(); });
}

QString TSummaryFooter::TextUnder(const QString& pColumn) const
{
  return FModel->FooterText(pColumn);
}

QSize TSummaryFooter::sizeHint() const
{
  // Height grows with the greatest number of summaries placed under one column. For example, two
  // summaries on "Valor" and one on "Qtd" give 2 lines, so 2 × font height + 6. The count starts
  // at 1, so a layout with no summaries still hints one line.
  int lLines = 1;
  for (const auto& lItem : FModel->Layout().Summaries)
  {
    int lUnder = 0;
    for (const auto& lOther : FModel->Layout().Summaries)
      lUnder += lOther.Column == lItem.Column ? 1 : 0;
    lLines = std::max(lLines, lUnder);
  }
  return QSize(100, lLines * fontMetrics().height() + 6);
}

void TSummaryFooter::Refresh()
{
  setVisible(!FModel->Layout().Summaries.empty());
  updateGeometry();
  update();
}

void TSummaryFooter::paintEvent(QPaintEvent*)
{
  QPainter lPainter(this);
  // Section positions are relative to the header's viewport, so the header's left edge within its
  // parent is added to them.
  const int lOffset = FHeader->parentWidget() ? FHeader->geometry().left() : 0;
  for (int lSection = 0; lSection < FHeader->count(); ++lSection)
  {
    if (FHeader->isSectionHidden(lSection))
      continue;
    // FieldNameRole maps a section to the field name that FooterText is keyed by; sections without
    // text get no cell.
    const QString lName =
        FModel->headerData(lSection, Qt::Horizontal, TDashboardGroupingModel::FieldNameRole).toString();
    const QString lText = FModel->FooterText(lName);
    if (lText.isEmpty())
      continue;
    // Inset 3 px on each side; the frame drawn with adjusted(-2,-2,1,1) sits just outside the text
    // rectangle.
    const QRect lCell(lOffset + FHeader->sectionViewportPosition(lSection) + 3, 3,
                      FHeader->sectionSize(lSection) - 6, height() - 6);
    lPainter.setPen(palette().color(QPalette::Mid));
    lPainter.drawRect(lCell.adjusted(-2, -2, 1, 1));
    lPainter.setPen(palette().color(QPalette::ButtonText));
    lPainter.drawText(lCell, Qt::AlignRight | Qt::AlignVCenter, lText);
  }
}
