#pragma once

#include "common/Exception.h"

// The errors of the web system client. EVaduWebException itself reports a
// failed argument check (nothing was sent); its subclasses report the answer of
// the web system. Callers tell them apart by class.
VADU_DECLARE_EXCEPTION(EVaduWebException, Exception)
// 404 under the list read or send rule.
VADU_DECLARE_EXCEPTION(EVaduWebContentNotFound, EVaduWebException)
// 401 under any rule.
VADU_DECLARE_EXCEPTION(EVaduWebUnauthorized, EVaduWebException)
// Any status the rule does not accept; the message carries the response body.
VADU_DECLARE_EXCEPTION(EVaduWebInternalError, EVaduWebException)
// A 200 answer whose body cannot be turned into the expected objects.
VADU_DECLARE_EXCEPTION(EVaduWebConverter, EVaduWebException)

// The web system could not be reached at all: name resolution, refused or timed
// out connection, TLS failure, a transfer cut short. Carries the HTTP library's
// own message. Not a web error: only the availability probe catches it.
VADU_DECLARE_EXCEPTION(EWebTransportException, Exception)
