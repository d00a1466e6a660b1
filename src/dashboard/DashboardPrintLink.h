#pragma once

#include "dashboard/DashboardSheet.h"

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

// How a view prints: A4 portrait, margins of 12.7 mm, a header band with the
// report title and a footer band with the print time and page numbers, each
// 6.35 mm, captions, group rows and footers shaded grey, the column captions
// repeated at the top of every page, columns scaled to the page's width. The
// same link paints the print preview, the printer and the PDF export.
class TDashboardPrintLink
{
public:
  explicit TDashboardPrintLink(QString pReportTitle) : FReportTitle(std::move(pReportTitle)) {}

  const QString& ReportTitle() const { return FReportTitle; }
  static QPageLayout PageLayout();
  static constexpr double CHeaderMillimetres = 6.35;
  static constexpr double CFooterMillimetres = 6.35;

  // Sets pDevice's page layout and paints every page of pSheet on it.
  // Returns the number of pages.
  int Print(const TDashboardSheet& pSheet, QPagedPaintDevice& pDevice) const;

private:
  QString FReportTitle;
};
