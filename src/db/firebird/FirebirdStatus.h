#pragma once

#include <QString>

#include <ibase.h>

// Internal to the db layer (db/firebird): no other folder of src/ includes it.

// Reading the status vector the Firebird client library fills on each call.

// True when the call the vector belongs to failed.
bool FirebirdFailed(const ISC_STATUS* pStatus);

// The engine's messages of a failed call, joined by " - ".
QString FirebirdStatusMessage(const ISC_STATUS* pStatus);

// True when pCode is one of the vector's error codes.
bool FirebirdHasCode(const ISC_STATUS* pStatus, ISC_STATUS pCode);

// The row is held, or was just changed, by another transaction: a lock
// conflict, lock time-out, deadlock or update conflict.
bool FirebirdLockConflict(const ISC_STATUS* pStatus);
