#pragma once

#include <QImage>
#include <QString>

class QPagedPaintDevice;

// How a chart prints: the page of the other print links (A4, portrait unless
// the print preview turned it, margins of 12.7 mm, header and footer of
// 6.35 mm), the report title on a grey band, the print time and page number
// in the footer, the chart's picture scaled to the body with its proportions
// kept. One page.
class TChartPrintLink
{
public:
  explicit TChartPrintLink(QString pReportTitle) : FReportTitle(std::move(pReportTitle)) {}

  const QString& ReportTitle() const { return FReportTitle; }
  // Returns the number of pages painted (0 when the device cannot be painted).
  int Print(const QImage& pPicture, QPagedPaintDevice& pDevice) const;

private:
  QString FReportTitle;
};

// The chart's picture through its print link, with compressed streams.
// Raises EDashboardExportException and leaves an older file as it was.
void ExportChartToPdf(const QImage& pPicture, const QString& pTitle, const QString& pFileName);
// An HTML page with the title and the picture embedded as PNG.
void ExportChartToHtml(const QImage& pPicture, const QString& pTitle, const QString& pFileName);
