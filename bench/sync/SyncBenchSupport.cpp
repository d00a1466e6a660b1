/*
 * Helpers the synchronisation benchmarks share: a stdout stream and a timer for printing seconds,
 * statement execution that stops the process with qFatal on failure, and fillers that seed a
 * catalogue, pending chip sales and timed floor rows into the database of ServerConnection(). The
 * floors time plain VENDA inserts of event 2, either one row per execution or 250 per EXECUTE
 * BLOCK. After each floor, SEQ_VEN_ID is restarted just past the ids that floor wrote.
 * InsertCatalogue must run before rows that point at its point of sale, events, ticket kinds or
 * chip.
 */
#include "SyncBenchSupport.h"

#include "db/firebird/SyncTransaction.h"
#include "db/ServerDatabase.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVariantList>

#include <memory>

QTextStream& Out()
{
  // A function-local static gives one stream on stdout for the whole process, made on first use;
  // callers flush after reporting so the figures appear while the run goes on.
  static QTextStream sOut(stdout);
  return sOut;
}

double Seconds(const std::function<void()>& pWork)
{
  QElapsedTimer lTimer;
  lTimer.start();
  pWork();
  // Converts nanoseconds to seconds: 1,500,000,000 ns gives 1.5.
  return double(lTimer.nsecsElapsed()) / 1e9;
}

void Exec(const QString& pSql)
{
  QSqlQuery lQuery(ServerConnection().Database());
  // Any failing statement ends the benchmark here, with the statement and the driver's error text.
  if (!lQuery.exec(pSql))
    qFatal("%s: %s", qPrintable(pSql), qPrintable(lQuery.lastError().text()));
}

void InsertRows(const QString& pSql, int pRows, const std::function<void(QSqlQuery&, int)>& pBind)
{
  QSqlDatabase lDatabase = ServerConnection().Database();
  // Every row shares one transaction committed once at the end, and the statement is prepared
  // once; pBind receives the row numbers 0 to pRows-1.
  lDatabase.transaction();
  QSqlQuery lQuery(lDatabase);
  if (!lQuery.prepare(pSql))
    qFatal("%s: %s", qPrintable(pSql), qPrintable(lQuery.lastError().text()));
  for (int lRow = 0; lRow < pRows; ++lRow)
  {
    pBind(lQuery, lRow);
    if (!lQuery.exec())
      qFatal("%s", qPrintable(lQuery.lastError().text()));
  }
  lDatabase.commit();
}

void InsertPendingFichaVendas(int pRows)
{
  InsertRows(QStringLiteral(
                 "INSERT INTO FICHA_VENDA (FVE_ID, FVE_FIC_ID, FVE_VALOR, FVE_DTHR, FVE_EAN, FVE_ONLINE, "
                 "FVE_IMPRESSA, FVE_EQP_ID, FVE_EQC_ID) VALUES (?, 100, 8.5, '2024-01-05 09:03:07', ?, 0, "
                 "1, 1, 1)"),
             pRows, [](QSqlQuery& pQuery, int pRow) {
               // The ids run from 1 to pRows, so pRows of 3 gives ids 1 to 3 with bar codes CHIP0
               // to CHIP2; FVE_ONLINE is 0 in the statement, so every row counts as not yet sent.
               pQuery.bindValue(0, pRow + 1);
               pQuery.bindValue(1, QStringLiteral("CHIP%1").arg(pRow));
             });
}

QByteArray SalesJson(int pRows, int pEvento, const QByteArray& pPrefix, const QByteArray& pValor)
{
  QByteArray lJson = "[";
  for (int lRow = 0; lRow < pRows; ++lRow)
  {
    if (lRow > 0)
      lJson += ',';
    // ingressoId is ten times the event, which matches the ticket kinds 10 and 20 that
    // InsertCatalogue gives events 1 and 2; event 4 gives 40.
    lJson += "{\"eventoId\":" + QByteArray::number(pEvento) +
             ",\"ingressoId\":" + QByteArray::number(pEvento * 10) + ",\"pontoVendaId\":1,\"ean\":\"" +
             pPrefix + QByteArray::number(lRow) + "\",\"valor\":" + pValor +
             ",\"tipo\":\"Inteira\",\"dtHr\":\"05/01/2024 09:03:07\",\"checkin\":false,\"origem\":\"Site\","
             "\"qtdeEntrada\":0}";
  }
  return lJson + "]";
}

void Report(const char* pName, double pSeconds, double pFloor, double pTarget)
{
  // The ratio is pSeconds over pFloor: 6 s against a 2 s floor prints 3.00x.
  Out() << QStringLiteral("%1: %2 s, %3x the floor (target %4x)\n")
               .arg(QString::fromLatin1(pName))
               .arg(pSeconds, 0, 'f', 2)
               .arg(pSeconds / pFloor, 0, 'f', 2)
               .arg(pTarget, 0, 'f', 1);
  Out().flush();
}

void InsertCatalogue()
{
  // Point of sale 1 is the one every VENDA row of the floors and every sale in SalesJson refers
  // to.
  Exec("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) VALUES (1, 'P', 'A', 0)");
  for (int lEvento : {1, 2})
  {
    Exec(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) VALUES (%1, 'E', "
                        "'Aberto', 0)")
             .arg(lEvento));
    Exec(QStringLiteral(
             "INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, ING_VLR_MEIA, "
             "ING_VLR_OUTRO, ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO) VALUES "
             "(%1, %2, 'I', 1, 1, 1, 'A', 1, 1, 0)")
             .arg(lEvento * 10)
             .arg(lEvento));
  }
  Exec("INSERT INTO FICHA (FIC_ID, FIC_EVE_ID, FIC_NUMERO, FIC_DESCRICAO, FIC_VALOR, FIC_EXCLUIDO) VALUES "
       "(100, 1, 1, 'F', 8.5, 0)");
}

double MeasureFloor(int pRows)
{
  const double lFloor = Seconds([&] {
    InsertRows(
        QStringLiteral("INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
                       "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES "
                       "(?, 1, 20, 2, ?, 25.5, 'Inteira', '2024-01-05 09:03:07', 'PDV', 1, 0, 0)"),
        pRows, [](QSqlQuery& pQuery, int pRow) {
          pQuery.bindValue(0, pRow + 1);
          pQuery.bindValue(1, QStringLiteral("OTHER%1").arg(pRow));
        });
  });
  // Restarts the sequence just past the ids written: pRows of 100000 uses ids 1 to 100000, so the
  // sequence restarts at 100001.
  Exec(QStringLiteral("ALTER SEQUENCE SEQ_VEN_ID RESTART WITH %1").arg(pRows + 1));
  Out() << QStringLiteral("floor: %1 s for %2 rows\n").arg(lFloor, 0, 'f', 2).arg(pRows);
  return lFloor;
}

namespace
{
// N sales of event 2 by EXECUTE BLOCK, 250 plain inserts a round trip, in
// transactions of the synchronisation's kind of pRowsPerCommit rows each; ids
// from pFirstId, bar codes pPrefix0, pPrefix1, ...
double InsertBatched(int pRows, int pRowsPerCommit, int pFirstId, const QString& pPrefix)
{
  constexpr int CPerBlock = 250;
  // Each execution stores exactly 250 rows and commits happen only where a block starts, so both
  // counts must divide by 250.
  if (pRows % CPerBlock != 0 || pRowsPerCommit % CPerBlock != 0)
    qFatal("the batched floor takes a multiple of %d rows", CPerBlock);
  QStringList lParameters;
  QString lInserts;
  for (int i = 0; i < CPerBlock; ++i)
  {
    // There are 250 pairs of parameters, an id and a bar code each, so every execution binds 500
    // values in that order.
    lParameters.append(QStringLiteral("I%1 INTEGER = ?, E%1 VARCHAR(20) = ?").arg(i));
    lInserts +=
        QStringLiteral("INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
                       "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES "
                       "(:I%1, 1, 20, 2, :E%1, 25.5, 'Inteira', '2024-01-05 09:03:07', 'PDV', 1, 0, 0);\n")
            .arg(i);
  }
  const QString lSql = QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN\n%2END")
                           .arg(lParameters.join(QStringLiteral(", ")), lInserts);
  return Seconds([&] {
    std::unique_ptr<TSyncTransaction> lTransaction = std::make_unique<TSyncTransaction>(ServerConnection());
    // The statement is prepared once; each Execute names the transaction it runs in, so the
    // statement keeps working across the transactions swapped below.
    TSyncStatement lStatement(*lTransaction, lSql);
    for (int lStart = 0; lStart < pRows; lStart += CPerBlock)
    {
      // A new transaction starts after every pRowsPerCommit rows. With pRows 2000 and 1000 rows
      // per commit, blocks start at 0, 250 and so on up to 1750, with one commit before row 1000
      // and one at the end. When pRowsPerCommit equals pRows, no block start but 0 is a multiple,
      // so one transaction holds everything.
      if (lStart > 0 && lStart % pRowsPerCommit == 0)
      {
        lTransaction->Commit();
        lTransaction = std::make_unique<TSyncTransaction>(ServerConnection());
      }
      QVariantList lValues;
      for (int i = 0; i < CPerBlock; ++i)
        lValues << (pFirstId + lStart + i) << pPrefix + QString::number(lStart + i);
      lStatement.Execute(*lTransaction, lValues);
    }
    lTransaction->Commit();
  });
}
} // namespace

double MeasureBatchedFloor(int pRows)
{
  // Uses ids 3N+1 to 4N, after which the sequence restarts at 4N+1.
  const double lFloor = InsertBatched(pRows, pRows, 3 * pRows + 1, QStringLiteral("BATCH"));
  Exec(QStringLiteral("ALTER SEQUENCE SEQ_VEN_ID RESTART WITH %1").arg(4 * pRows + 1));
  Out() << QStringLiteral("batched floor (EXECUTE BLOCK, 250 inserts a round trip): %1 s for %2 rows\n")
               .arg(lFloor, 0, 'f', 2)
               .arg(pRows);
  return lFloor;
}

double MeasurePartedFloor(int pRows)
{
  // Uses ids 5N+1 to 6N, committed every 1000 rows: N of 2500 commits before rows 1000 and 2000
  // and then a last part of 500.
  const double lFloor = InsertBatched(pRows, 1000, 5 * pRows + 1, QStringLiteral("PARTED"));
  Exec(QStringLiteral("ALTER SEQUENCE SEQ_VEN_ID RESTART WITH %1").arg(6 * pRows + 1));
  Out() << QStringLiteral("batched floor committed every 1,000 rows: %1 s for %2 rows\n")
               .arg(lFloor, 0, 'f', 2)
               .arg(pRows);
  return lFloor;
}
