#pragma once

#include <QString>

#include <functional>
#include <ostream>

// The class and message of the exception a call raised ("EVaduWebException:
// ..."), or an empty text when it returned.
QString FailureOf(const std::function<void()>& pCall);

// GoogleTest prints a QString as its UTF-8 text.
inline void PrintTo(const QString& pText, std::ostream* pStream)
{
  *pStream << '"' << pText.toStdString() << '"';
}
