#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

// Dates and times travel to and from the web system in the fixed notation
// "dd/mm/yyyy hh:mm:ss", whatever the machine's regional settings.
QString DateTimeToText(const QDateTime& pValue);
// "yyyy-mm-ddThh:mm:ss", as Qt::ISODate writes a local date and time.
QString DateTimeToIsoText(const QDateTime& pValue);

// Parse the fixed notation: day, month and year of one or two (year up to four)
// digits separated by '/', hours, minutes and optional seconds separated by ':'.
// A text that does not fit raises EConvertError.
QDate TextToDate(const QString& pText);
QDateTime TextToDateTime(const QString& pText);
QTime TextToTime(const QString& pText);

// Decodes standard base64 (RFC 4648, '=' padding). A character outside ASCII
// counts as '?'; text that is not base64 raises EConvertError.
QByteArray Base64ToStream(const QString& pText);

// Splits at every occurrence of pSeparator (letter case ignored) and at line
// breaks, as a string list's text assignment does: no items for an empty text,
// no empty last item for a trailing separator.
QStringList SplitText(const QString& pText, const QString& pSeparator);

// Compares two dotted versions part by part as whole numbers, up to four parts.
// 0 when equal, 1 when pVersionA is newer, 2 when pVersionB is newer.
// A part that is not a whole number raises EConvertError.
int CompareVersion(const QString& pVersionA, const QString& pVersionB);
