/*
 * Brings an existing or empty database up to the schema the program needs, one object at a time.
 * UpgradeSteps lists the steps in order, ending with one trigger step per change-capture table.
 * UpgradeSchema passes each step's objects to CreateObject, which asks the catalogue through
 * ObjectExists and creates only what is absent. Running it again on an upgraded database therefore
 * creates nothing. A step that created something is reported through the callback with the text
 * StepReport composes.
 */
#include "db/SchemaUpgrade.h"

#include "db/DatabaseException.h"
#include "db/PendingCapture.h"
#include "db/Statement.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <algorithm>

namespace
{
// The kind chooses which catalogue query ObjectExists runs and how StepReport words a step.
enum class TSchemaObjectKind
{
  Column,
  Table,
  Constraint,
  Sequence,
  Index,
  Trigger,
  Row
};

// One object of the schema and the statement that creates it. Table is the
// owning table of a column; Name is the object's own name.
struct TSchemaObject
{
  TSchemaObjectKind Kind;
  // Empty for a sequence. The Column and Constraint checks compare it; the Index, Trigger and Row
  // checks do not.
  QString Table;
  QString Name;
  // Run as written, and only while the object is not found.
  QString Statement;
};

// A step adds one table (or column) with everything that belongs to it, which
// names the step. The objects are created in the order listed. A new step
// goes at the end of this list; a new object of an existing table goes at the
// end of its step.
struct TUpgradeStep
{
  QList<TSchemaObject> Objects;
};

// The existence check matches both the table and the column name.
TSchemaObject Column(const QString& pTable, const QString& pColumn, const QString& pStatement)
{
  return {TSchemaObjectKind::Column, pTable, pColumn, pStatement};
}

TSchemaObject Table(const QString& pTable, const QString& pStatement)
{
  // Table and Name are both the table's name, so StepReport can find a newly created table among
  // the created names.
  return {TSchemaObjectKind::Table, pTable, pTable, pStatement};
}

TSchemaObject Constraint(const QString& pTable, const QString& pName, const QString& pStatement)
{
  return {TSchemaObjectKind::Constraint, pTable, pName, pStatement};
}

TSchemaObject Sequence(const QString& pName, const QString& pStatement)
{
  // A sequence belongs to no table, so Table is empty.
  return {TSchemaObjectKind::Sequence, QString(), pName, pStatement};
}

TSchemaObject Index(const QString& pTable, const QString& pName, const QString& pStatement)
{
  return {TSchemaObjectKind::Index, pTable, pName, pStatement};
}

TSchemaObject Trigger(const QString& pTable, const QString& pName, const QString& pStatement)
{
  return {TSchemaObjectKind::Trigger, pTable, pName, pStatement};
}

// The row the synchronisation lock is held on (event 0, kind 'Trava').
TSchemaObject LockRow()
{
  // Looked up by SIN_EVE_ID = 0 and SIN_TIPO equal to Name, so the row is inserted only when
  // missing. It must follow the SINCRONIZACAO table in its step.
  return {TSchemaObjectKind::Row, QStringLiteral("SINCRONIZACAO"), QStringLiteral("Trava"),
          QStringLiteral("INSERT INTO SINCRONIZACAO (SIN_EVE_ID, SIN_TIPO) VALUES (0, 'Trava')")};
}

// One step per change-capture table, each holding only that table's trigger, so StepReport words
// it as a trigger.
QList<TUpgradeStep> PendingCaptureSteps()
{
  QList<TUpgradeStep> lSteps;
  for (const TPendingTable& lTable : PendingTables())
    lSteps.append({{Trigger(lTable.Table, lTable.TriggerName(), lTable.TriggerSql())}});
  return lSteps;
}

QList<TUpgradeStep> UpgradeSteps()
{
  // Steps run in this order, and the capture triggers are appended after every listed step. A
  // Table object is skipped when the table exists, but each later constraint, sequence or column
  // of its step is checked on its own, so a half-done step is completed.
  return QList<TUpgradeStep>{
             {{Column(
                 QStringLiteral("ORGANIZADOR"), QStringLiteral("ORG_LOGO_CABECALHO"),
                 QStringLiteral(
                     "ALTER TABLE ORGANIZADOR ADD ORG_LOGO_CABECALHO BLOB SUB_TYPE 0 SEGMENT SIZE 80"))}},
             {{Table(QStringLiteral("CAIXA"),
                     QStringLiteral(
                         "CREATE TABLE CAIXA (     CAX_ID         INTEGER NOT NULL,     CAX_POV_ID     "
                         "INTEGER NOT "
                         "NULL,      CAX_EVE_ID     INTEGER NOT NULL,      CAX_DTHR       TIMESTAMP NOT "
                         "NULL,     "
                         "CAX_TIPO       INTEGER NOT NULL,     CAX_VALOR      NUMERIC(15,2) NOT NULL,      "
                         "CAX_HISTORICO  VARCHAR(100),      CAX_ONLINE     SMALLINT NOT NULL  );")),
               Constraint(QStringLiteral("CAIXA"), QStringLiteral("PK_CAIXA"),
                          QStringLiteral("ALTER TABLE CAIXA ADD CONSTRAINT PK_CAIXA PRIMARY KEY (CAX_ID);")),
               Constraint(
                   QStringLiteral("CAIXA"), QStringLiteral("FK_CAX_EVE_ID"),
                   QStringLiteral("ALTER TABLE CAIXA ADD CONSTRAINT FK_CAX_EVE_ID FOREIGN KEY (CAX_EVE_ID) "
                                  "REFERENCES EVENTO (EVE_ID) ON DELETE CASCADE ON UPDATE CASCADE;")),
               Constraint(
                   QStringLiteral("CAIXA"), QStringLiteral("FK_CAX_POV_ID"),
                   QStringLiteral("ALTER TABLE CAIXA ADD CONSTRAINT FK_CAX_POV_ID FOREIGN KEY (CAX_POV_ID) "
                                  "REFERENCES PONTO_VENDA (POV_ID) ON UPDATE CASCADE;")),
               Sequence(QStringLiteral("SEQ_CAX_ID"), QStringLiteral("CREATE SEQUENCE SEQ_CAX_ID;"))}},
             {{Table(QStringLiteral("INGRESSO_REIMPRESSAO"),
                     QStringLiteral(
                         "CREATE TABLE INGRESSO_REIMPRESSAO (     IRE_ID         INTEGER NOT NULL,     "
                         "IRE_ING_ID     INTEGER NOT NULL,     IRE_POV_ID     INTEGER NOT NULL,     "
                         "IRE_ONLINE     SMALLINT NOT NULL,     IRE_DATA_HORA  TIMESTAMP NOT NULL ); ")),
               Constraint(
                   QStringLiteral("INGRESSO_REIMPRESSAO"), QStringLiteral("PK_INGRESSO_REIMPRESSAO"),
                   QStringLiteral("ALTER TABLE INGRESSO_REIMPRESSAO ADD CONSTRAINT PK_INGRESSO_REIMPRESSAO "
                                  "PRIMARY KEY (IRE_ID);")),
               Constraint(
                   QStringLiteral("INGRESSO_REIMPRESSAO"), QStringLiteral("FK_IRE_ING"),
                   QStringLiteral(
                       "ALTER TABLE INGRESSO_REIMPRESSAO ADD CONSTRAINT FK_IRE_ING FOREIGN KEY "
                       "(IRE_ING_ID) REFERENCES INGRESSO (ING_ID) ON DELETE CASCADE ON UPDATE CASCADE;")),
               Constraint(
                   QStringLiteral("INGRESSO_REIMPRESSAO"), QStringLiteral("FK_IRE_POV"),
                   QStringLiteral(
                       "ALTER TABLE INGRESSO_REIMPRESSAO ADD CONSTRAINT FK_IRE_POV FOREIGN KEY (IRE_POV_ID) "
                       "REFERENCES PONTO_VENDA (POV_ID) ON DELETE CASCADE ON UPDATE CASCADE;")),
               Sequence(QStringLiteral("SEQ_IRE_ID"), QStringLiteral("CREATE SEQUENCE SEQ_IRE_ID;"))}},
             {{Table(QStringLiteral("FICHA_REIMPRESSAO"),
                     QStringLiteral(
                         "CREATE TABLE FICHA_REIMPRESSAO (     FRE_ID         INTEGER NOT NULL,     "
                         "FRE_FIC_ID     INTEGER NOT NULL,     FRE_EQP_ID     INTEGER NOT NULL,     "
                         "FRE_ONLINE     SMALLINT NOT NULL,     FRE_DATA_HORA  TIMESTAMP NOT NULL ); ")),
               Constraint(QStringLiteral("FICHA_REIMPRESSAO"), QStringLiteral("PK_FICHA_REIMPRESSAO"),
                          QStringLiteral("ALTER TABLE FICHA_REIMPRESSAO ADD CONSTRAINT PK_FICHA_REIMPRESSAO "
                                         "PRIMARY KEY (FRE_ID);")),
               Constraint(
                   QStringLiteral("FICHA_REIMPRESSAO"), QStringLiteral("FK_FRE_EQP"),
                   QStringLiteral(
                       "ALTER TABLE FICHA_REIMPRESSAO ADD CONSTRAINT FK_FRE_EQP FOREIGN KEY (FRE_EQP_ID) "
                       "REFERENCES EQUIPAMENTO (EQP_ID) ON DELETE CASCADE ON UPDATE CASCADE;")),
               Constraint(
                   QStringLiteral("FICHA_REIMPRESSAO"), QStringLiteral("FK_FRE_FIC"),
                   QStringLiteral(
                       "ALTER TABLE FICHA_REIMPRESSAO ADD CONSTRAINT FK_FRE_FIC FOREIGN KEY (FRE_FIC_ID) "
                       "REFERENCES FICHA (FIC_ID) ON DELETE CASCADE ON UPDATE CASCADE;")),
               Sequence(QStringLiteral("SEQ_FRE_ID"), QStringLiteral("CREATE SEQUENCE SEQ_FRE_ID;"))}},
             // Here the sequence comes first.
             {{Sequence(QStringLiteral("SEQ_FIV_ID"), QStringLiteral("CREATE SEQUENCE SEQ_FIV_ID;")),
               Table(QStringLiteral("FICHA_VIA"),
                     QStringLiteral("CREATE TABLE FICHA_VIA (     FIV_ID INTEGER NOT NULL,     FIV_FIC_ID "
                                    "INTEGER NOT NULL,    "
                                    " FIV_NUMERO INTEGER,     FIV_DESCRICAO VARCHAR(100),     FIV_VALOR "
                                    "NUMERIC(15, 2) ); ")),
               Constraint(
                   QStringLiteral("FICHA_VIA"), QStringLiteral("PK_FICHA_VIA"),
                   QStringLiteral("ALTER TABLE FICHA_VIA ADD CONSTRAINT PK_FICHA_VIA PRIMARY KEY (FIV_ID);")),
               Constraint(QStringLiteral("FICHA_VIA"), QStringLiteral("FK_FIV_FIC_ID"),
                          QStringLiteral(
                              "ALTER TABLE FICHA_VIA ADD CONSTRAINT FK_FIV_FIC_ID FOREIGN KEY (FIV_FIC_ID) "
                              "REFERENCES FICHA(FIC_ID) ON DELETE CASCADE ON UPDATE CASCADE;"))}},
             // The dashboard reads the sales of a period by their moment.
             {{Index(QStringLiteral("VENDA"), QStringLiteral("IDX_VEN_DTHR"),
                     QStringLiteral("CREATE INDEX IDX_VEN_DTHR ON VENDA (VEN_DTHR);"))}},
             {{Index(QStringLiteral("FICHA_VENDA"), QStringLiteral("IDX_FVE_DTHR"),
                     QStringLiteral("CREATE INDEX IDX_FVE_DTHR ON FICHA_VENDA (FVE_DTHR);"))}},
             // Per event and kind of exchange, the last successful one and the rows it
             // moved; event 0 holds the row the synchronisation lock is taken on.
             {{Table(QStringLiteral("SINCRONIZACAO"),
                     QStringLiteral("CREATE TABLE SINCRONIZACAO (SIN_EVE_ID INTEGER NOT NULL, SIN_TIPO "
                                    "VARCHAR(30) NOT NULL, "
                                    "SIN_DATA_HORA TIMESTAMP, SIN_QUANTIDADE INTEGER);")),
               Constraint(
                   QStringLiteral("SINCRONIZACAO"), QStringLiteral("PK_SINCRONIZACAO"),
                   QStringLiteral("ALTER TABLE SINCRONIZACAO ADD CONSTRAINT PK_SINCRONIZACAO PRIMARY KEY "
                                  "(SIN_EVE_ID, SIN_TIPO);")),
               LockRow(),
               // Who holds the lock: machine and process, on the row 'Dono da trava'.
               Column(QStringLiteral("SINCRONIZACAO"), QStringLiteral("SIN_DETALHE"),
                      QStringLiteral("ALTER TABLE SINCRONIZACAO ADD SIN_DETALHE VARCHAR(200)")),
               // The last exchange that moved rows, and the last failure with its time:
               // a success of nothing to send does not hide that the rows never went.
               Column(QStringLiteral("SINCRONIZACAO"), QStringLiteral("SIN_ENVIO_DATA_HORA"),
                      QStringLiteral("ALTER TABLE SINCRONIZACAO ADD SIN_ENVIO_DATA_HORA TIMESTAMP")),
               Column(QStringLiteral("SINCRONIZACAO"), QStringLiteral("SIN_ERRO"),
                      QStringLiteral("ALTER TABLE SINCRONIZACAO ADD SIN_ERRO VARCHAR(1000)")),
               Column(QStringLiteral("SINCRONIZACAO"), QStringLiteral("SIN_ERRO_DATA_HORA"),
                      QStringLiteral("ALTER TABLE SINCRONIZACAO ADD SIN_ERRO_DATA_HORA TIMESTAMP"))}},
             // The dashboard sums each cash session's chip sales.
             {{Index(QStringLiteral("FICHA_VENDA"), QStringLiteral("IDX_FVE_EQC_ID"),
                     QStringLiteral("CREATE INDEX IDX_FVE_EQC_ID ON FICHA_VENDA (FVE_EQC_ID);"))}},
         } +
         PendingCaptureSteps();
}

// The object counts as present when the query's result, read as text, is non-empty; each map entry
// is bound to the parameter its key names.
bool Exists(TConnectionAdapter& pConnection, const QString& pSql, const QVariantMap& pNames)
{
  TStatement lStatement(pConnection);
  lStatement.Build(pSql);
  for (auto lName = pNames.constBegin(); lName != pNames.constEnd(); ++lName)
    lStatement.Bind(lName.key(), lName.value());
  return !lStatement.AsString().isEmpty();
}

bool ObjectExists(TConnectionAdapter& pConnection, const TSchemaObject& pObject)
{
  // Holds only the name, for the kinds that check by name alone; Column and Constraint bind the
  // table as well.
  const QVariantMap lName{{QStringLiteral("NAME"), pObject.Name}};
  switch (pObject.Kind)
  {
  case TSchemaObjectKind::Column:
    // Looked up together with its table, since the same column name may exist in other tables.
    return Exists(pConnection,
                  QStringLiteral("SELECT RDB$RELATION_FIELDS.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS "
                                 "WHERE RDB$RELATION_FIELDS.RDB$RELATION_NAME = :TABLE_NAME "
                                 "AND RDB$RELATION_FIELDS.RDB$FIELD_NAME = :NAME"),
                  {{QStringLiteral("TABLE_NAME"), pObject.Table}, {QStringLiteral("NAME"), pObject.Name}});
  case TSchemaObjectKind::Table:
    return Exists(
        pConnection,
        QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME"), lName);
  case TSchemaObjectKind::Constraint:
    // A constraint name is unique in the database; the table is checked too,
    // so a key of the same name on another table does not count.
    return Exists(pConnection,
                  QStringLiteral("SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS "
                                 "WHERE RDB$CONSTRAINT_NAME = :NAME AND RDB$RELATION_NAME = :TABLE_NAME"),
                  {{QStringLiteral("TABLE_NAME"), pObject.Table}, {QStringLiteral("NAME"), pObject.Name}});
  case TSchemaObjectKind::Sequence:
    return Exists(
        pConnection,
        QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :NAME"),
        lName);
  // Index and trigger names are checked by name only, without their table.
  case TSchemaObjectKind::Index:
    return Exists(pConnection,
                  QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NAME"),
                  lName);
  case TSchemaObjectKind::Trigger:
    return Exists(pConnection,
                  QStringLiteral("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :NAME"),
                  lName);
  // Queries SINCRONIZACAO itself, so that table must already exist when a Row object is checked.
  case TSchemaObjectKind::Row:
    return Exists(
        pConnection,
        QStringLiteral("SELECT SIN_TIPO FROM SINCRONIZACAO WHERE SIN_EVE_ID = 0 AND SIN_TIPO = :NAME"),
        lName);
  }
  // Reached only for a value outside the enum, since every kind has its case.
  return false;
}

QString StepReport(const TUpgradeStep& pStep, const QStringList& pCreated)
{
  // A step of indexes or triggers alone adds them to a base table.
  const auto lAllOf = [&pStep](TSchemaObjectKind pKind) {
    return std::all_of(pStep.Objects.cbegin(), pStep.Objects.cend(),
                       [pKind](const TSchemaObject& pObject) { return pObject.Kind == pKind; });
  };
  // Example: the IDX_VEN_DTHR step reports "Índice IDX_VEN_DTHR criado".
  if (lAllOf(TSchemaObjectKind::Index))
    return QStringLiteral("Índice %1 criado").arg(pCreated.join(QStringLiteral(", ")));
  if (lAllOf(TSchemaObjectKind::Trigger))
    return QStringLiteral("Gatilho %1 criado").arg(pCreated.join(QStringLiteral(", ")));
  // Any other step must hold a Table or Column object, as every mixed step in UpgradeSteps does.
  // The first such object heads the report, so FICHA_VIA's table heads its step even after the
  // sequence.
  const TSchemaObject& lHead =
      *std::find_if(pStep.Objects.cbegin(), pStep.Objects.cend(), [](const TSchemaObject& pObject) {
        return pObject.Kind == TSchemaObjectKind::Table || pObject.Kind == TSchemaObjectKind::Column;
      });
  const QString lObject = lHead.Kind == TSchemaObjectKind::Column
                              ? QStringLiteral("Coluna %1.%2").arg(lHead.Table, lHead.Name)
                              : QStringLiteral("Tabela %1").arg(lHead.Name);
  // Example: on a new database the SINCRONIZACAO step reports "Tabela SINCRONIZACAO criada"; on
  // one that lacked only SIN_ERRO it reports "Tabela SINCRONIZACAO completada: SIN_ERRO".
  if (pCreated.contains(lHead.Name))
    return lObject + QStringLiteral(" criada");
  return lObject + QStringLiteral(" completada: ") + pCreated.join(QStringLiteral(", "));
}
// Creates the object unless it exists; false when it existed or another
// process created it meanwhile. Two programs opening a new database at once
// both find it missing: the one whose statement fails waits a moment for the
// other's to be committed and finds the object there.
bool CreateObject(TConnectionAdapter& pConnection, const TSchemaObject& pObject)
{
  // Any EDatabaseError is retried every 200 ms until ten seconds have passed. Each retry first
  // looks for the object again, so another process's commit ends the loop with false.
  const QDeadlineTimer lDeadline(std::chrono::seconds(10));
  for (;;)
  {
    if (ObjectExists(pConnection, pObject))
      return false;
    try
    {
      TStatement(pConnection).Build(pObject.Statement).Execute(true);
      return true;
    }
    catch (const EDatabaseError&)
    {
      // A statement that can never succeed is also rethrown only after those ten seconds.
      if (lDeadline.hasExpired())
        throw;
    }
    QThread::msleep(200);
  }
}
} // namespace

void UpgradeSchema(TConnectionAdapter& pConnection,
                   const std::function<void(const QString& pStep)>& pOnStepExecuted)
{
  // A step's objects are created in list order, so a key or constraint is created after its table.
  for (const TUpgradeStep& lStep : UpgradeSteps())
  {
    QStringList lCreated;
    for (const TSchemaObject& lObject : lStep.Objects)
      if (CreateObject(pConnection, lObject))
        lCreated.append(lObject.Name);
    // A step whose objects all existed gives no report, and an empty callback skips reporting.
    if (!lCreated.isEmpty() && pOnStepExecuted)
      pOnStepExecuted(StepReport(lStep, lCreated));
  }
}
