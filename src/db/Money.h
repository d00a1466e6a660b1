#pragma once

// TMoney is shared by every layer (database, web, synchronisation, dashboard);
// it lives in common/Money.h: whole cents, FromCents/Cents, FromDouble
// (optional), FromText (raises EConvertError), ToDouble, ToText.
#include "common/Money.h"
