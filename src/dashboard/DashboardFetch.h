#pragma once

#include "dashboard/DashboardDataSet.h"

#include <QString>

// Runs pSql with pParams on the program's database connection and returns the
// rows in the order and kinds of pFields; calculated fields are left null.
TDashboardDataSet::TColumns FetchDashboardRows(const QString& pSql, const TDashboardDataSet::TParams& pParams,
                                               const TDashboardFields& pFields);
