#pragma once

#include "db/FieldDef.h"

#include <QList>
#include <QString>
#include <QStringList>

// The movement tables: the rows the sales equipment records and the
// synchronisation sends to the web system, each table declared once here. The
// declaration creates the table, gives the DAOs their column definitions,
// names the columns the change capture watches and the upload's marking
// compares, and gives the download its text sizes.

// What a column is to the synchronisation.
enum class TMovementRole
{
  Key,    // the row's own identifier, from the table's sequence
  Sent,   // a value the web system receives
  Online, // 1 once the web system accepted the row
  Local   // kept here only
};

struct TMovementColumn
{
  QString Name;
  TFieldType Type;
  int Size; // characters of a text column
  QString Caption;
  bool Required; // NOT NULL
  TMovementRole Role;
};

struct TMovementTable
{
  QString Table;
  // Every column in table order, the key first.
  QList<TMovementColumn> Columns;

  // Raises EDatabaseError for a column the table does not have.
  const TMovementColumn& Column(const QString& pName) const;
  QString KeyField() const;
  QString OnlineField() const;
  // The columns the web system receives, in table order.
  QStringList SentColumns() const;
  // The columns as the DAOs' datasets declare them ("TABLE.COLUMN").
  QList<TFieldDef> Fields() const;

  // The table without its key, and the key, as two statements.
  QString CreateTableSql() const;
  QString PrimaryKeySql() const;
  QString PrimaryKeyName() const;
};

// The movement tables in upload order.
const QList<TMovementTable>& MovementTables();
// Raises EDatabaseError for a table that is not a movement table.
const TMovementTable& MovementTable(const QString& pTable);

const TMovementTable& VendaTable();
const TMovementTable& CaixaTable();
const TMovementTable& FichaVendaTable();
const TMovementTable& EquipamentoCaixaTable();
const TMovementTable& IngressoReimpressaoTable();
const TMovementTable& FichaReimpressaoTable();
