#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The movement tables whose rows the synchronisation sends to the web system,
// and the change capture that keeps their online column true whoever writes
// them: a trigger sets the row's online column to 0 when a row is inserted
// without it, or when one of the sent columns changes while the writer leaves
// the online column as it was. The synchronisation's own transactions
// (TSyncTransaction) are left alone: they store what the web system holds.
struct TPendingTable
{
  QString Table;
  QString KeyField;
  QString OnlineField;
  // The table's own columns whose values the web system receives.
  QStringList SentColumns;

  QString TriggerName() const;
  QString TriggerSql() const;
};

const QList<TPendingTable>& PendingTables();
// Raises EDatabaseError for a table that is not a movement table.
const TPendingTable& PendingTable(const QString& pTable);
