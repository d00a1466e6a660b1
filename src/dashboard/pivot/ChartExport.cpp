/*
 * Renders a chart's picture as a one-page PDF or as an HTML page. For PDF, a PDF writer opens on
 * the export file's device and TChartPrintLink paints a shaded title band, the time and page
 * number in the footer, and the picture scaled between them. For HTML, the picture is encoded as
 * PNG in memory and embedded as a data URI. Both paths write through TExportFile and tell Commit
 * whether the output succeeded.
 */
#include "dashboard/pivot/ChartExport.h"

#include "common/Clock.h"
#include "common/Conversions.h"
#include "dashboard/export/DashboardPrintLink.h"
#include "dashboard/export/ExportFile.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

namespace
{
const QColor CTitleShade(200, 200, 200);
}

int TChartPrintLink::Print(const QImage& pPicture, QPagedPaintDevice& pDevice) const
{
  // Portrait unless the preview turned the page.
  pDevice.setPageLayout(TDashboardPrintLink::PageLayout(pDevice.pageLayout().orientation()));
  QPainter lPainter;
  // A device that cannot be painted yields 0 pages, which ExportChartToPdf treats as failure.
  if (!lPainter.begin(&pDevice))
    return 0;
  const double lDpi = pDevice.logicalDpiY();
  // Converts millimetres to device units at the vertical DPI: at 300 dpi, 6.35 mm is a quarter
  // inch, or 75 dots.
  const auto lMm = [lDpi](double pMillimetres) { return pMillimetres / 25.4 * lDpi; };
  const QRectF lArea(QPointF(0, 0), QSizeF(pDevice.width(), pDevice.height()));
  const QRectF lHeader(lArea.left(), lArea.top(), lArea.width(),
                       lMm(TDashboardPrintLink::CHeaderMillimetres));
  const QRectF lFooter(lArea.left(), lArea.bottom() - lMm(TDashboardPrintLink::CFooterMillimetres),
                       lArea.width(), lMm(TDashboardPrintLink::CFooterMillimetres));
  // The body lies between header and footer with a 2 mm gap on each side.
  const QRectF lBody(lArea.left(), lHeader.bottom() + lMm(2), lArea.width(),
                     lFooter.top() - lMm(2) - (lHeader.bottom() + lMm(2)));

  QFont lFont(QStringLiteral("DejaVu Sans"));
  lFont.setPointSizeF(7);
  QFont lTitleFont = lFont;
  lTitleFont.setPointSizeF(11);
  lTitleFont.setBold(true);
  lPainter.fillRect(lHeader, CTitleShade);
  lPainter.setFont(lTitleFont);
  lPainter.drawText(lHeader, Qt::AlignHCenter | Qt::AlignVCenter, FReportTitle);
  lPainter.setFont(lFont);
  lPainter.drawText(lFooter, Qt::AlignLeft | Qt::AlignVCenter, DateTimeToText(Now()));
  lPainter.drawText(lFooter, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página 1 de 1"));

  // A null picture still yields a page with header and footer, and it counts as printed.
  if (!pPicture.isNull())
  {
    QSizeF lSize = pPicture.size();
    lSize.scale(lBody.size(), Qt::KeepAspectRatio);
    // The picture is scaled to fit the body with its proportions kept, centred horizontally and
    // aligned to the body's top.
    const QRectF lTarget(QPointF(lBody.left() + (lBody.width() - lSize.width()) / 2, lBody.top()), lSize);
    lPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    lPainter.drawImage(lTarget, pPicture);
  }
  return 1;
}

void ExportChartToPdf(const QImage& pPicture, const QString& pTitle, const QString& pFileName)
{
  TExportFile lFile(pFileName);
  bool lPrinted = false;
  {
    // The writer has its own scope so it is destroyed, finishing its output, before Commit decides
    // whether to keep the file.
    QPdfWriter lWriter(&lFile.Device());
    lWriter.setResolution(300);
    lWriter.setTitle(pTitle);
    lWriter.setCreator(QStringLiteral("Vadu | Servidor Local"));
    lPrinted = TChartPrintLink(pTitle).Print(pPicture, lWriter) > 0;
  }
  lFile.Commit(lPrinted);
}

void ExportChartToHtml(const QImage& pPicture, const QString& pTitle, const QString& pFileName)
{
  QByteArray lPng;
  QBuffer lBuffer(&lPng);
  lBuffer.open(QIODevice::WriteOnly);
  // The picture is encoded before the file is opened; if encoding fails the page is still written,
  // but Commit gets false.
  const bool lEncoded = pPicture.save(&lBuffer, "PNG");

  TExportFile lFile(pFileName);
  QTextStream lStream(&lFile.Device());
  lStream.setEncoding(QStringConverter::Utf8);
  lStream << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>" << pTitle.toHtmlEscaped()
          << "</title>\n</head>\n<body>\n<h1 style=\"font-family: sans-serif; font-size: 14pt;\">"
          << pTitle.toHtmlEscaped() << "</h1>\n<img alt=\"" << pTitle.toHtmlEscaped() << "\" width=\""
          << pPicture.width() << "\" height=\"" << pPicture.height() << "\" src=\"data:image/png;base64,"
          << QString::fromLatin1(lPng.toBase64()) << "\"/>\n</body>\n</html>\n";
  lStream.flush();
  lFile.Commit(lEncoded && lStream.status() == QTextStream::Ok);
}
