#pragma once

#include "db/FieldDef.h"

#include <QList>
#include <QString>

#include <ibase.h>

class QSqlQuery;

// The few things the data access classes ask the Firebird client library
// directly, where the Qt driver offers no way. Internal to the db layer: code
// outside src/db reaches the database through its public classes.

// One column of a prepared statement's result as the engine describes it.
struct TColumnInfo
{
  QString Alias;
  int SqlType = 0; // SQL_VARYING, SQL_LONG, ... without the null flag
  int SubType = 0; // for text: the character set (0 = NONE); for blobs: 1 = text
  int Scale = 0;
  int Length = 0; // in bytes
};

// A column or marker of a descriptor area.
TColumnInfo ColumnOf(const XSQLVAR& pVar);
// The column as a field of the held form (FieldValue): texts as ftString with
// their size in characters, scale-2 numbers as ftMoney, other scaled numbers
// as ftFloat, and so on; read-only.
TFieldDef FieldOfColumn(const TColumnInfo& pColumn);

// The result columns of a prepared QIBASE query. Raises EDatabaseError.
QList<TColumnInfo> DescribeColumns(const QSqlQuery& pQuery);

// Whether a text column reaches the client as raw bytes of unknown encoding
// (character set NONE), so that it must be read through a Windows-1252 cast.
bool IsRawText(const TColumnInfo& pColumn);

// Creates an empty database file (page size 8192, dialect 3, default
// character set NONE) and runs each statement in a transaction of its own.
// Forced writes stay on unless pForcedWrites is false (throw-away files).
// On a failure after the file was made, the file is dropped again. Raises
// EDatabaseError with the engine's message.
void CreateDatabaseFile(const QString& pPath, const QString& pUser, const QString& pPassword,
                        const QStringList& pStatements, bool pForcedWrites);

// Drops the database pDatabase (a file, or "host:path"), when it exists and
// nobody else is attached; a failure is ignored (a throw-away database).
void DropDatabaseFile(const QString& pDatabase, const QString& pUser, const QString& pPassword);
