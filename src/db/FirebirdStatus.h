#pragma once

#include <QString>

#include <ibase.h>

// Reading the status vector the Firebird client library fills on each call.

// True when the call the vector belongs to failed.
bool FirebirdFailed(const ISC_STATUS* pStatus);

// The engine's messages of a failed call, joined by " - ".
QString FirebirdStatusMessage(const ISC_STATUS* pStatus);
