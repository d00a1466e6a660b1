#pragma once

#include <QString>

#include <functional>

// The class and message of the exception a call raised ("EVaduWebException:
// ..."), or an empty text when it returned.
QString FailureOf(const std::function<void()>& pCall);
