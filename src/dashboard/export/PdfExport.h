#pragma once

#include "dashboard/export/DashboardSheet.h"

#include <QString>

// PDF through the print link (A4, the view's title), with compressed streams.
void ExportToPdf(const TDashboardSheet& pSheet, const QString& pFileName);
