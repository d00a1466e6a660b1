#pragma once

#include <QString>

#include <functional>

class TProgress;

// The two checks that precede every exchange with the web system, for every
// caller: the busy window, the work on worker threads (the status monitor, the
// automatic synchronisation, the server step, the update check) and the
// command line. Neither raises: every problem is the answer false.

// What the two checks say while they run.
extern const QString CVerificandoInternet;
extern const QString CVerificandoServidor;

// A fresh connection to Server.InternetCheckUrl. Given a progress, first
// reports what it checks. When the connection fails, pLogName (when not empty)
// writes the log line pLogName ": " and libcurl's cause; pCause, when given,
// receives the cause of any failure.
bool CheckInternet(const TProgress* pProgress = nullptr, const QString& pLogName = QString(),
                   QString* pCause = nullptr);

// Whether the web system's status resource answers (TStatusResource.Online,
// which logs why not). Given a progress, first reports what it checks; pCause,
// when given, receives the cause of a failure.
bool CheckWebServer(const TProgress* pProgress = nullptr, QString* pCause = nullptr);

// Replaces the question "is the web system up" (tests); an empty function
// restores the web system's status resource.
void SetWebServerCheck(std::function<bool()> pCheck);
