#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrintPreviewDialog;
class TDashboardSheet;
class QWidget;

// Paints every page of a report on a paged device (printer, PDF writer).
using TPagePainter = std::function<void(QPagedPaintDevice& pDevice)>;

// Opens the maximised print preview of a report painted by pPainter, the page
// fitted to the window's width; the user prints from there. Tests replace the
// preview with a handler.
void ShowPagedPreview(const QString& pReportTitle, const TPagePainter& pPainter, QWidget* pParent,
                      QPageLayout::Orientation pOrientation = QPageLayout::Portrait);
// The preview of a sheet through the dashboard's print link, landscape when
// the sheet is wider than a portrait page.
void ShowSheetPreview(const TDashboardSheet& pSheet, const QString& pReportTitle, QWidget* pParent);

// Shows the preview's zoom as a whole figure ("111%", not "111.3%"), also
// after every change of the zoom.
void RoundZoomFigure(QPrintPreviewDialog& pPreview);

using TPagedPreviewHandler = std::function<void(const QString& pReportTitle, const TPagePainter& pPainter)>;
// An empty function restores the preview dialog.
void SetPagedPreviewHandler(TPagedPreviewHandler pHandler);
