#pragma once

#include "common/Windows1252.h"

#include <QByteArray>
#include <QString>

// The text columns of the local database hold single-byte Windows-1252 text,
// the code page of the sales equipment that shares the file. The conversion
// itself is shared with the properties files (common/Windows1252.h); a
// character that Windows-1252 cannot hold becomes '?'.
inline QByteArray EncodeWin1252(const QString& pText)
{
  return ToWindows1252(pText);
}

inline QString DecodeWin1252(const QByteArray& pBytes)
{
  return FromWindows1252(pBytes);
}

// The text as it will read back after being stored.
inline QString ToWin1252Text(const QString& pText)
{
  return FromWindows1252(ToWindows1252(pText));
}
