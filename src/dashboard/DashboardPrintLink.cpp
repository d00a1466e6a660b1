/*
 * Prints a sheet's lines on A4 pages with a centred title at the top, and the print time and
 * "Página x de y" at the bottom. It walks the sheet twice. The first walk counts the lines and
 * checks whether the first one is a caption, so the page total is known before any page is drawn.
 * The second walk draws each line as a fixed-height row, starts a new page when the body is full
 * and repeats the caption there. Column positions are worked out once per column set and reused.
 */
#include "dashboard/DashboardPrintLink.h"

#include "common/Clock.h"
#include "common/Conversions.h"

#include <QFontMetrics>
#include <QHash>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
const QColor CCaptionShade(200, 200, 200);
const QColor CGroupShade(225, 225, 225);
const QColor CGridLine(190, 190, 190);

// Where the columns of one column set lie on the page.
struct TGeometry
{
  std::vector<double> Left;
  std::vector<double> Width;
};
} // namespace

QPageLayout TDashboardPrintLink::PageLayout()
{
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12.7, 12.7, 12.7, 12.7),
                     QPageLayout::Millimeter);
}

int TDashboardPrintLink::Print(const TDashboardSheet& pSheet, QPagedPaintDevice& pDevice) const
{
  pDevice.setPageLayout(PageLayout());
  QPainter lPainter;
  if (!lPainter.begin(&pDevice))
    return 0;

  // One logical DPI turns millimetres into device units for the header, footer, padding and
  // indent.
  const double lDpi = pDevice.logicalDpiY();
  auto lMm = [lDpi](double pMillimetres) { return pMillimetres / 25.4 * lDpi; };
  const QRectF lArea(QPointF(0, 0), QSizeF(pDevice.width(), pDevice.height()));
  const QRectF lHeader(lArea.left(), lArea.top(), lArea.width(), lMm(CHeaderMillimetres));
  const QRectF lFooter(lArea.left(), lArea.bottom() - lMm(CFooterMillimetres), lArea.width(), lMm(CFooterMillimetres));
  const QRectF lBody(lArea.left(), lHeader.bottom() + lMm(2), lArea.width(),
                     lFooter.top() - lMm(2) - (lHeader.bottom() + lMm(2)));

  QFont lFont(QStringLiteral("DejaVu Sans"));
  lFont.setPointSizeF(7);
  QFont lBold = lFont;
  lBold.setBold(true);
  QFont lTitleFont = lFont;
  lTitleFont.setPointSizeF(11);
  lTitleFont.setBold(true);
  lPainter.setFont(lFont);
  const QFontMetricsF lMetrics(lFont, &pDevice);
  const double lRowHeight = std::ceil(lMetrics.height() * 1.4);
  const double lPad = lMm(0.8);
  const double lIndentWidth = lMm(6);
  // At least 2 lines per page, so a page that repeats the caption still has room for one new line.
  const int lLinesPerPage = std::max(2, static_cast<int>(lBody.height() / lRowHeight));

  // The captions of the outer list come back at the top of every page.
  int lLineCount = 0;
  bool lFirstIsCaption = false;
  pSheet.Walk([&](const TSheetLine& pLine) {
    if (lLineCount++ == 0)
      lFirstIsCaption = pLine.Kind == TSheetLineKind::lkCaption;
  });
  const int lNewLinesPerPage = lFirstIsCaption ? lLinesPerPage - 1 : lLinesPerPage;
  // After the first page, each page holds one line fewer when the caption repeats. With 50 lines
  // per page, a caption and 120 lines: 1 + (120 − 50 + 48) / 49 = 3 pages, since 50 + 49 + 49
  // covers 120.
  const int lPages = lLineCount <= lLinesPerPage
                         ? 1
                         : 1 + (lLineCount - lLinesPerPage + lNewLinesPerPage - 1) / lNewLinesPerPage;

  QHash<const TSheetColumns*, TGeometry> lGeometries;
  // Cached by the column set's pointer, so the indent of the first line seen with a set decides
  // that set's geometry. Widths are scaled proportionally to fill the space from the indent to the
  // right edge, and a width below 1 counts as 1.
  auto lGeometry = [&](const TSheetLine& pLine) -> const TGeometry& {
    auto lIt = lGeometries.find(pLine.Columns);
    if (lIt != lGeometries.end())
      return lIt.value();
    TGeometry lNew;
    const double lLeft = lBody.left() + pLine.Indent * lIndentWidth;
    double lTotal = 0;
    for (const auto& lColumn : *pLine.Columns)
      lTotal += std::max(lColumn.Width, 1);
    const double lScale = lTotal > 0 ? (lBody.right() - lLeft) / lTotal : 1.0;
    double lX = lLeft;
    for (const auto& lColumn : *pLine.Columns)
    {
      lNew.Left.push_back(lX);
      lNew.Width.push_back(std::max(lColumn.Width, 1) * lScale);
      lX += lNew.Width.back();
    }
    return lGeometries.insert(pLine.Columns, lNew).value();
  };

  const QString lPrinted = DateTimeToText(Now());
  int lPage = 0;
  int lRowOnPage = 0;
  TSheetLine lCaption;
  auto lStartPage = [&] {
    if (lPage > 0)
      static_cast<QPagedPaintDevice&>(pDevice).newPage();
    ++lPage;
    lRowOnPage = 0;
    lPainter.setFont(lTitleFont);
    lPainter.setPen(Qt::black);
    lPainter.drawText(lHeader, Qt::AlignHCenter | Qt::AlignVCenter, FReportTitle);
    lPainter.setFont(lFont);
    lPainter.drawText(lFooter, Qt::AlignLeft | Qt::AlignVCenter, lPrinted);
    lPainter.drawText(lFooter, Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("Página %1 de %2").arg(lPage).arg(lPages));
  };

  // Group lines draw one shaded bold text and no cells, shifted right by half an indent per level.
  auto lDrawLine = [&](const TSheetLine& pLine) {
    const TGeometry& lColumns = lGeometry(pLine);
    const double lTop = lBody.top() + lRowOnPage * lRowHeight;
    const double lLeft = lBody.left() + pLine.Indent * lIndentWidth;
    const QRectF lRow(lLeft, lTop, lBody.right() - lLeft, lRowHeight);
    ++lRowOnPage;
    switch (pLine.Kind)
    {
    case TSheetLineKind::lkGroup:
    {
      const double lGroupLeft = lLeft + pLine.Level * lIndentWidth / 2;
      const QRectF lShade(lGroupLeft, lTop, lBody.right() - lGroupLeft, lRowHeight);
      lPainter.fillRect(lShade, CGroupShade);
      lPainter.setFont(lBold);
      lPainter.drawText(lShade.adjusted(lPad, 0, -lPad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        lMetrics.elidedText(pLine.Text, Qt::ElideRight, lShade.width() - 2 * lPad));
      lPainter.setFont(lFont);
      return;
    }
    case TSheetLineKind::lkCaption:
      lPainter.fillRect(lRow, CCaptionShade);
      lPainter.setFont(lBold);
      break;
    case TSheetLineKind::lkFooter:
      lPainter.fillRect(lRow, CGroupShade);
      break;
    case TSheetLineKind::lkData:
      break;
    }
    for (size_t i = 0; i < lColumns.Left.size(); ++i)
    {
      QString lText = pLine.CellText(static_cast<int>(i));
      if (lText.isEmpty())
        continue;
      // Multi-line cells, such as footer summaries with one per line, are printed on a single row
      // joined by " / ".
      lText.replace(u'\n', QStringLiteral(" / "));
      const QRectF lCell(lColumns.Left[i] + lPad, lTop, lColumns.Width[i] - 2 * lPad, lRowHeight);
      const TFieldKind lKind = pLine.Columns->at(i).Kind;
      // Money and integer cells are right-aligned, except in caption lines.
      const bool lRight = pLine.Kind != TSheetLineKind::lkCaption &&
                          (lKind == TFieldKind::fkMoney || lKind == TFieldKind::fkInteger);
      lPainter.drawText(lCell, (lRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                        lMetrics.elidedText(lText, Qt::ElideRight, lCell.width()));
    }
    lPainter.setFont(lFont);
    if (pLine.Kind == TSheetLineKind::lkData)
    {
      lPainter.setPen(CGridLine);
      lPainter.drawLine(QPointF(lRow.left(), lRow.bottom()), QPointF(lRow.right(), lRow.bottom()));
      lPainter.setPen(Qt::black);
    }
  };

  bool lFirst = true;
  lStartPage();
  pSheet.Walk([&](const TSheetLine& pLine) {
    if (lFirst && lFirstIsCaption)
      lCaption = pLine;
    // A page break happens before a line only when the page is full, never before the first line.
    // The repeated caption uses one row of the new page, which matches lNewLinesPerPage.
    if (!lFirst && lRowOnPage >= lLinesPerPage)
    {
      lStartPage();
      if (lFirstIsCaption)
        lDrawLine(lCaption);
    }
    lFirst = false;
    lDrawLine(pLine);
  });
  lPainter.end();
  // Returns the count worked out before drawing, or 0 when the painter could not start.
  return lPages;
}
