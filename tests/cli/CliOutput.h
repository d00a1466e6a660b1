#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a vaduserver-cli process wrote, without Qt's own notes about the
// environment ("QStandardPaths: XDG_RUNTIME_DIR not set").
inline QString ProgramLines(const QByteArray& pOutput)
{
  QStringList lLines = QString::fromUtf8(pOutput).split(u'\n');
  lLines.removeIf([](const QString& pLine) { return pLine.startsWith(QStringLiteral("QStandardPaths:")); });
  return lLines.join(u'\n');
}
