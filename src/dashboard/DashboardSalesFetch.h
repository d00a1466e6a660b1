#pragma once

#include "dashboard/DashboardDataSet.h"

// The fetches of the two sale queries. Each reads the period's rows of its
// sale table alone, in the order of the sale moment (through the index on
// it), and resolves the catalogue columns from the catalogue tables read
// whole into memory: a sale whose point of sale, ticket kind, chip, equipment
// or cash session is not stored here is still listed, with those columns
// empty. Only the sales of an event that is stored and not excluded count; a
// chip sale's event is its chip's, or its cash session's when the chip is
// missing. Both take the parameters INICIAL and FINAL (both ends included).
TDashboardDataSet::TColumns FetchIngressos(const TDashboardDataSet::TParams& pParams,
                                           const TDashboardFields& pFields);
TDashboardDataSet::TColumns FetchFichas(const TDashboardDataSet::TParams& pParams,
                                        const TDashboardFields& pFields);
