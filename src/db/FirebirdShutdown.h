#pragma once

// The Firebird client library installs handlers of SIGINT and SIGTERM with the
// first attachment of the process and closes every connection when one
// arrives, while the process runs on: a synchronisation would lose its
// database (and its lock) halfway. This program ends its work in order instead
// (StopSignals): here the library installs its handlers at once and refuses a
// shutdown a signal caused should it see one; the caller, main(), then puts
// the program's own handlers back in front of the library's
// (InstallStopSignals). The connections stay until the program closes them.
// Call once, at process start; what the library refuses is logged.
void KeepConnectionsOnSignals();
