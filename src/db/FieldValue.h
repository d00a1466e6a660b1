#pragma once

#include "common/Money.h"
#include "db/FieldDef.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>

// The values of the local database as the program holds them, one per column,
// and their conversions: from what a caller assigns or binds, to what a caller
// reads, and to and from each of the two ways to the database (Qt's driver and
// Firebird's own interface, db/firebird). Both ways go through these
// functions, so money, date-times, texts and nulls convert alike on either.
// Held form: whole numbers as qint64, money as whole cents, texts decoded, null
// as a null QVariant. Helpers of the data access classes; not part of the
// layer's API. Conversions that cannot be made raise EConvertError.

bool IsTextField(TFieldType pType);

// The engine's numbers of the character sets a column or marker may carry.
enum class TCharset
{
  csNone = 0,
  csOctets = 1,
  csUnicodeFss = 3,
  csUtf8 = 4,
  csIso8859_1 = 21,
  csWin1252 = 53
};

// The text the bytes of a column stand for, by the column's character set
// (the low byte of pCharset): the database's single-byte text (NONE, OCTETS,
// WIN1252, and ISO8859_1, the form BytesCast hands the bytes over in) through
// the program's Windows-1252 table, UTF8 and UNICODE_FSS as UTF-8.
QString TextFromBytes(QByteArrayView pBytes, int pCharset);
// The bytes of a text for a marker of pCharset; a character Windows-1252
// lacks becomes '?' in the single-byte sets.
QByteArray TextToBytes(QStringView pText, int pCharset);

// Money and the engine's scaled integers (the value times ten to pScale, a
// scale of 0 or less): exact at scale -2, rounded to the cent (halves away
// from zero) at finer scales.
TMoney MoneyFromScaled(qint64 pScaled, int pScale);
qint64 MoneyToScaled(TMoney pMoney, int pScale);

// A value read from the driver in the held form; CHAR columns lose their
// trailing blanks.
QVariant ValueFromDatabase(const QVariant& pValue, const TFieldDef& pDef);
// A held value as the driver binds it.
QVariant ValueToDatabase(const QVariant& pValue, const TFieldDef& pDef);
// Any value turned into the held form for the column: an empty text clears a
// column that is not text, texts keep only what Windows-1252 holds and are cut
// to the column's size (when it has one). Money is taken from a TMoney, a
// double, a decimal text ("12.34") or a whole number of units (12 is 12.00).
QVariant StoredValue(const QVariant& pValue, const TFieldDef& pDef);
QVariant StoredMoney(TMoney pValue, const TFieldDef& pDef);

// Two held values of one column: nulls first, texts by code point.
int CompareValues(const QVariant& pLeft, const QVariant& pRight);

// What TField reads; a null value gives the type's empty value.
QVariant PublicValue(const QVariant& pValue, const TFieldDef& pDef); // money as its double
QString ValueAsString(const QVariant& pValue, const TFieldDef& pDef);
qint64 ValueAsLargeInt(const QVariant& pValue, const TFieldDef& pDef);
double ValueAsFloat(const QVariant& pValue, const TFieldDef& pDef);
TMoney ValueAsMoney(const QVariant& pValue, const TFieldDef& pDef);
QDate ValueAsDate(const QVariant& pValue);
QTime ValueAsTime(const QVariant& pValue);
QDateTime ValueAsDateTime(const QVariant& pValue);
QByteArray ValueAsBytes(const QVariant& pValue, const TFieldDef& pDef);
