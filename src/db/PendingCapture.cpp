/*
 * Lists the movement tables the change capture watches and builds, for each one, the trigger that
 * resets its online column to 0. Each entry holds the table, its key, its online column and its
 * sent columns. TriggerName and TriggerSql turn one entry into the trigger's name and CREATE
 * TRIGGER text, and PendingTable finds an entry by table name.
 */
#include "db/PendingCapture.h"

#include "db/DatabaseException.h"
#include "db/firebird/SyncTransaction.h"

// clang-format off
const QList<TPendingTable>& PendingTables()
{
  // Built once, on the first call; the upgrade appends one trigger step per entry in this order.
  static const QList<TPendingTable> CTables = {
    {QStringLiteral("VENDA"), QStringLiteral("VEN_ID"), QStringLiteral("VEN_ONLINE"),
     {QStringLiteral("VEN_EVE_ID"), QStringLiteral("VEN_ING_ID"), QStringLiteral("VEN_POV_ID"),
      QStringLiteral("VEN_EAN"), QStringLiteral("VEN_VALOR"), QStringLiteral("VEN_TIPO"),
      QStringLiteral("VEN_DTHR"), QStringLiteral("VEN_CHECKIN"), QStringLiteral("VEN_ORIGEM"),
      QStringLiteral("VEN_QTDE_LIDA")}},
    {QStringLiteral("CAIXA"), QStringLiteral("CAX_ID"), QStringLiteral("CAX_ONLINE"),
     {QStringLiteral("CAX_EVE_ID"), QStringLiteral("CAX_POV_ID"), QStringLiteral("CAX_VALOR"),
      QStringLiteral("CAX_TIPO"), QStringLiteral("CAX_DTHR"), QStringLiteral("CAX_HISTORICO")}},
    {QStringLiteral("FICHA_VENDA"), QStringLiteral("FVE_ID"), QStringLiteral("FVE_ONLINE"),
     {QStringLiteral("FVE_FIC_ID"), QStringLiteral("FVE_VALOR"), QStringLiteral("FVE_DTHR"),
      QStringLiteral("FVE_EAN"), QStringLiteral("FVE_EQP_ID")}},
    {QStringLiteral("EQUIPAMENTO_CAIXA"), QStringLiteral("EQC_ID"), QStringLiteral("EQC_ONLINE"),
     {QStringLiteral("EQC_EVE_ID"), QStringLiteral("EQC_EQP_ID"), QStringLiteral("EQC_DTHR_ABERTURA"),
      QStringLiteral("EQC_DTHR_FECHAMENTO")}},
    {QStringLiteral("INGRESSO_REIMPRESSAO"), QStringLiteral("IRE_ID"), QStringLiteral("IRE_ONLINE"),
     {QStringLiteral("IRE_ING_ID"), QStringLiteral("IRE_POV_ID"), QStringLiteral("IRE_DATA_HORA")}},
    {QStringLiteral("FICHA_REIMPRESSAO"), QStringLiteral("FRE_ID"), QStringLiteral("FRE_ONLINE"),
     {QStringLiteral("FRE_FIC_ID"), QStringLiteral("FRE_EQP_ID"), QStringLiteral("FRE_DATA_HORA")}},
  };
  return CTables;
}
// clang-format on

const TPendingTable& PendingTable(const QString& pTable)
{
  for (const TPendingTable& lTable : PendingTables())
    if (lTable.Table == pTable)
      return lTable;
  // Reached when no entry has exactly this name; the comparison is case-sensitive.
  throw EDatabaseError(QStringLiteral("%1 não é uma tabela de movimentos").arg(pTable));
}

QString TPendingTable::TriggerName() const
{
  // Takes the key's first three characters, so VEN_ID gives TRG_VEN_PENDENTE; names stay distinct
  // only while the tables' prefixes do.
  return QStringLiteral("TRG_%1_PENDENTE").arg(KeyField.left(3));
}

QString TPendingTable::TriggerSql() const
{
  QStringList lChanged;
  // One test per sent column, and any single difference counts as a change; a column missing from
  // SentColumns can change without resetting the flag.
  for (const QString& lColumn : SentColumns)
    lChanged.append(QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1").arg(lColumn));
  // The whole body is skipped while the transaction carries the synchronisation's context
  // variable. Example: an update that changes only VEN_CHECKIN sets VEN_ONLINE to 0. An update
  // that also writes VEN_ONLINE keeps the value written. An insert without VEN_ONLINE gets 0.
  return QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
                        "BEGIN\n"
                        "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', '%3') IS NULL) THEN\n"
                        "  BEGIN\n"
                        "    IF (INSERTING) THEN\n"
                        "    BEGIN\n"
                        "      IF (NEW.%4 IS NULL) THEN\n"
                        "        NEW.%4 = 0;\n"
                        "    END\n"
                        "    ELSE IF (NEW.%4 IS NOT DISTINCT FROM OLD.%4 AND (%5)) THEN\n"
                        "      NEW.%4 = 0;\n"
                        "  END\n"
                        "END")
      .arg(TriggerName(), Table, QString::fromLatin1(TSyncTransaction::CSincronizacaoContext), OnlineField,
           lChanged.join(QStringLiteral(" OR ")));
}
