#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The single-byte character set of the local database and of properties files
// written on the venue's Windows machines. Qt's own converters cover only the
// Unicode encodings and Latin-1, so the 32 characters where Windows-1252 and
// Latin-1 differ are mapped here.

QString FromWindows1252(QByteArrayView pBytes);

// A character that Windows-1252 cannot hold becomes '?'.
QByteArray ToWindows1252(QStringView pText);

// The text as it reads back after being stored in Windows-1252.
QString RoundTripWindows1252(QStringView pText);
