#pragma once

#include <QString>

// Tries a fresh connection to pUrl over plain http (no cache, short time-out)
// and tells whether it succeeded. An empty pUrl tries a large public site.
// On failure pCause, when given, receives libcurl's cause for the log.
bool IsInternetAvailable(const QString& pUrl = QString(), QString* pCause = nullptr);
