#pragma once

#include "dashboard/export/DashboardSheet.h"

#include <QString>

// Excel 97-2003 workbook (.xls): numbers as numbers, dates as dates, text as
// shared strings; group, caption and footer lines as text. A sheet holds at
// most 65,536 rows: longer views go on over further sheets.
void ExportToXls(const TDashboardSheet& pSheet, const QString& pFileName);
