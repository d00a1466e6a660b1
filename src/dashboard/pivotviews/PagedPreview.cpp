#include "dashboard/pivotviews/PagedPreview.h"

#include "dashboard/export/DashboardPrintLink.h"

#include <QPrinter>
#include <QPrintPreviewDialog>

namespace
{
TPagedPreviewHandler& Handler()
{
  static TPagedPreviewHandler lHandler;
  return lHandler;
}
} // namespace

void SetPagedPreviewHandler(TPagedPreviewHandler pHandler)
{
  Handler() = std::move(pHandler);
}

void ShowPagedPreview(const QString& pReportTitle, const TPagePainter& pPainter, QWidget* pParent)
{
  if (Handler())
  {
    Handler()(pReportTitle, pPainter);
    return;
  }
  QPrinter lPrinter(QPrinter::HighResolution);
  lPrinter.setPageLayout(TDashboardPrintLink::PageLayout());
  lPrinter.setDocName(pReportTitle);
  QPrintPreviewDialog lPreview(&lPrinter, pParent);
  lPreview.setWindowTitle(pReportTitle);
  QObject::connect(&lPreview, &QPrintPreviewDialog::paintRequested, &lPreview,
                   [&pPainter](QPrinter* pPrinter) { pPainter(*pPrinter); });
  lPreview.setWindowState(Qt::WindowMaximized);
  lPreview.exec();
}

void ShowSheetPreview(const TDashboardSheet& pSheet, const QString& pReportTitle, QWidget* pParent)
{
  const TDashboardPrintLink lLink(pReportTitle);
  ShowPagedPreview(
      pReportTitle, [&pSheet, &lLink](QPagedPaintDevice& pDevice) { lLink.Print(pSheet, pDevice); }, pParent);
}
