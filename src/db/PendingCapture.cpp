#include "db/PendingCapture.h"

#include "db/firebird/SyncTransaction.h"
#include "db/MovementTables.h"

#include <QStringList>

QString PendingTriggerName(const TMovementTable& pTable)
{
  return QStringLiteral("TRG_%1_PENDENTE").arg(pTable.KeyField().left(3));
}

QString PendingTriggerSql(const TMovementTable& pTable)
{
  QStringList lChanged;
  for (const QString& lColumn : pTable.SentColumns())
    lChanged.append(QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1").arg(lColumn));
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
      .arg(PendingTriggerName(pTable), pTable.Table,
           QString::fromLatin1(TSyncTransaction::CSincronizacaoContext), pTable.OnlineField(),
           lChanged.join(QStringLiteral(" OR ")));
}
