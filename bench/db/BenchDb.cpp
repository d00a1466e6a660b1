// Measures, on one fresh database file:
//   the floor: 100,000 sales inserted with one prepared Qt Sql statement in one
//     transaction;
//   100,000 sales inserted through TServerVendaDAO (insert with the sequence
//     key and defaults, assign, post) in one transaction;
//   20,000 FilterVendaByBarCode look-ups, outside and inside a transaction;
// and prints each as time per row and as a ratio to the floor.
// Usage: bench_db [ROWS] [LOOKUPS] [async]   ("async" creates the file with
// forced writes off; by default every commit reaches the disk, as in use).

#include "config/ServerConfig.h"
#include "db/schema/DatabaseCreator.h"
#include "db/ServerDatabase.h"
#include "db/ServerVendaDAO.h"
#include "db/Statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace
{
// Every inserted row, by either path, carries this single timestamp.
const QDateTime CMoment(QDate(2026, 5, 1), QTime(20, 0));

void Fail(const QString& pWhat)
{
  std::fprintf(stderr, "bench_db: %s\n", qPrintable(pWhat));
  std::exit(1);
}

// One statement is prepared once and rebound for each row, all inside the adapter's single
// transaction. The bar code is "F" plus the row number padded to 12 digits, so row 42 gives
// F000000000042. The returned milliseconds include the start and the commit.
double Floor(TConnectionAdapter& pConnection, int pRows)
{
  QSqlDatabase lDatabase = pConnection.Database();
  QElapsedTimer lTimer;
  lTimer.start();
  pConnection.StartTransaction();
  {
    QSqlQuery lQuery(lDatabase);
    if (!lQuery.prepare(QStringLiteral(
            "INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
            "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) "
            "VALUES (?, 1, 1, 1, ?, ?, 'Normal', ?, 'PDV', 0, 0, 0)")))
      Fail(lQuery.lastError().text());
    for (int lRow = 1; lRow <= pRows; ++lRow)
    {
      lQuery.bindValue(0, lRow);
      lQuery.bindValue(1, QStringLiteral("F%1").arg(lRow, 12, 10, QLatin1Char('0')));
      lQuery.bindValue(2, 25.5);
      lQuery.bindValue(3, CMoment);
      if (!lQuery.exec())
        Fail(lQuery.lastError().text());
    }
  }
  pConnection.Commit();
  return double(lTimer.nsecsElapsed()) / 1e6;
}

// Columns the loop leaves unset, the key included, are left for the DAO to fill. The "D" bar codes
// keep these rows apart from the floor's "F" rows, and the look-ups search only "D" codes.
double DaoInsert(TServerVendaDAO& pDao, int pRows)
{
  QElapsedTimer lTimer;
  lTimer.start();
  pDao.Connection().StartTransaction();
  pDao.OpenEmpty(QStringLiteral("Venda"));
  TDataSet& lVenda = pDao.Venda();
  for (int lRow = 1; lRow <= pRows; ++lRow)
  {
    lVenda.Append();
    lVenda.FieldByName(QStringLiteral("VEN_POV_ID")).SetAsInteger(1);
    lVenda.FieldByName(QStringLiteral("VEN_ING_ID")).SetAsInteger(1);
    lVenda.FieldByName(QStringLiteral("VEN_EVE_ID")).SetAsInteger(1);
    lVenda.FieldByName(QStringLiteral("VEN_EAN"))
        .SetAsString(QStringLiteral("D%1").arg(lRow, 12, 10, QLatin1Char('0')));
    lVenda.FieldByName(QStringLiteral("VEN_VALOR")).SetAsMoney(TMoney::FromCents(2550));
    lVenda.FieldByName(QStringLiteral("VEN_TIPO")).SetAsString(QStringLiteral("Normal"));
    lVenda.FieldByName(QStringLiteral("VEN_DTHR")).SetAsDateTime(CMoment);
    lVenda.FieldByName(QStringLiteral("VEN_ORIGEM")).SetAsString(QStringLiteral("PDV"));
    lVenda.FieldByName(QStringLiteral("VEN_CHECKIN")).SetAsInteger(0);
    lVenda.Post();
  }
  pDao.Connection().Commit();
  return double(lTimer.nsecsElapsed()) / 1e6;
}

double LookUps(TServerVendaDAO& pDao, int pRows, int pLookUps, bool pInTransaction)
{
  QElapsedTimer lTimer;
  lTimer.start();
  if (pInTransaction)
    pDao.Connection().StartTransaction();
  for (int lLookUp = 0; lLookUp < pLookUps; ++lLookUp)
  {
    // Rows are visited by stepping 7919 modulo pRows. With 100,000 rows, look-up 3 picks row
    // 1+23757=23758.
    const int lRow = 1 + int((qint64(lLookUp) * 7919) % pRows);
    pDao.FilterVendaByBarCode(QStringLiteral("D%1").arg(lRow, 12, 10, QLatin1Char('0')));
    // Each bar code must match exactly one row. A missing code or a duplicate ends the run.
    if (pDao.Venda().RecordCount() != 1)
      Fail(QStringLiteral("bar code of row %1 not found").arg(lRow));
  }
  if (pInTransaction)
    pDao.Connection().Commit();
  return double(lTimer.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char* argv[])
{
  QCoreApplication lApplication(argc, argv);
  const int lRows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
  const int lLookUps = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20000;
  QTemporaryDir lFolder;
  qputenv("VADUSERVER_HOME", lFolder.path().toLocal8Bit());
  const QString lPath = lFolder.filePath(QStringLiteral("VADUSERVER.FDB"));
  // Forced writes are off only when the third argument is exactly "async".
  const bool lForcedWrites = !(argc > 3 && QByteArray(argv[3]) == "async");
  // The database and the configuration naming it are both in place before ServerConnection opens
  // the connection.
  CreateBaseDatabase(lPath, QStringLiteral("SYSDBA"), QString(), lForcedWrites);
  QFile lConfig(lFolder.filePath(QStringLiteral("VaduServer.properties")));
  if (!lConfig.open(QIODevice::WriteOnly))
    Fail(QStringLiteral("cannot write the configuration"));
  lConfig.write(QStringLiteral("Server.Database=%1\r\n").arg(lPath).toUtf8());
  lConfig.close();

  TConnectionAdapter& lConnection = ServerConnection();
  // The parent rows with key 1 are the ones both insert paths refer to. The sequence is moved to
  // the row count, the floor's last key.
  for (const QString& lSql :
       {QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_EXCLUIDO) VALUES (1, 'Festa', 0)"),
        QStringLiteral("INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, "
                       "ING_VLR_MEIA, ING_VLR_OUTRO, "
                       "ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO) VALUES (1, 1, 'Pista', 0, 0, "
                       "0, 'Ativo', 0, 0, 0)"),
        QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) VALUES "
                       "(1, 'PDV', 'Ativo', 0)"),
        QStringLiteral("ALTER SEQUENCE SEQ_VEN_ID RESTART WITH %1").arg(lRows)})
    TStatement(lConnection).Build(lSql).Execute(false);

  TServerVendaDAO lDao;
  // The order matters: the look-ups search for the rows the DAO insert has just written.
  const double lFloor = Floor(lConnection, lRows);
  const double lDaoTime = DaoInsert(lDao, lRows);
  const double lOutside = LookUps(lDao, lRows, lLookUps, false);
  const double lInside = LookUps(lDao, lRows, lLookUps, true);

  QTextStream lOut(stdout);
  // Per-row floor time in milliseconds. It is the base of every ratio below, look-ups included.
  const double lFloorRow = lFloor / lRows;
  lOut << "Table VENDA: " << lRows * 2 << " rows (" << lRows << " by the floor, " << lRows
       << " by the DAO), forced writes " << (lForcedWrites ? "on" : "off") << "\n";
  lOut << QStringLiteral("floor insert      %1 ms total, %2 ms/row\n")
              .arg(lFloor, 0, 'f', 0)
              .arg(lFloorRow, 0, 'f', 4);
  lOut << QStringLiteral("DAO insert        %1 ms total, %2 ms/row, %3x floor (target <= 2x)\n")
              .arg(lDaoTime, 0, 'f', 0)
              .arg(lDaoTime / lRows, 0, 'f', 4)
              .arg(lDaoTime / lFloor, 0, 'f', 2);
  lOut << QStringLiteral(
              "bar-code look-up  %1 ms each outside a transaction, %2x floor row (target < 0.2 ms)\n")
              .arg(lOutside / lLookUps, 0, 'f', 4)
              .arg(lOutside / lLookUps / lFloorRow, 0, 'f', 2);
  lOut << QStringLiteral("bar-code look-up  %1 ms each inside a transaction, %2x floor row\n")
              .arg(lInside / lLookUps, 0, 'f', 4)
              .arg(lInside / lLookUps / lFloorRow, 0, 'f', 2);
  lOut.flush();
  FreeServerConnection();
  return 0;
}
