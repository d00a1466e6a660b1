/*
 * Describes the six movement tables as static column lists, each column with its SQL type, size,
 * caption, required flag and role. From these lists it derives dataset field definitions, the sent
 * columns, the online flag column, and the SQL that creates each table and its primary key. Each
 * table is built once, on first use, and MovementTables keeps copies in a fixed order for lookup
 * by name. The derived methods expect the key column first and one Online column per table, as
 * every table here has.
 */
#include "db/MovementTables.h"

#include "db/DatabaseException.h"

namespace
{
using enum TFieldType;
using enum TMovementRole;

// Money is NUMERIC(15,2), so it reads back at scale -2 as exact cents; text types take Size, so
// VEN_EAN becomes VARCHAR(128), while memo and blob ignore it.
QString ColumnType(const TMovementColumn& pColumn)
{
  switch (pColumn.Type)
  {
  case ftSmallInt:
    return QStringLiteral("SMALLINT");
  case ftInteger:
    return QStringLiteral("INTEGER");
  case ftLargeInt:
    return QStringLiteral("BIGINT");
  case ftMoney:
    return QStringLiteral("NUMERIC(15,2)");
  case ftFloat:
    return QStringLiteral("DOUBLE PRECISION");
  case ftString:
    return QStringLiteral("VARCHAR(%1)").arg(pColumn.Size);
  case ftFixedChar:
    return QStringLiteral("CHAR(%1)").arg(pColumn.Size);
  case ftMemo:
    return QStringLiteral("BLOB SUB_TYPE TEXT");
  case ftBlob:
    return QStringLiteral("BLOB SUB_TYPE 0");
  case ftDate:
    return QStringLiteral("DATE");
  case ftTime:
    return QStringLiteral("TIME");
  case ftDateTime:
    return QStringLiteral("TIMESTAMP");
  }
  // Reached only for a value outside the enum, giving an empty type.
  return QString();
}
} // namespace

// clang-format off
const TMovementTable& VendaTable()
{
  // Entries run name, type, size, caption, required, role, and Size counts only for text. VENDA's
  // 13 columns are one key, one online flag, one Local column (VEN_CHECKIN_DTHR) and 10 sent ones;
  // Local columns are left out of SentColumns and OnlineField, yet Fields still marks them
  // written.
  static const TMovementTable CTable{QStringLiteral("VENDA"), {
    {QStringLiteral("VEN_ID"), ftInteger, 0, QStringLiteral("Identificador"), true, Key},
    {QStringLiteral("VEN_POV_ID"), ftInteger, 0, QStringLiteral("Ponto de Venda"), true, Sent},
    {QStringLiteral("VEN_ING_ID"), ftInteger, 0, QStringLiteral("Ingresso"), true, Sent},
    {QStringLiteral("VEN_EVE_ID"), ftInteger, 0, QStringLiteral("Evento"), true, Sent},
    {QStringLiteral("VEN_EAN"), ftString, 128, QStringLiteral("EAN"), true, Sent},
    {QStringLiteral("VEN_VALOR"), ftMoney, 0, QStringLiteral("R$ Valor"), true, Sent},
    {QStringLiteral("VEN_TIPO"), ftString, 10, QStringLiteral("Tipo"), true, Sent},
    {QStringLiteral("VEN_DTHR"), ftDateTime, 0, QStringLiteral("Data/Hora"), true, Sent},
    {QStringLiteral("VEN_ORIGEM"), ftString, 20, QStringLiteral("Origem"), true, Sent},
    {QStringLiteral("VEN_ONLINE"), ftSmallInt, 0, QStringLiteral("Online?"), true, Online},
    {QStringLiteral("VEN_CHECKIN"), ftSmallInt, 0, QStringLiteral("Checkin?"), true, Sent},
    {QStringLiteral("VEN_CHECKIN_DTHR"), ftDateTime, 0, QStringLiteral("Checkin Data/Hora"), false, Local},
    {QStringLiteral("VEN_QTDE_LIDA"), ftInteger, 0, QStringLiteral("Qtde. Lida"), false, Sent},
  }};
  return CTable;
}

const TMovementTable& CaixaTable()
{
  // CAX_HISTORICO is the only optional column here, so CreateTableSql leaves NOT NULL off it
  // alone.
  static const TMovementTable CTable{QStringLiteral("CAIXA"), {
    {QStringLiteral("CAX_ID"), ftInteger, 0, QStringLiteral("Identificador"), true, Key},
    {QStringLiteral("CAX_POV_ID"), ftInteger, 0, QStringLiteral("Ponto de Venda"), true, Sent},
    {QStringLiteral("CAX_EVE_ID"), ftInteger, 0, QStringLiteral("Evento"), true, Sent},
    {QStringLiteral("CAX_DTHR"), ftDateTime, 0, QStringLiteral("Data e Hora"), true, Sent},
    {QStringLiteral("CAX_TIPO"), ftInteger, 0, QStringLiteral("Tipo"), true, Sent},
    {QStringLiteral("CAX_VALOR"), ftMoney, 0, QStringLiteral("R$ Valor"), true, Sent},
    {QStringLiteral("CAX_HISTORICO"), ftString, 100, QStringLiteral("Histórico"), false, Sent},
    {QStringLiteral("CAX_ONLINE"), ftSmallInt, 0, QStringLiteral("Online?"), true, Online},
  }};
  return CTable;
}

const TMovementTable& FichaVendaTable()
{
  // There are two Local columns here: FVE_IMPRESSA is optional, while FVE_EQC_ID is created NOT
  // NULL even though it is not among the sent columns.
  static const TMovementTable CTable{QStringLiteral("FICHA_VENDA"), {
    {QStringLiteral("FVE_ID"), ftInteger, 0, QStringLiteral("Identificador"), true, Key},
    {QStringLiteral("FVE_FIC_ID"), ftInteger, 0, QStringLiteral("Ficha"), true, Sent},
    {QStringLiteral("FVE_VALOR"), ftMoney, 0, QStringLiteral("R$ Valor"), true, Sent},
    {QStringLiteral("FVE_DTHR"), ftDateTime, 0, QStringLiteral("Data/Hora"), true, Sent},
    {QStringLiteral("FVE_EAN"), ftString, 128, QStringLiteral("EAN"), true, Sent},
    {QStringLiteral("FVE_ONLINE"), ftSmallInt, 0, QStringLiteral("Online?"), true, Online},
    {QStringLiteral("FVE_IMPRESSA"), ftSmallInt, 0, QStringLiteral("Impressa?"), false, Local},
    {QStringLiteral("FVE_EQP_ID"), ftInteger, 0, QStringLiteral("Equipamento"), true, Sent},
    {QStringLiteral("FVE_EQC_ID"), ftInteger, 0, QStringLiteral("Caixa"), true, Local},
  }};
  return CTable;
}

const TMovementTable& EquipamentoCaixaTable()
{
  // EQC_DTHR_FECHAMENTO is optional, so a row can be stored before that column has a value.
  static const TMovementTable CTable{QStringLiteral("EQUIPAMENTO_CAIXA"), {
    {QStringLiteral("EQC_ID"), ftInteger, 0, QStringLiteral("Identificador"), true, Key},
    {QStringLiteral("EQC_EQP_ID"), ftInteger, 0, QStringLiteral("Equipamento"), true, Sent},
    {QStringLiteral("EQC_EVE_ID"), ftInteger, 0, QStringLiteral("Evento"), true, Sent},
    {QStringLiteral("EQC_DTHR_ABERTURA"), ftDateTime, 0, QStringLiteral("Data/Hora Abertura"), true, Sent},
    {QStringLiteral("EQC_DTHR_FECHAMENTO"), ftDateTime, 0, QStringLiteral("Data/Hora Fechamento"), false, Sent},
    {QStringLiteral("EQC_ONLINE"), ftSmallInt, 0, QStringLiteral("Online?"), true, Online},
  }};
  return CTable;
}

const TMovementTable& IngressoReimpressaoTable()
{
  // Captions here repeat the column names, and every column is required.
  static const TMovementTable CTable{QStringLiteral("INGRESSO_REIMPRESSAO"), {
    {QStringLiteral("IRE_ID"), ftInteger, 0, QStringLiteral("IRE_ID"), true, Key},
    {QStringLiteral("IRE_ING_ID"), ftInteger, 0, QStringLiteral("IRE_ING_ID"), true, Sent},
    {QStringLiteral("IRE_POV_ID"), ftInteger, 0, QStringLiteral("IRE_POV_ID"), true, Sent},
    {QStringLiteral("IRE_ONLINE"), ftSmallInt, 0, QStringLiteral("IRE_ONLINE"), true, Online},
    {QStringLiteral("IRE_DATA_HORA"), ftDateTime, 0, QStringLiteral("IRE_DATA_HORA"), true, Sent},
  }};
  return CTable;
}

const TMovementTable& FichaReimpressaoTable()
{
  // Same shape as INGRESSO_REIMPRESSAO, with all columns required.
  static const TMovementTable CTable{QStringLiteral("FICHA_REIMPRESSAO"), {
    {QStringLiteral("FRE_ID"), ftInteger, 0, QStringLiteral("FRE_ID"), true, Key},
    {QStringLiteral("FRE_FIC_ID"), ftInteger, 0, QStringLiteral("FRE_FIC_ID"), true, Sent},
    {QStringLiteral("FRE_EQP_ID"), ftInteger, 0, QStringLiteral("FRE_EQP_ID"), true, Sent},
    {QStringLiteral("FRE_ONLINE"), ftSmallInt, 0, QStringLiteral("FRE_ONLINE"), true, Online},
    {QStringLiteral("FRE_DATA_HORA"), ftDateTime, 0, QStringLiteral("FRE_DATA_HORA"), true, Sent},
  }};
  return CTable;
}
// clang-format on

const QList<TMovementTable>& MovementTables()
{
  // Copies of the six tables in a fixed order, built once; lookups by name search them in that
  // order.
  static const QList<TMovementTable> CTables{VendaTable(),
                                             CaixaTable(),
                                             FichaVendaTable(),
                                             EquipamentoCaixaTable(),
                                             IngressoReimpressaoTable(),
                                             FichaReimpressaoTable()};
  return CTables;
}

const TMovementTable& MovementTable(const QString& pTable)
{
  // Exact, case-sensitive match on the table name; an unknown name raises EDatabaseError.
  for (const TMovementTable& lTable : MovementTables())
    if (lTable.Table == pTable)
      return lTable;
  throw EDatabaseError(QStringLiteral("%1 não é uma tabela de movimentos").arg(pTable));
}

const TMovementColumn& TMovementTable::Column(const QString& pName) const
{
  // Same exact search by column name; a missing column raises EDatabaseError.
  for (const TMovementColumn& lColumn : Columns)
    if (lColumn.Name == pName)
      return lColumn;
  throw EDatabaseError(QStringLiteral("A tabela %1 não tem a coluna %2").arg(Table, pName));
}

QString TMovementTable::KeyField() const
{
  // The key is taken by position, not by role, so the Key column must stay first and Columns must
  // not be empty.
  return Columns.first().Name;
}

QString TMovementTable::OnlineField() const
{
  // Returns the first Online column's name, or an empty string when no column has that role.
  for (const TMovementColumn& lColumn : Columns)
    if (lColumn.Role == Online)
      return lColumn.Name;
  return QString();
}

QStringList TMovementTable::SentColumns() const
{
  QStringList lSent;
  // Only Sent columns, in declared order; the key, the online flag and Local columns are left out,
  // so VENDA gives 10 of its 13.
  for (const TMovementColumn& lColumn : Columns)
    if (lColumn.Role == Sent)
      lSent.append(lColumn.Name);
  return lSent;
}

QList<TFieldDef> TMovementTable::Fields() const
{
  QList<TFieldDef> lFields;
  // Origin is table-qualified ("VENDA.VEN_ID") and Name is left empty, so FieldName yields the
  // bare column. Only the Key role maps to the Key flag; Sent, Online and Local columns all become
  // Write, so Post stores each of them.
  for (const TMovementColumn& lColumn : Columns)
    lFields.append({QStringLiteral("%1.%2").arg(Table, lColumn.Name), lColumn.Type, lColumn.Size,
                    lColumn.Caption, lColumn.Required,
                    lColumn.Role == Key ? TFieldFlags::Key : TFieldFlags::Write});
  return lFields;
}

QString TMovementTable::CreateTableSql() const
{
  QStringList lColumns;
  // One indented line per column in declared order, with NOT NULL only where Required, e.g. "
  // CAX_HISTORICO VARCHAR(100)"; the primary key is added separately.
  for (const TMovementColumn& lColumn : Columns)
    lColumns.append(QStringLiteral("  %1 %2%3")
                        .arg(lColumn.Name, ColumnType(lColumn),
                             lColumn.Required ? QStringLiteral(" NOT NULL") : QString()));
  return QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(Table, lColumns.join(QStringLiteral(",\n")));
}

QString TMovementTable::PrimaryKeyName() const
{
  // For example PK_VENDA.
  return QStringLiteral("PK_%1").arg(Table);
}

QString TMovementTable::PrimaryKeySql() const
{
  // For example "ALTER TABLE VENDA ADD CONSTRAINT PK_VENDA PRIMARY KEY (VEN_ID)"; run it after
  // CreateTableSql, which has already made each Required key column NOT NULL.
  return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)")
      .arg(Table, PrimaryKeyName(), KeyField());
}
