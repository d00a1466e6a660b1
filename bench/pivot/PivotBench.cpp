// Times the chip sales pivot against the raw fetch of the same rows through Qt
// Sql: the pivot alone (rows already in memory), with its grid, and from
// Filtrar to the grid. Prints the figures and the ratios.

#include "DashboardBenchSupport.h"

#include "common/Conversions.h"
#include "dashboard/pivot/PivotGrid.h"
#include "dashboard/pivot/PivotTable.h"
#include "dashboard/ServerDashboardCTR.h"
#include "db/ServerDatabase.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <vector>

namespace
{
// Six events, 24 terminals with 48 cash sessions, 36 kinds of chip.
void FillChipSales(int pCount)
{
  // Every row goes in within one transaction committed at the end, and the sales loop reuses one
  // prepared statement.
  QSqlDatabase lDatabase = ServerConnection().Database();
  QSqlQuery lQuery(lDatabase);
  lDatabase.transaction();
  for (int i = 1; i <= 6; ++i)
    Exec(lQuery, QStringLiteral(
                     "INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_LOCAL, EVE_CIDADE, EVE_UF, EVE_SITUACAO, "
                     "EVE_EXCLUIDO) VALUES (%1, 'Festival %1', 'Parque %1', 'Curitiba', 'PR', 'Aberto', 0)")
                     .arg(i));
  for (int i = 1; i <= 24; ++i)
    Exec(lQuery, QStringLiteral(
                     "INSERT INTO EQUIPAMENTO (EQP_ID, EQP_NOME, EQP_DESCRICAO, EQP_CORTESIA, EQP_EXCLUIDO, "
                     "EQP_CAIXA_SITUACAO) VALUES (%1, 'Terminal %1', 'Bar %1', 0, 0, 'Aberto')")
                     .arg(i));
  // Session i lands on terminal (i-1)%24+1 and event (i-1)%6+1, so session 25 is terminal 1 of
  // event 1 and each terminal holds two sessions.
  for (int i = 1; i <= 48; ++i)
    Exec(lQuery, QStringLiteral(
                     "INSERT INTO EQUIPAMENTO_CAIXA (EQC_ID, EQC_EQP_ID, EQC_EVE_ID, EQC_DTHR_ABERTURA, "
                     "EQC_DTHR_FECHAMENTO, EQC_ONLINE) VALUES (%1, %2, %3, '2026-11-20 16:00:00', NULL, 0)")
                     .arg(i)
                     .arg((i - 1) % 24 + 1)
                     .arg((i - 1) % 6 + 1));
  // Chip i belongs to event (i-1)%6+1 and takes description (i-1)/6+1, so chips 1 to 6 share
  // description 1 with one chip per event; a column by description therefore has six values.
  for (int i = 1; i <= 36; ++i)
    Exec(lQuery,
         QStringLiteral("INSERT INTO FICHA (FIC_ID, FIC_EVE_ID, FIC_NUMERO, FIC_DESCRICAO, FIC_VALOR, "
                        "FIC_EXCLUIDO) VALUES (%1, %2, %1, 'Ficha %3', 8, 0)")
             .arg(i)
             .arg((i - 1) % 6 + 1)
             .arg((i - 1) / 6 + 1));
  const QDateTime lStart = TextToDateTime(QStringLiteral("20/11/2026 16:00:00"));
  lQuery.prepare(
      QStringLiteral("INSERT INTO FICHA_VENDA (FVE_ID, FVE_FIC_ID, FVE_VALOR, FVE_DTHR, FVE_EAN, "
                     "FVE_ONLINE, FVE_IMPRESSA, FVE_EQP_ID, FVE_EQC_ID) VALUES (?, ?, ?, ?, ?, 0, 1, ?, ?)"));
  for (int i = 1; i <= pCount; ++i)
  {
    // Because 7 and 48 share no factor, every 48 consecutive sales cover all 48 sessions once;
    // sale 1 goes to session 8.
    const int lSession = (i * 7) % 48 + 1;
    lQuery.addBindValue(i);
    // 11 and 36 share no factor either, so every 36 sales use each chip once; sale 1 takes chip
    // 12.
    lQuery.addBindValue((i * 11) % 36 + 1);
    // Values run from 2.50 when i%23 is 0 up to 13.50 when it is 22, in steps of 0.50.
    lQuery.addBindValue(double(250 + (i % 23) * 50) / 100.0);
    // Sales are three seconds apart, so 500000 sales span 1,500,000 s, about 17.4 days, which sets
    // how many day columns the by-day layout produces.
    lQuery.addBindValue(lStart.addSecs(i * 3));
    lQuery.addBindValue(QStringLiteral("F%1").arg(i));
    // The terminal is derived from the session exactly as in the session rows, so each sale's
    // terminal matches its session's.
    lQuery.addBindValue((lSession - 1) % 24 + 1);
    lQuery.addBindValue(lSession);
    Exec(lQuery);
  }
  lDatabase.commit();
}

// The statement through plain Qt Sql, every value kept.
int RawFetch(const QString& pSql, const QDateTime& pFrom, const QDateTime& pTo, std::vector<QVariant>& pCells)
{
  QSqlQuery lQuery(ServerConnection().Database());
  // Forward only lets Qt Sql drop rows once they are read, but every value is still copied into
  // pCells, rows times columns of them, so the raw fetch also keeps each cell in memory.
  lQuery.setForwardOnly(true);
  lQuery.prepare(pSql);
  // The statement must carry the :INICIAL and :FINAL placeholders.
  lQuery.bindValue(QStringLiteral(":INICIAL"), pFrom);
  lQuery.bindValue(QStringLiteral(":FINAL"), pTo);
  Exec(lQuery);
  const int lColumns = lQuery.record().count();
  int lRows = 0;
  while (lQuery.next())
  {
    ++lRows;
    for (int i = 0; i < lColumns; ++i)
      pCells.push_back(lQuery.value(i));
  }
  return lRows;
}

// The best of pRuns runs of pWork, in seconds.
template <typename F> double Best(F pWork, int pRuns = 3)
{
  // A sentinel above any real run; with pRuns of 0 the result stays at 1e9 seconds.
  double lBest = 1e9;
  for (int i = 0; i < pRuns; ++i)
  {
    QElapsedTimer lTimer;
    lTimer.start();
    pWork();
    // Taking the minimum rather than the mean keeps a slow first run or a stray pause out of the
    // figure.
    lBest = std::min(lBest, Seconds(lTimer));
  }
  return lBest;
}

TPivotLayout BenchLayout(bool pByMonth)
{
  TPivotLayout lLayout = InitialPivotLayout(FichasPivotFields());
  // The rows nest terminal under event.
  lLayout.MoveField(QStringLiteral("EVE_NOME"), TPivotArea::paRow);
  lLayout.MoveField(QStringLiteral("EQP_NOME"), TPivotArea::paRow);
  lLayout.MoveField(pByMonth ? QStringLiteral("FVE_DTHR") : QStringLiteral("FIC_DESCRICAO"),
                    TPivotArea::paColumn);
  // This is set in both layouts but only has an effect when FVE_DTHR is on the columns.
  lLayout.Options[QStringLiteral("FVE_DTHR")].DateGroup = TPivotDateGroup::dgDay;
  lLayout.MoveField(QStringLiteral("FVE_VALOR"), TPivotArea::paData);
  lLayout.MoveField(QStringLiteral("FVE_QTDE"), TPivotArea::paData);
  return lLayout;
}
} // namespace

int main(int argc, char* argv[])
{
  // This must be set before the QGuiApplication exists, so the program starts without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication lApplication(argc, argv);
  // atoi gives 0 for text that is not a number, in which case no sales are inserted.
  const int lChips = argc > 1 ? atoi(argv[1]) : 500000;
  const TBenchDatabase lFolder;

  QElapsedTimer lTimer;
  lTimer.start();
  FillChipSales(lChips);
  Out() << QStringLiteral("Filled %1 chip sales in %2 s\n").arg(lChips).arg(Seconds(lTimer), 0, 'f', 1);
  Out().flush();

  const QDateTime lFrom = TextToDateTime(QStringLiteral("01/01/2026 00:00:00"));
  const QDateTime lTo = TextToDateTime(QStringLiteral("31/12/2027 00:00:00"));
  TServerDashboardCTR lCTR;
  // The raw fetch runs the very statement that Fichas reports, read before Filtrar is called.
  const QString lSql = lCTR.Fichas().Sql();
  int lRawRows = 0;
  // The first run warms the engine's cache so every run reads from memory.
  const double lRawSeconds = Best(
      [&] {
        std::vector<QVariant> lCells;
        lRawRows = RawFetch(lSql, lFrom, lTo, lCells);
      },
      2);
  // Filtrar runs only once; it fills lCTR's Fichas, which every pivot below reads.
  const double lFetchSeconds = Best([&] { lCTR.Filtrar(lFrom, lTo); }, 1);

  const TDashboardDataSet& lFichas = lCTR.Fichas();
  int lGridRows = 0;
  // Each run builds the layout and the table again.
  const double lPivotSeconds = Best([&] { TPivotTable lTable(lFichas, BenchLayout(false)); });
  const double lGridSeconds = Best([&] {
    TPivotTable lTable(lFichas, BenchLayout(false));
    // The grid's row count is kept for the printout.
    lGridRows = TPivotGrid(lTable).RowCount();
  });
  const double lDaySeconds = Best([&] { TPivotGrid(TPivotTable(lFichas, BenchLayout(true))); });

  // Every ratio divides by the raw fetch's best time, so 2.000 means twice the raw fetch.
  const auto lRatio = [lRawSeconds](double pSeconds) {
    return QString::number(pSeconds / lRawSeconds, 'f', 3);
  };
  Out() << QStringLiteral("Rows: %1 raw, %2 in Fichas; grid of %3 rows\n")
               .arg(lRawRows)
               .arg(lFichas.RowCount())
               .arg(lGridRows);
  Out() << QStringLiteral("Raw fetch through Qt Sql:                        %1 s\n")
               .arg(lRawSeconds, 0, 'f', 3);
  Out() << QStringLiteral("Filtrar (Fichas into memory):                    %1 s  ratio %2\n")
               .arg(lFetchSeconds, 0, 'f', 3)
               .arg(lRatio(lFetchSeconds));
  Out() << QStringLiteral("Pivot (event, terminal x chip; value, qty):      %1 s  ratio %2\n")
               .arg(lPivotSeconds, 0, 'f', 3)
               .arg(lRatio(lPivotSeconds));
  Out() << QStringLiteral("Pivot with its grid:                             %1 s  ratio %2 (target 2)\n")
               .arg(lGridSeconds, 0, 'f', 3)
               .arg(lRatio(lGridSeconds));
  Out() << QStringLiteral("Pivot with its grid, columns by day of sale:     %1 s  ratio %2\n")
               .arg(lDaySeconds, 0, 'f', 3)
               .arg(lRatio(lDaySeconds));
  // This is the sum of two best times, not a timed run of its own.
  Out() << QStringLiteral("Filtrar to the grid:                             %1 s  ratio %2\n")
               .arg(lFetchSeconds + lGridSeconds, 0, 'f', 3)
               .arg(lRatio(lFetchSeconds + lGridSeconds));
  Out().flush();
  // The connection is released before the program exits.
  FreeServerConnection();
  return 0;
}
