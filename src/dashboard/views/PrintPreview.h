#pragma once

#include "dashboard/export/DashboardPrintLink.h"
#include "dashboard/export/DashboardSheet.h"

#include <functional>

class QWidget;

// Opens the maximised print preview of a sheet through its print link; the
// user prints from there. Tests replace the preview with a handler.
void ShowPrintPreview(const TDashboardSheet& pSheet, const TDashboardPrintLink& pLink, QWidget* pParent);

using TPrintPreviewHandler =
    std::function<void(const TDashboardSheet& pSheet, const TDashboardPrintLink& pLink)>;
// An empty function restores the preview dialog.
void SetPrintPreviewHandler(TPrintPreviewHandler pHandler);
