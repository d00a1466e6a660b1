#pragma once

#include "dashboard/export/DashboardSheet.h"

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

// How a view prints: A4 with margins of 12.7 mm (portrait unless the device
// was turned to landscape, as the print preview lets the user do), a header
// band with the report title and a footer band with the print time and page
// numbers, each 6.35 mm, captions, group rows and footers shaded grey, the
// column captions repeated at the top of every page.
//
// Nothing is cut: columns are sized to their content; amounts, quantities,
// dates and the summaries under a column always show whole, on one line;
// other text wraps inside its cell and the row grows. When the columns do not
// fit the page's width the font is reduced step by step down to
// CMinimumPoints; beyond that the columns continue on further pages (all
// rows with the first columns, then all rows with the next ones). The same
// link paints the print preview, the printer and the PDF export.
class TDashboardPrintLink
{
public:
  explicit TDashboardPrintLink(QString pReportTitle) : FReportTitle(std::move(pReportTitle)) {}

  const QString& ReportTitle() const { return FReportTitle; }
  static QPageLayout PageLayout(QPageLayout::Orientation pOrientation = QPageLayout::Portrait);
  // Landscape when the sheet's columns, as wide as the view shows them, do not
  // fit the width of a portrait page; portrait otherwise.
  static QPageLayout::Orientation Orientation(const TDashboardSheet& pSheet);
  static constexpr double CHeaderMillimetres = 6.35;
  static constexpr double CFooterMillimetres = 6.35;
  static constexpr double CPoints = 7.0;
  static constexpr double CMinimumPoints = 5.5;

  // Sets pDevice's page layout (keeping its orientation) and paints every
  // page of pSheet on it. Returns the number of pages.
  int Print(const TDashboardSheet& pSheet, QPagedPaintDevice& pDevice) const;

private:
  QString FReportTitle;
};
