/*
 * Prints a sheet through TDashboardPrintLink onto a PDF writer over an export file, and commits
 * the file only when at least one page was painted.
 */
#include "dashboard/export/PdfExport.h"

#include "dashboard/export/DashboardPrintLink.h"
#include "dashboard/export/ExportFile.h"

#include <QPdfWriter>

void ExportToPdf(const TDashboardSheet& pSheet, const QString& pFileName)
{
  TExportFile lFile(pFileName);
  bool lPrinted = false;
  {
    // Qt's PDF engine compresses its content streams.
    QPdfWriter lWriter(&lFile.Device());
    lWriter.setResolution(300);
    lWriter.setTitle(pSheet.Title());
    lWriter.setCreator(QStringLiteral("Vadu | Servidor Local"));
    lWriter.setPageOrientation(TDashboardPrintLink::Orientation(pSheet));
    // Print keeps the orientation set just before it.
    lPrinted = TDashboardPrintLink(pSheet.Heading()).Print(pSheet, lWriter) > 0;
  }
  lFile.Commit(lPrinted);
}
