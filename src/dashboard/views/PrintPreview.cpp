/*
 * Sends a print preview request either to a replaceable handler held in a function-local static,
 * or to a maximised modal QPrintPreviewDialog. Each time the dialog asks, the print link paints
 * the sheet into its printer.
 */
#include "dashboard/views/PrintPreview.h"

#include <QPrinter>
#include <QPrintPreviewDialog>

namespace
{
TPrintPreviewHandler& Handler()
{
  // Built on first use and empty until SetPrintPreviewHandler assigns one.
  static TPrintPreviewHandler lHandler;
  return lHandler;
}
} // namespace

void SetPrintPreviewHandler(TPrintPreviewHandler pHandler)
{
  Handler() = std::move(pHandler);
}

void ShowPrintPreview(const TDashboardSheet& pSheet, const TDashboardPrintLink& pLink, QWidget* pParent)
{
  // A non-empty handler takes the request and no dialog opens.
  if (Handler())
  {
    Handler()(pSheet, pLink);
    return;
  }
  QPrinter lPrinter(QPrinter::HighResolution);
  lPrinter.setPageLayout(TDashboardPrintLink::PageLayout());
  lPrinter.setDocName(pLink.ReportTitle());
  QPrintPreviewDialog lPreview(&lPrinter, pParent);
  lPreview.setWindowTitle(pLink.ReportTitle());
  // paintRequested may fire more than once while the dialog is open, and each time the link prints
  // the sheet again. The captured references are used only while exec runs.
  QObject::connect(&lPreview, &QPrintPreviewDialog::paintRequested, &lPreview,
                   [&pSheet, &pLink](QPrinter* pPrinter) { pLink.Print(pSheet, *pPrinter); });
  lPreview.setWindowState(Qt::WindowMaximized);
  lPreview.exec();
}
