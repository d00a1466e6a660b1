#pragma once

#include "common/Money.h"
#include "db/DataSet.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

// The values a dataset holds, one per column, and their conversions: to and
// from the driver, from what a caller assigns, and to what a caller reads.
// Held form: whole numbers as qint64, money as whole cents, texts decoded, null
// as a null QVariant. Helpers of the data access classes; not part of the
// layer's API. Conversions that cannot be made raise EConvertError.

bool IsTextField(TFieldType pType);

// A value read from the driver in the held form; CHAR columns lose their
// trailing blanks.
QVariant ValueFromDatabase(const QVariant& pValue, const TFieldDef& pDef);
// A held value as the driver binds it.
QVariant ValueToDatabase(const QVariant& pValue, const TFieldDef& pDef);
// Any value turned into the held form for the column: an empty text clears a
// column that is not text, texts keep only what Windows-1252 holds and are cut
// to the column's size.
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
