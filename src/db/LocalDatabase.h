#pragma once

#include <QSqlDatabase>
#include <QString>

// True when pPath names a Firebird server ("host:path", "host/port:path",
// "inet://host/path" and the like): the client library goes there as told.
// A path without host names a file of this machine.
bool NamesDatabaseServer(const QString& pPath);

// True when the client's message says that nothing listens at the server's
// address.
bool NoDatabaseServerAnswered(const QString& pMessage);

// Opens pDatabase (user and password already set) on pPath. A file of this
// machine is opened through the Firebird server of this machine first
// (pLocalServer: "localhost", "localhost/3051"), so that the sales terminals,
// the command line and the program share it; only when no server answers
// there does the embedded engine open the file, which the engine then keeps
// to this process alone. An empty pLocalServer goes to the embedded engine at
// once. True when the database opened; otherwise pDatabase.lastError() says
// why (a server that answered and refused is not passed over).
bool OpenLocalDatabase(QSqlDatabase& pDatabase, const QString& pPath, const QString& pLocalServer);
