#pragma once

#include "db/FieldDef.h"

#include <QList>
#include <QString>

#include <memory>

class QSqlQuery;
class TConnectionAdapter;

// A free SELECT statement read by a dataset: it has no table of its own, so the
// dataset is read-only, and its fields come from the statement's result each
// time it opens. Helpers of TDataSet; not part of the layer's API.

// A fresh query prepared to read pSql (its parameters already turned into
// markers), and the fields of its result in pFields: text columns as ftString
// with their size in characters, scale-2 numbers as ftMoney, and so on. Text of
// character set NONE is read through a derived table that converts it from
// Windows-1252. pFields is left as it was when the engine refuses the
// statement (EDatabaseError).
std::unique_ptr<QSqlQuery> PrepareFreeStatement(TConnectionAdapter& pConnection, const QString& pSql,
                                                QList<TFieldDef>& pFields);

// What the writing operations of a free statement's dataset raise.
[[noreturn]] void RaiseReadOnlyDataSet(const QString& pDataSetName);
