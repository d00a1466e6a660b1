#pragma once

#include "common/Exception.h"

// A failure reported by the database engine or its driver (a statement that
// cannot be prepared, a violated constraint, a lost connection). The message is
// the engine's own text; it passes through the layers unchanged.
VADU_DECLARE_EXCEPTION(EDatabaseError, Exception)

// The database data modules' own failures.
VADU_DECLARE_EXCEPTION(EVaduBaseDatabaseException, Exception)
VADU_DECLARE_EXCEPTION(EServerDatabaseException, EVaduBaseDatabaseException)
