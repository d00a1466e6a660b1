#pragma once

#include "dashboard/export/DashboardSheet.h"
#include "dashboard/pivot/PivotTable.h"

#include <QString>

// The pivot table as the exporters and the print link take it: the grid of
// TPivotGrid with every group expanded, its header rows as caption lines, each
// row of groups as a data line (row headers as text, data cells as numbers in
// the sheet's kinds: money in cents, counts as whole numbers). Cells a group
// header spans stay empty. The sheet holds its own copy of the grid.
TDashboardSheet PivotSheet(const TPivotTable& pTable, const QString& pTitle);
