#pragma once

#include "VenueSimulator.h"

#include <QStringList>

// Compares every row the venue recorded with what the web system last
// accepted for it (or, for a sale it sent and nobody changed, with its
// download): no row missing, none offline, none online in a state the web
// system never received, none sent again after the web system accepted it as
// it stood. Returns one line per difference; pRows gets the
// number of rows compared.
QStringList CheckVenue(const TVenueOptions& pOptions, int& pRows);
