#include "db/SchemaUpgrade.h"

#include <QStringList>

namespace
{
// One step of the upgrade: the object it adds (a column when Column is set,
// otherwise a table), the sequence among its statements and the statements in
// the order they run.
struct TUpgradeStep
{
  QString Table;
  QString Column;
  QString Sequence;
  QStringList Statements;
};

QList<TUpgradeStep> UpgradeSteps()
{
  return {
    {QStringLiteral("ORGANIZADOR"), QStringLiteral("ORG_LOGO_CABECALHO"), QString(),
     {QStringLiteral("ALTER TABLE ORGANIZADOR ADD ORG_LOGO_CABECALHO BLOB SUB_TYPE 0 SEGMENT SIZE 80")}},
    {QStringLiteral("CAIXA"), QString(), QStringLiteral("SEQ_CAX_ID"),
     {QStringLiteral("CREATE TABLE CAIXA (     CAX_ID         INTEGER NOT NULL,     CAX_POV_ID     INTEGER NOT NULL,      CAX_EVE_ID     INTEGER NOT NULL,      CAX_DTHR       TIMESTAMP NOT NULL,     CAX_TIPO       INTEGER NOT NULL,     CAX_VALOR      NUMERIC(15,2) NOT NULL,      CAX_HISTORICO  VARCHAR(100),      CAX_ONLINE     SMALLINT NOT NULL  );"),
       QStringLiteral("ALTER TABLE CAIXA ADD CONSTRAINT PK_CAIXA PRIMARY KEY (CAX_ID);"),
       QStringLiteral("ALTER TABLE CAIXA ADD CONSTRAINT FK_CAX_EVE_ID FOREIGN KEY (CAX_EVE_ID) REFERENCES EVENTO (EVE_ID) ON DELETE CASCADE ON UPDATE CASCADE;"),
       QStringLiteral("ALTER TABLE CAIXA ADD CONSTRAINT FK_CAX_POV_ID FOREIGN KEY (CAX_POV_ID) REFERENCES PONTO_VENDA (POV_ID) ON UPDATE CASCADE;"),
       QStringLiteral("CREATE SEQUENCE SEQ_CAX_ID;")}},
    {QStringLiteral("INGRESSO_REIMPRESSAO"), QString(), QStringLiteral("SEQ_IRE_ID"),
     {QStringLiteral("CREATE TABLE INGRESSO_REIMPRESSAO (     IRE_ID         INTEGER NOT NULL,     IRE_ING_ID     INTEGER NOT NULL,     IRE_POV_ID     INTEGER NOT NULL,     IRE_ONLINE     SMALLINT NOT NULL,     IRE_DATA_HORA  TIMESTAMP NOT NULL ); "),
       QStringLiteral("ALTER TABLE INGRESSO_REIMPRESSAO ADD CONSTRAINT PK_INGRESSO_REIMPRESSAO PRIMARY KEY (IRE_ID);"),
       QStringLiteral("ALTER TABLE INGRESSO_REIMPRESSAO ADD CONSTRAINT FK_IRE_ING FOREIGN KEY (IRE_ING_ID) REFERENCES INGRESSO (ING_ID) ON DELETE CASCADE ON UPDATE CASCADE;"),
       QStringLiteral("ALTER TABLE INGRESSO_REIMPRESSAO ADD CONSTRAINT FK_IRE_POV FOREIGN KEY (IRE_POV_ID) REFERENCES PONTO_VENDA (POV_ID) ON DELETE CASCADE ON UPDATE CASCADE;"),
       QStringLiteral("CREATE SEQUENCE SEQ_IRE_ID;")}},
    {QStringLiteral("FICHA_REIMPRESSAO"), QString(), QStringLiteral("SEQ_FRE_ID"),
     {QStringLiteral("CREATE TABLE FICHA_REIMPRESSAO (     FRE_ID         INTEGER NOT NULL,     FRE_FIC_ID     INTEGER NOT NULL,     FRE_EQP_ID     INTEGER NOT NULL,     FRE_ONLINE     SMALLINT NOT NULL,     FRE_DATA_HORA  TIMESTAMP NOT NULL ); "),
       QStringLiteral("ALTER TABLE FICHA_REIMPRESSAO ADD CONSTRAINT PK_FICHA_REIMPRESSAO PRIMARY KEY (FRE_ID);"),
       QStringLiteral("ALTER TABLE FICHA_REIMPRESSAO ADD CONSTRAINT FK_FRE_EQP FOREIGN KEY (FRE_EQP_ID) REFERENCES EQUIPAMENTO (EQP_ID) ON DELETE CASCADE ON UPDATE CASCADE;"),
       QStringLiteral("ALTER TABLE FICHA_REIMPRESSAO ADD CONSTRAINT FK_FRE_FIC FOREIGN KEY (FRE_FIC_ID) REFERENCES FICHA (FIC_ID) ON DELETE CASCADE ON UPDATE CASCADE;"),
       QStringLiteral("CREATE SEQUENCE SEQ_FRE_ID;")}},
    {QStringLiteral("FICHA_VIA"), QString(), QStringLiteral("SEQ_FIV_ID"),
     {QStringLiteral("CREATE SEQUENCE SEQ_FIV_ID;"),
       QStringLiteral("CREATE TABLE FICHA_VIA (     FIV_ID INTEGER NOT NULL,     FIV_FIC_ID INTEGER NOT NULL,     FIV_NUMERO INTEGER,     FIV_DESCRICAO VARCHAR(100),     FIV_VALOR NUMERIC(15, 2) ); "),
       QStringLiteral("ALTER TABLE FICHA_VIA ADD CONSTRAINT PK_FICHA_VIA PRIMARY KEY (FIV_ID);"),
       QStringLiteral("ALTER TABLE FICHA_VIA ADD CONSTRAINT FK_FIV_FIC_ID FOREIGN KEY (FIV_FIC_ID) REFERENCES FICHA(FIC_ID) ON DELETE CASCADE ON UPDATE CASCADE;")}},
  };
}

bool Exists(TConnectionAdapter& pConnection, const QString& pSql, const QVariantMap& pNames)
{
  TStatement lStatement = pConnection.Statement();
  lStatement.Build(pSql);
  for (auto lName = pNames.constBegin(); lName != pNames.constEnd(); ++lName)
    lStatement.Bind(lName.key(), lName.value());
  return !lStatement.AsString().isEmpty();
}

bool StepObjectExists(TConnectionAdapter& pConnection, const TUpgradeStep& pStep)
{
  if (!pStep.Column.isEmpty())
    return Exists(pConnection,
                  QStringLiteral("SELECT RDB$RELATION_FIELDS.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS "
                                 "WHERE RDB$RELATION_FIELDS.RDB$RELATION_NAME = :TABLE_NAME "
                                 "AND RDB$RELATION_FIELDS.RDB$FIELD_NAME = :COLUMN_NAME"),
                  {{QStringLiteral("TABLE_NAME"), pStep.Table}, {QStringLiteral("COLUMN_NAME"), pStep.Column}});
  return Exists(pConnection,
                QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :TABLE_NAME"),
                {{QStringLiteral("TABLE_NAME"), pStep.Table}});
}

bool SequenceExists(TConnectionAdapter& pConnection, const QString& pSequence)
{
  return Exists(pConnection,
                QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :NAME"),
                {{QStringLiteral("NAME"), pSequence}});
}
} // namespace

void UpgradeSchema(TConnectionAdapter& pConnection, const std::function<void(const QString& pStep)>& pOnStepExecuted)
{
  for (const TUpgradeStep& lStep : UpgradeSteps())
  {
    if (StepObjectExists(pConnection, lStep))
      continue;
    for (const QString& lStatement : lStep.Statements)
    {
      // A sequence left behind by an earlier, interrupted run must not stop
      // the step for good: it is created only when missing.
      if (!lStep.Sequence.isEmpty() && lStatement.startsWith(QStringLiteral("CREATE SEQUENCE ")) &&
          SequenceExists(pConnection, lStep.Sequence))
        continue;
      pConnection.Statement().Build(lStatement).Execute(true);
    }
    if (pOnStepExecuted)
      pOnStepExecuted(lStep.Column.isEmpty() ? QStringLiteral("Tabela %1 criada").arg(lStep.Table)
                                             : QStringLiteral("Coluna %1.%2 criada").arg(lStep.Table, lStep.Column));
  }
}
