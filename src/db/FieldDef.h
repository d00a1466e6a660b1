#pragma once

#include <QString>

enum class TFieldType
{
  ftSmallInt,  // SMALLINT (flags)
  ftInteger,   // INTEGER (identifiers, quantities)
  ftLargeInt,  // BIGINT, COUNT(...)
  ftMoney,     // NUMERIC(p,2): an exact TMoney
  ftFloat,     // DOUBLE PRECISION and other scaled numbers
  ftString,    // VARCHAR, single-byte text
  ftFixedChar, // CHAR(n); trailing blanks are dropped on reading
  ftMemo,      // BLOB SUB_TYPE TEXT, single-byte text
  ftBlob,      // BLOB SUB_TYPE 0, raw bytes (images)
  ftDate,
  ftTime,
  ftDateTime
};

// How Post treats a column: the key locates the row and is written on insert,
// written columns are stored, the others (columns of joined tables, computed
// columns) are only read.
enum class TFieldFlags
{
  None,
  Write,
  Key
};

// One column of a dataset: where it comes from in the SQL text (Origin, the
// table-qualified column "EVENTO.EVE_NOME"; empty for a column of a free
// statement), its name, type, size, caption and write flags.
struct TFieldDef
{
  QString Origin;
  TFieldType Type = TFieldType::ftString;
  int Size = 0;
  QString Caption;
  bool Required = false;
  TFieldFlags Flags = TFieldFlags::Write;
  QString Name; // the column name; empty means the part of Origin after the dot

  QString FieldName() const;
  bool IsKey() const { return Flags == TFieldFlags::Key; }
  bool IsWritten() const { return Flags != TFieldFlags::None; }
};
