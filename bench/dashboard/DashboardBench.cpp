// Times the dashboard against the floor: what the engine needs to hand over
// the period's sale rows themselves (the sale tables' own columns, no join,
// no sort, read forward only through Qt Sql). Measures the window opening (the
// equipment and every cash session with its total), Filtrar to the grouped
// lists ready, the chip sales' pivot, the exports, and the memory held
// against the bytes of the values. Prints the figures and the ratios.

#include "DashboardBenchSupport.h"

#include "common/Conversions.h"
#include "config/ServerConfig.h"
#include "dashboard/DashboardGroupingModel.h"
#include "dashboard/DashboardListLayout.h"
#include "dashboard/export/DashboardExport.h"
#include "dashboard/pivot/PivotTable.h"
#include "dashboard/ServerDashboardCTR.h"
#include "db/ServerDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Bytes the heap holds in use now.
qint64 HeapInUse()
{
  // mallinfo2 is glibc's. uordblks counts bytes allocated from the arenas and hblkhd counts bytes
  // in mmapped blocks, so their sum covers both kinds of allocation.
  const struct mallinfo2 lInfo = mallinfo2();
  return static_cast<qint64>(lInfo.uordblks + lInfo.hblkhd);
}

// The most heap a piece of work held above what was in use before it, sampled
// every few milliseconds on a thread of its own.
class TPeakHeap
{
public:
  // The base is taken before the sampler starts. Sampling every 5 ms can miss a peak shorter than
  // that.
  TPeakHeap() : FBase(HeapInUse()), FPeak(FBase)
  {
    FSampler = std::thread([this] {
      while (!FDone.load())
      {
        // After construction only the sampler thread writes FPeak. Stop reads it after the join.
        FPeak.store(std::max(FPeak.load(), HeapInUse()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  // Stopping in the destructor joins the thread even when Stop was never called. Destroying a
  // joinable std::thread would end the program.
  ~TPeakHeap() { Stop(); }

  // Megabytes above the start.
  double Stop()
  {
    // The joinable check lets Stop run twice, explicitly and then from the destructor, without a
    // second join. Both calls return the same figure.
    if (FSampler.joinable())
    {
      FDone.store(true);
      FSampler.join();
    }
    return double(std::max<qint64>(0, FPeak.load() - FBase)) / 1e6;
  }

private:
  qint64 FBase;
  std::atomic<qint64> FPeak;
  // FDone is initialised before the constructor body starts the thread that reads it.
  std::atomic_bool FDone{false};
  std::thread FSampler;
};

// Gives freed memory back to the system so resident figures start clean.
void Trim()
{
  malloc_trim(0);
}

// Everything is written in one transaction on the program's own connection and committed at the
// end. The data is 10 events, 5 sale points, 40 tickets, 20 pieces of equipment, 100 cash sessions
// and 30 chips, with each child's key reduced onto its parent's range.
void Fill(int pTickets, int pChips)
{
  QSqlDatabase lDatabase = ServerConnection().Database();
  QSqlQuery lQuery(lDatabase);
  lDatabase.transaction();
  for (int i = 1; i <= 10; ++i)
  {
    Exec(lQuery,
         QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_LOCAL, EVE_CIDADE, EVE_UF, EVE_SITUACAO, "
                        "EVE_EXCLUIDO) VALUES (%1, 'Evento %1', 'Arena %1', 'Cidade %1', 'SP', 'Aberto', 0)")
             .arg(i));
  }
  for (int i = 1; i <= 5; ++i)
    Exec(lQuery, QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                                "VALUES (%1, 'Bilheteria %1', 'Ativo', 0)")
                     .arg(i));
  // Ticket i belongs to event (i-1)%10+1, and its description number (i-1)/10+1 repeats across
  // events. Ticket 23 goes to event 3 as "Ingresso 3" with ING_PASSAPORTE 1.
  for (int i = 1; i <= 40; ++i)
    Exec(lQuery,
         QStringLiteral("INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_TIPO, ING_VLR_NORMAL, "
                        "ING_VLR_MEIA, ING_VLR_OUTRO, ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO, "
                        "ING_PASSAPORTE, ING_VIAS) VALUES (%1, %2, 'Ingresso %3', 'Inteira', 100, 50, 0, "
                        "'Ativo', 1, 100000, 0, %4, 1)")
             .arg(i)
             .arg((i - 1) % 10 + 1)
             .arg((i - 1) / 10 + 1)
             .arg(i % 2));
  for (int i = 1; i <= 20; ++i)
    Exec(lQuery, QStringLiteral(
                     "INSERT INTO EQUIPAMENTO (EQP_ID, EQP_NOME, EQP_DESCRICAO, EQP_CORTESIA, EQP_EXCLUIDO, "
                     "EQP_CAIXA_SITUACAO) VALUES (%1, 'POS %1', 'Bar %1', 0, 0, 'Aberto')")
                     .arg(i));
  // Session i runs on equipment (i-1)%20+1 for event (i-1)%10+1. Every third session (i%3==0) has
  // a NULL closing time.
  for (int i = 1; i <= 100; ++i)
    Exec(lQuery,
         QStringLiteral("INSERT INTO EQUIPAMENTO_CAIXA (EQC_ID, EQC_EQP_ID, EQC_EVE_ID, EQC_DTHR_ABERTURA, "
                        "EQC_DTHR_FECHAMENTO, EQC_ONLINE) VALUES (%1, %2, %3, '2024-05-01 08:00:00', %4, 0)")
             .arg(i)
             .arg((i - 1) % 20 + 1)
             .arg((i - 1) % 10 + 1)
             .arg(i % 3 == 0 ? QStringLiteral("NULL") : QStringLiteral("'2024-05-31 23:00:00'")));
  for (int i = 1; i <= 30; ++i)
    Exec(lQuery,
         QStringLiteral("INSERT INTO FICHA (FIC_ID, FIC_EVE_ID, FIC_NUMERO, FIC_DESCRICAO, FIC_VALOR, "
                        "FIC_EXCLUIDO) VALUES (%1, %2, %1, 'Ficha %1', 5, 0)")
             .arg(i)
             .arg((i - 1) % 10 + 1));
  const QDateTime lStart = TextToDateTime(QStringLiteral("01/05/2024 08:00:00"));
  lQuery.prepare(
      QStringLiteral("INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
                     "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) "
                     "VALUES (?, ?, ?, ?, ?, ?, 'Normal', ?, 'Bilheteria', 0, ?, ?)"));
  // The event is derived from the chosen ticket, so VEN_EVE_ID always matches the ticket's own
  // event. For i=5 the ticket is 35%40+1=36 and the event is 35%10+1=6. Values run from 0 to
  // 199.99, and sales are 12 seconds apart.
  for (int i = 1; i <= pTickets; ++i)
  {
    const int lIngresso = (i * 7) % 40 + 1;
    // addBindValue fills the ? placeholders in order, so these nine calls must follow the column
    // order of the prepared statement.
    lQuery.addBindValue(i);
    lQuery.addBindValue((i % 5) + 1);
    lQuery.addBindValue(lIngresso);
    lQuery.addBindValue((lIngresso - 1) % 10 + 1);
    lQuery.addBindValue(QStringLiteral("EAN%1").arg(i));
    lQuery.addBindValue(double((i * 37) % 20000) / 100.0);
    lQuery.addBindValue(lStart.addSecs(i * 12));
    lQuery.addBindValue(i % 2);
    lQuery.addBindValue(i % 3);
    Exec(lQuery);
  }
  lQuery.prepare(
      QStringLiteral("INSERT INTO FICHA_VENDA (FVE_ID, FVE_FIC_ID, FVE_VALOR, FVE_DTHR, FVE_EAN, "
                     "FVE_ONLINE, FVE_IMPRESSA, FVE_EQP_ID, FVE_EQC_ID) VALUES (?, ?, ?, ?, ?, 0, 1, ?, ?)"));
  for (int i = 1; i <= pChips; ++i)
  {
    // The equipment is derived from the session just as the session's own row does it, and the
    // chip's event works out to i%10+1 for both. For i=123 the session is 24, the equipment is 4
    // and the chip is 4, all under event 4.
    const int lCaixa = i % 100 + 1;
    lQuery.addBindValue(i);
    lQuery.addBindValue(i % 30 + 1);
    lQuery.addBindValue(double(i % 1000) / 100.0);
    lQuery.addBindValue(lStart.addSecs(i * 5));
    lQuery.addBindValue(QStringLiteral("F%1").arg(i));
    lQuery.addBindValue((lCaixa - 1) % 20 + 1);
    lQuery.addBindValue(lCaixa);
    Exec(lQuery);
  }
  lDatabase.commit();
}

// Reads a statement for the period forward only, each value fetched and let
// go; returns the bytes the values take (numbers 8, texts two per character).
qint64 ReadThrough(const QString& pSql, const QDateTime& pFrom, const QDateTime& pTo)
{
  // The period is bound to the first two placeholders, so any statement given must take From and
  // To first.
  QSqlQuery lQuery(ServerConnection().Database());
  lQuery.setForwardOnly(true);
  lQuery.prepare(pSql);
  lQuery.bindValue(0, pFrom);
  lQuery.bindValue(1, pTo);
  Exec(lQuery);
  qint64 lBytes = 0;
  const int lColumns = lQuery.record().count();
  while (lQuery.next())
    for (int i = 0; i < lColumns; ++i)
    {
      const QVariant lValue = lQuery.value(i);
      // Any value that is not a text, dates and NULLs included, counts 8 bytes. A row of three
      // integers and "Ingresso 1" counts 24+20=44.
      lBytes += lValue.typeId() == QMetaType::QString ? lValue.toString().size() * 2 : 8;
    }
  return lBytes;
}

// The sale tables' own columns of the period, as the engine hands them over.
const QString CTicketFloor = QStringLiteral("SELECT VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_VALOR, "
                                            "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_QTDE_LIDA, "
                                            "VEN_CHECKIN FROM VENDA WHERE VEN_DTHR BETWEEN ? AND ?");
const QString CChipFloor =
    QStringLiteral("SELECT FVE_ID, FVE_FIC_ID, FVE_EQP_ID, FVE_EQC_ID, FVE_VALOR, FVE_DTHR FROM FICHA_VENDA "
                   "WHERE FVE_DTHR BETWEEN ? AND ?");

// Rows group by event name and then by equipment name, columns spread by chip description, and
// cells carry value and quantity.
TPivotLayout ChipPivot()
{
  TPivotLayout lLayout;
  lLayout.RowArea = {QStringLiteral("EVE_NOME"), QStringLiteral("EQP_NOME")};
  lLayout.ColumnArea = {QStringLiteral("FIC_DESCRICAO")};
  lLayout.DataArea = {QStringLiteral("FVE_VALOR"), QStringLiteral("FVE_QTDE")};
  return lLayout;
}
} // namespace

int main(int argc, char* argv[])
{
  // The offscreen platform lets the QGuiApplication, and the exports that need it, run without a
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication lApplication(argc, argv);
  // atoi turns an argument that is not a number into 0 rows.
  const int lTickets = argc > 1 ? atoi(argv[1]) : 200000;
  const int lChips = argc > 2 ? atoi(argv[2]) : 500000;
  // This must come before the first ServerConnection call: it sets VADUSERVER_HOME and creates the
  // empty database the connection opens. Its folder, with every export file left in it, is removed
  // when main returns.
  const TBenchDatabase lFolder;

  QElapsedTimer lTimer;
  lTimer.start();
  Fill(lTickets, lChips);
  Out() << QStringLiteral("Filled %1 ticket sales and %2 chip sales in %3 s\n")
               .arg(lTickets)
               .arg(lChips)
               .arg(Seconds(lTimer), 0, 'f', 1);
  Out().flush();

  const QDateTime lFrom = TextToDateTime(QStringLiteral("01/01/2024 00:00:00"));
  const QDateTime lTo = TextToDateTime(QStringLiteral("31/12/2025 00:00:00"));
  TServerDashboardCTR lCTR;
  const QString lIngressosSql = lCTR.Ingressos().Sql();
  const QString lFichasSql = lCTR.Fichas().Sql();

  // Warm the engine's cache so every side reads from memory.
  const qint64 lValueBytes = ReadThrough(lIngressosSql, lFrom, lTo) + ReadThrough(lFichasSql, lFrom, lTo);
  // The first two reads above also sum the value bytes that the memory figure is later divided by.
  ReadThrough(CTicketFloor, lFrom, lTo);
  ReadThrough(CChipFloor, lFrom, lTo);
  Trim();

  lTimer.restart();
  // Floor and joined reads are timed on an engine cache already warmed, each with forward-only
  // fetching.
  ReadThrough(CTicketFloor, lFrom, lTo);
  const double lTicketFloor = Seconds(lTimer);
  lTimer.restart();
  ReadThrough(CChipFloor, lFrom, lTo);
  const double lChipFloor = Seconds(lTimer);
  const double lFloor = lTicketFloor + lChipFloor;
  lTimer.restart();
  ReadThrough(lIngressosSql, lFrom, lTo);
  ReadThrough(lFichasSql, lFrom, lTo);
  const double lJoined = Seconds(lTimer);
  Trim();

  // The window opening: the equipment and every cash session with its total.
  lTimer.restart();
  {
    // Only construction and destruction are timed, in a fresh instance. lCTR, built earlier, is
    // the one that gets filtered.
    const TServerDashboardCTR lOpened;
  }
  const double lOpenSeconds = Seconds(lTimer);

  const qint64 lHeapBefore = HeapInUse();
  lTimer.restart();
  lCTR.Filtrar(lFrom, lTo);
  const double lFetchSeconds = Seconds(lTimer);
  TDashboardGroupingModel lModel(&lCTR.Ingressos());
  TDashboardListLayout lLayout = IngressosListLayout();
  lLayout.GroupColumns = {QStringLiteral("EVE_NOME"), QStringLiteral("ING_DESCRICAO")};
  lModel.SetLayout(lLayout);
  TDashboardGroupingModel lChipModel(&lCTR.Fichas());
  lChipModel.SetLayout(FichasListLayout());
  // The timer was not restarted after Filtrar, so this figure includes lFetchSeconds as well as
  // building both grouping models.
  const double lListSeconds = Seconds(lTimer);
  // The held memory covers the fetched rows and both models, with no trim in between.
  const qint64 lHeld = HeapInUse() - lHeapBefore;

  lTimer.restart();
  // The pivot reads the rows Filtrar already fetched. Only its count of top row nodes is kept, and
  // the table itself is a temporary.
  const int lPivotGroups = static_cast<int>(TPivotTable(lCTR.Fichas(), ChipPivot()).Rows().Nodes.size());
  const double lPivotSeconds = Seconds(lTimer);
  // The chip page on its own, as "report --view fichas" or a new search of it.
  lTimer.restart();
  // The timing runs from Close through Open to a new pivot of the chip dataset.
  lCTR.Fichas().Close();
  lCTR.Fichas().Open();
  TPivotTable(lCTR.Fichas(), ChipPivot());
  const double lChipPageSeconds = Seconds(lTimer);

  lTimer.restart();
  const QString lXls = lFolder.FilePath(QStringLiteral("ingressos.xls"));
  // Export sizes are read at printing time, after all exports, because the files stay in the
  // temporary folder until then.
  ExportSheet(ListSheet(lModel, QStringLiteral("Listagem")), TExportFormat::efExcel, lXls);
  const double lXlsSeconds = Seconds(lTimer);
  lTimer.restart();
  const QString lChipXls = lFolder.FilePath(QStringLiteral("fichas.xls"));
  ExportSheet(ListSheet(lChipModel, QStringLiteral("Listagem")), TExportFormat::efExcel, lChipXls);
  const double lChipXlsSeconds = Seconds(lTimer);
  lTimer.restart();
  const QString lPdf = lFolder.FilePath(QStringLiteral("ingressos.pdf"));
  ExportSheet(ListSheet(lModel, QStringLiteral("Listagem")), TExportFormat::efPdf, lPdf);
  const double lPdfSeconds = Seconds(lTimer);

  // Each export of the chip list on its own, and "report --view fichas" as a
  // whole: the page fetched, its list made and written.
  struct TChipExport
  {
    const char* Name;
    TExportFormat Format;
    double Seconds = 0;
    double PeakMegabytes = 0;
    qint64 Bytes = 0;
  };
  // Four chip-list formats are each timed with their own heap peak and file size.
  std::vector<TChipExport> lChipExports{{"txt", TExportFormat::efText},
                                        {"xls", TExportFormat::efExcel},
                                        {"html", TExportFormat::efHtml},
                                        {"xml", TExportFormat::efXml}};
  for (TChipExport& lExport : lChipExports)
  {
    const QString lFile =
        lFolder.FilePath(QStringLiteral("fichas-lista.") + QString::fromLatin1(lExport.Name));
    // Trimming before the tracker is built keeps memory freed by the previous export out of its
    // base.
    Trim();
    TPeakHeap lPeak;
    lTimer.restart();
    ExportSheet(ListSheet(lChipModel, QStringLiteral("Listagem")), lExport.Format, lFile);
    lExport.Seconds = Seconds(lTimer);
    lExport.PeakMegabytes = lPeak.Stop();
    // The size is read before the file is deleted, so each format's exported file is removed once
    // it has been measured.
    lExport.Bytes = QFileInfo(lFile).size();
    QFile::remove(lFile);
  }
  Trim();
  TPeakHeap lReportHeap;
  lTimer.restart();
  {
    lCTR.Fichas().Close();
    lCTR.Fichas().Open();
    TDashboardGroupingModel lReportModel(&lCTR.Fichas());
    lReportModel.SetLayout(FichasListLayout());
    ExportSheet(ListSheet(lReportModel, QStringLiteral("Listagem")), TExportFormat::efText,
                lFolder.FilePath(QStringLiteral("report.txt")));
  }
  const double lReportSeconds = Seconds(lTimer);
  const double lReportPeak = lReportHeap.Stop();

  // Ratios are printed with two decimals.
  auto lRatio = [](double pSeconds, double pFloor) { return QString::number(pSeconds / pFloor, 'f', 2); };
  Out() << QStringLiteral("Rows: %1 ticket sales (%2 groups), %3 chip sales (%4 pivot row groups)\n")
               .arg(lCTR.Ingressos().RowCount())
               .arg(lModel.Nodes().size())
               .arg(lCTR.Fichas().RowCount())
               .arg(lPivotGroups);
  Out() << QStringLiteral("Floor, sale tables' own columns forward only: %1 s (tickets %2 s, chips %3 s)\n")
               .arg(lFloor, 0, 'f', 2)
               .arg(lTicketFloor, 0, 'f', 2)
               .arg(lChipFloor, 0, 'f', 2);
  Out() << QStringLiteral("Joined and sorted statements forward only:    %1 s  ratio %2\n")
               .arg(lJoined, 0, 'f', 2)
               .arg(lRatio(lJoined, lFloor));
  Out() << QStringLiteral("Filtrar (both queries):                       %1 s  ratio %2\n")
               .arg(lFetchSeconds, 0, 'f', 2)
               .arg(lRatio(lFetchSeconds, lFloor));
  Out() << QStringLiteral("Filtrar to grouped lists ready:               %1 s  ratio %2 (target 2)\n")
               .arg(lListSeconds, 0, 'f', 2)
               .arg(lRatio(lListSeconds, lFloor));
  Out()
      << QStringLiteral("Opening (equipment, cash sessions, totals):   %1 s\n").arg(lOpenSeconds, 0, 'f', 2);
  Out() << QStringLiteral("Opening and the period's lists ready:         %1 s  ratio %2 (target 2)\n")
               .arg(lOpenSeconds + lListSeconds, 0, 'f', 2)
               .arg(lRatio(lOpenSeconds + lListSeconds, lFloor));
  Out()
      << QStringLiteral("Pivot of the chip sales from their rows:      %1 s\n").arg(lPivotSeconds, 0, 'f', 2);
  Out() << QStringLiteral(
               "Chip sales fetched to their pivot ready:      %1 s  ratio %2 to the chip floor (target 2)\n")
               .arg(lChipPageSeconds, 0, 'f', 2)
               .arg(lRatio(lChipPageSeconds, lChipFloor));
  Out() << QStringLiteral(
               "Memory held after Filtrar and the lists:      %1 MB = %2 x the %3 MB of values (target 2)\n")
               .arg(double(lHeld) / 1e6, 0, 'f', 1)
               .arg(double(lHeld) / double(lValueBytes), 0, 'f', 2)
               .arg(double(lValueBytes) / 1e6, 0, 'f', 1);
  Out() << QStringLiteral("xls of the grouped ticket list:               %1 s  ratio %2, %3 MB\n")
               .arg(lXlsSeconds, 0, 'f', 2)
               .arg(lRatio(lXlsSeconds, lFloor))
               .arg(QFileInfo(lXls).size() / 1e6, 0, 'f', 1);
  Out() << QStringLiteral("xls of the chip list:                         %1 s  ratio %2, %3 MB\n")
               .arg(lChipXlsSeconds, 0, 'f', 2)
               .arg(lRatio(lChipXlsSeconds, lFloor))
               .arg(QFileInfo(lChipXls).size() / 1e6, 0, 'f', 1);
  Out() << QStringLiteral("pdf of the grouped ticket list:               %1 s  ratio %2, %3 MB\n")
               .arg(lPdfSeconds, 0, 'f', 2)
               .arg(lRatio(lPdfSeconds, lFloor))
               .arg(QFileInfo(lPdf).size() / 1e6, 0, 'f', 1);
  for (const TChipExport& lExport : lChipExports)
    Out() << QStringLiteral("%1 of the chip list:%2%3 s  ratio %4 to the chip floor (target 2), "
                            "%5 MB, heap peak %6 MB\n")
                 .arg(QString::fromLatin1(lExport.Name))
                 .arg(QString(26 - qstrlen(lExport.Name), u' '))
                 .arg(lExport.Seconds, 0, 'f', 2)
                 .arg(lRatio(lExport.Seconds, lChipFloor))
                 .arg(double(lExport.Bytes) / 1e6, 0, 'f', 1)
                 .arg(lExport.PeakMegabytes, 0, 'f', 1);
  Out() << QStringLiteral("report --view fichas --format txt, whole:     %1 s  ratio %2 to the chip floor, "
                          "heap peak %3 MB\n")
               .arg(lReportSeconds, 0, 'f', 2)
               .arg(lRatio(lReportSeconds, lChipFloor))
               .arg(lReportPeak, 0, 'f', 1);
  Out().flush();
  // QFile::copy does not overwrite, so a kept file already in that folder stays as it was.
  if (qEnvironmentVariableIsSet("VADU_BENCH_KEEP"))
  {
    QFile::copy(lChipXls, qEnvironmentVariable("VADU_BENCH_KEEP") + QStringLiteral("/fichas.xls"));
    QFile::copy(lPdf, qEnvironmentVariable("VADU_BENCH_KEEP") + QStringLiteral("/ingressos.pdf"));
  }
  // The program's connection is released before the database file is copied out.
  FreeServerConnection();
  // The filled database, for timing vaduserver-cli on it.
  if (qEnvironmentVariableIsSet("VADU_BENCH_KEEP"))
    QFile::copy(lFolder.FilePath(QStringLiteral("BENCH.FDB")),
                qEnvironmentVariable("VADU_BENCH_KEEP") + QStringLiteral("/BENCH.FDB"));
  return 0;
}
