#pragma once

#include "db/DatabaseException.h"

#include <QString>
#include <QStringList>

VADU_DECLARE_EXCEPTION(ECreateDatabaseException, EVaduBaseDatabaseException)

// The statements that build a base local database: the eleven base tables with
// their keys, references and the bar-code index, and the three base sequences.
// The objects that the schema upgrade adds are not among them.
QStringList BaseSchemaStatements();

// Creates a new database file at pPath (a local path, or "host:path" on a
// server) and builds the base schema in it. Raises ECreateDatabaseException
// when the file exists or cannot be created, with the reason. Forced writes
// (every commit on disk before it returns) stay on unless pForcedWrites is
// false, which only throw-away test files use.
void CreateBaseDatabase(const QString& pPath, const QString& pUser, const QString& pPassword,
                        bool pForcedWrites = true);
