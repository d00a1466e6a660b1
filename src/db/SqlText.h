#pragma once

#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Helpers of the data access classes for SQL text; not part of the layer's API.

// A statement with its ":NAME" parameters turned into positional '?' markers
// and the values in marker order. A text value is sent as single-byte text:
// its marker is wrapped in a cast to Windows-1252 (the engine converts it),
// and characters Windows-1252 lacks become '?'.
struct TBoundSql
{
  QString Sql;
  QVariantList Values;
};

// Raises EDatabaseError for a parameter that pParams does not hold.
TBoundSql BindNamed(const QString& pSql, const QVariantMap& pParams);

// The cast that makes the engine read or write single-byte text.
QString Win1252Cast(const QString& pExpression, int pSize);

// The cast that reads a single-byte text column as the bytes it holds: the
// engine hands each byte over as the character of the same number (ISO8859_1
// maps all 256 one to one, where its Windows-1252 table leaves five bytes
// without a character), and BytesCastText decodes them by the program's own
// Windows-1252 table.
QString BytesCast(const QString& pExpression, int pSize);
QString BytesCastText(const QVariant& pValue);

// Position of a keyword at the outermost level of pSql (outside parentheses,
// literals and comments), or -1.
qsizetype FindTopLevelKeyword(const QString& pSql, const QString& pKeyword, qsizetype pFrom = 0);

// Raises EDatabaseError with the engine's text of pError.
[[noreturn]] void RaiseDatabaseError(const QSqlError& pError);
