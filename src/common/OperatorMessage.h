#pragma once

#include <QString>

// What an operator is told about a failure that comes from below the program's
// own sentences: the HTTP library's and Firebird's English texts ("Empty reply
// from server", "I/O error during \"lock\" operation ... Database already
// opened with engine instance ..."). Known causes become a Portuguese sentence
// with the cause and what to do; anything else, the program's own Portuguese
// sentences included, comes back unchanged. The original belongs in the log.
QString OperatorMessage(const QString& pMessage);
