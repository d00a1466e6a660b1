#pragma once

#include <QString>

struct TMovementTable;

// The change capture that keeps a movement table's online column true whoever
// writes it: a trigger sets the row's online column to 0 when a row is inserted
// without it, or when one of the sent columns changes while the writer leaves
// the online column as it was. The synchronisation's own transactions
// (TSyncTransaction) are left alone: they store what the web system holds.
QString PendingTriggerName(const TMovementTable& pTable);
QString PendingTriggerSql(const TMovementTable& pTable);
