#pragma once

// The Firebird client library installs handlers of SIGINT and SIGTERM with the
// first attachment of the process and closes every connection when one
// arrives, while the process runs on: a synchronisation would lose its
// database (and its lock) halfway. This program ends its work in order instead
// (StopSignals): the library's handlers are installed at once and the
// program's own put back in front of them, and the library refuses a shutdown
// a signal caused should it see one. The connections stay until the program
// closes them. Call once, at process start; what the library refuses is logged.
void KeepConnectionsOnSignals();
