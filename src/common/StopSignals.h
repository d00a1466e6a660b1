#pragma once

// The system's requests to stop (SIGTERM at shutdown or when a service is
// stopped, SIGINT from the terminal, SIGHUP when the terminal goes away) end
// the work in hand, not the process: the handlers only note the request, every
// running operation takes it as its cancel (TProgress), and the program closes
// once that work ended in order. Only the programs' main() installs them:
// first thing, before any thread starts, so that the signals are taken by one
// thread of their own, and again once the database library installed its own
// (KeepConnectionsOnSignals), which puts the program's back in front.
void InstallStopSignals();
// True once such a signal arrived.
bool StopRequested();
// Forgets a request that arrived (tests).
void ClearStopRequest();
// Becomes readable with one byte per signal that arrived, for an event loop
// that must wake on it; -1 before InstallStopSignals.
int StopSignalDescriptor();
