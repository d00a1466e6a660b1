#pragma once

#include "common/Exception.h"

// A failure reported by the database engine or its driver (a statement that
// cannot be prepared, a violated constraint, a lost connection). The message is
// the engine's own text; it passes through the layers unchanged.
VADU_DECLARE_EXCEPTION(EDatabaseError, Exception)

// A row the program wanted to write is held by another transaction, or was
// changed by one meanwhile (a terminal checking a ticket in, closing a till).
// The terminal's write wins; the program leaves the row for its next run or
// tries its work again.
VADU_DECLARE_EXCEPTION(ERegistroOcupado, EDatabaseError)

// The database data modules' own failures.
VADU_DECLARE_EXCEPTION(EVaduBaseDatabaseException, Exception)
VADU_DECLARE_EXCEPTION(EServerDatabaseException, EVaduBaseDatabaseException)
