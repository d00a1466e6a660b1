/*
 * Drives one simulated night. RunVenue starts a thread per TVenueTerminal and, when an interval is
 * set, a backup thread. It then runs "sync all" through the CLI until the time is up, sometimes
 * first writing a failing or slow response fixture for one web path and removing it after that
 * run. Halfway through it may overwrite the catalogue fixture with a closed event. Afterwards it
 * stops and joins every thread, gathers latencies and failures, runs one last sync with no trouble
 * fixture, and has CheckVenue compare the rows. Sync failures fail the report only when their text
 * names a lock or update conflict.
 */
#include "VenueSimulator.h"

#include "VenueCheck.h"
#include "VenueTerminal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>

namespace
{
// What the web system does wrong during one run, as a fixture answer for one
// of its paths.
struct TWebTrouble
{
  QString Path;
  // Laid out as a status number, header lines, a blank line and a body.
  QByteArray Answer;
};

// Two paths answer with an error status; the other two answer 200 with an X-Websim-Delay-Ms
// header.
const QList<TWebTrouble>& Troubles()
{
  static const QList<TWebTrouble> CTroubles = {
      {QStringLiteral("/rest/venda/add"), QByteArrayLiteral("503\nContent-Type: text/plain\n\nfora do ar\n")},
      {QStringLiteral("/rest/ficha-venda/add"), QByteArrayLiteral("200\nX-Websim-Delay-Ms: 1500\n\n")},
      {QStringLiteral("/rest/caixa/add"),
       QByteArrayLiteral("500\nContent-Type: text/plain\n\nerro interno\n")},
      {QStringLiteral("/rest/equipamento/caixas/add"), QByteArrayLiteral("200\nX-Websim-Delay-Ms: 800\n\n")},
  };
  return CTroubles;
}

QString ResponseFile(const TVenueOptions& pOptions, const QString& pPath)
{
  // For example, Fixtures "/f/app" and path "/rest/caixa/add" give
  // "/f/app/rest/caixa/add.response".
  return pOptions.Fixtures + pPath + QStringLiteral(".response");
}

struct TSyncRun
{
  // True for exit 0 and for exit 5; exit 5 also sets Incomplete.
  bool Ok = false;
  bool Incomplete = false;
  QString Reason;
};

// Runs the CLI with VADUSERVER_HOME set to Home on top of the inherited environment. It waits up
// to 600000 ms; on timeout it kills the process and waits for it before returning. Standard error
// is read only after the process ends, and a crash falls through to the last return with its exit
// code.
TSyncRun RunCli(const TVenueOptions& pOptions, const QStringList& pArgs)
{
  QProcess lProcess;
  QProcessEnvironment lEnvironment = QProcessEnvironment::systemEnvironment();
  lEnvironment.insert(QStringLiteral("VADUSERVER_HOME"), pOptions.Home);
  lProcess.setProcessEnvironment(lEnvironment);
  lProcess.start(pOptions.Cli, pArgs);
  if (!lProcess.waitForFinished(600000))
  {
    lProcess.kill();
    lProcess.waitForFinished();
    return {false, false, pArgs.join(u' ') + QStringLiteral(" did not end within 10 minutes")};
  }
  QStringList lLines = QString::fromUtf8(lProcess.readAllStandardError()).split(QLatin1Char('\n'));
  // Qt's own notes about the environment are not the run's reason.
  lLines.removeIf([](const QString& pLine) { return pLine.startsWith(QLatin1String("QStandardPaths:")); });
  const QString lErr = lLines.join(QLatin1Char(' ')).trimmed();
  if (lProcess.exitStatus() == QProcess::NormalExit && lProcess.exitCode() == 0)
    return {true, false, {}};
  // Rows a terminal changed while they went up stay for the next run.
  if (lProcess.exitStatus() == QProcess::NormalExit && lProcess.exitCode() == 5)
    return {true, true, lErr};
  // The reason carries the exit code and the filtered standard error joined into one line.
  return {false, false, QStringLiteral("exit %1: %2").arg(lProcess.exitCode()).arg(lErr)};
}

TSyncRun RunSyncAll(const TVenueOptions& pOptions)
{
  return RunCli(pOptions, {QStringLiteral("sync"), QStringLiteral("all")});
}

// Backups every pOptions.BackupIntervalMs until pStop, as the backup timer makes them.
void RunBackups(const TVenueOptions& pOptions, const std::atomic<bool>& pStop, TVenueReport& pReport)
{
  const QString lFolder = QDir(pOptions.Home).filePath(QStringLiteral("copias"));
  // Creates the target folder once, before any backup runs.
  QDir().mkpath(lFolder);
  QElapsedTimer lSince;
  lSince.start();
  while (!pStop)
  {
    // Polls every 50 ms, so a stop request is seen within about 50 ms plus the time of any backup
    // already running. The first backup waits a full interval.
    if (lSince.elapsed() < pOptions.BackupIntervalMs)
    {
      QThread::msleep(50);
      continue;
    }
    lSince.restart();
    const TSyncRun lRun =
        RunCli(pOptions, {QStringLiteral("db"), QStringLiteral("backup"), QStringLiteral("--to"), lFolder});
    // These report fields are written only by this thread, and RunVenue reads them after joining
    // it.
    ++pReport.BackupRuns;
    if (!lRun.Ok)
      pReport.BackupFailures.append(lRun.Reason);
  }
}

// Takes the value at index floor(share × n), capped at n − 1. With 10 values, p50 is index 5 and
// p99 is index 9 (9.9 rounded down). An empty list gives zeros.
TLatency Percentiles(std::vector<double> pValues)
{
  if (pValues.empty())
    return {};
  std::sort(pValues.begin(), pValues.end());
  const auto lAt = [&](double pShare) {
    return pValues.at(std::min(pValues.size() - 1, size_t(pShare * double(pValues.size()))));
  };
  return {lAt(0.50), lAt(0.99), pValues.back()};
}

// A run that failed because a terminal wrote the same rows: the engine's
// words for a lock or update conflict, in either language.
bool CausedByTerminal(const QString& pReason)
{
  static const QStringList CWords = {QStringLiteral("deadlock"), QStringLiteral("conflict"),
                                     QStringLiteral("lock time"), QStringLiteral("ocupad"),
                                     QStringLiteral("concurrent")};
  // A case-insensitive substring test against the reason text, so "Lock time-out" matches "lock
  // time".
  return std::any_of(CWords.begin(), CWords.end(),
                     [&](const QString& pWord) { return pReason.contains(pWord, Qt::CaseInsensitive); });
}
} // namespace

QStringList TVenueReport::SyncFailuresCausedByTerminals() const
{
  QStringList lFailures;
  for (const QString& lFailure : SyncFailures)
    if (CausedByTerminal(lFailure))
      lFailures.append(lFailure);
  return lFailures;
}

bool TVenueReport::Passed() const
{
  // Sync failures caused by web trouble do not fail the night. RowsChecked > 0 makes a database
  // that could not be read, or an empty one, fail it.
  return SyncFailuresCausedByTerminals().isEmpty() && BackupFailures.isEmpty() &&
         TerminalFailures.isEmpty() && Mismatches.isEmpty() && RowsChecked > 0;
}

QString TVenueReport::Text() const
{
  QStringList lLines;
  lLines.append(QStringLiteral("sync all runs: %1, failed: %2 (%3 because of a terminal), rows left to the "
                               "next run: %4; event closed on the web system half way: %5")
                    .arg(SyncRuns)
                    .arg(SyncFailures.size())
                    .arg(SyncFailuresCausedByTerminals().size())
                    .arg(IncompleteRuns)
                    .arg(EventClosed ? QStringLiteral("yes") : QStringLiteral("no")));
  for (const QString& lFailure : SyncFailures)
    lLines.append(QStringLiteral("  run failed: ") + lFailure);
  lLines.append(QStringLiteral("db backup runs: %1, failed: %2").arg(BackupRuns).arg(BackupFailures.size()));
  for (const QString& lFailure : BackupFailures)
    lLines.append(QStringLiteral("  backup failed: ") + lFailure);
  lLines.append(QStringLiteral("terminal statements: %1, failed: %2; latency p50 %3 ms, p99 %4 ms, max %5 ms")
                    .arg(Statements)
                    .arg(TerminalFailures.size())
                    .arg(Latency.P50, 0, 'f', 1)
                    .arg(Latency.P99, 0, 'f', 1)
                    .arg(Latency.Max, 0, 'f', 1));
  // Sync and backup failures are listed in full; terminal failures and mismatches are limited to
  // the first 20.
  for (const QString& lFailure : TerminalFailures.mid(0, 20))
    lLines.append(QStringLiteral("  terminal failed: ") + lFailure);
  lLines.append(QStringLiteral("rows checked: %1, differing from the web system: %2")
                    .arg(RowsChecked)
                    .arg(Mismatches.size()));
  for (const QString& lMismatch : Mismatches.mid(0, 20))
    lLines.append(QStringLiteral("  ") + lMismatch);
  lLines.append(Passed() ? QStringLiteral("PASSED") : QStringLiteral("FAILED"));
  return lLines.join(QLatin1Char('\n'));
}

TVenueReport RunVenue(const TVenueOptions& pOptions)
{
  TVenueReport lReport;
  std::atomic<bool> lStop = false;
  std::vector<std::unique_ptr<TVenueTerminal>> lTerminals;
  std::vector<std::thread> lThreads;
  for (int i = 0; i < pOptions.Terminals; ++i)
  {
    lTerminals.push_back(std::make_unique<TVenueTerminal>(pOptions, i));
    // Each thread gets a raw pointer. The object lives in a unique_ptr that stays in lTerminals
    // until after the join, and growing the vector moves only the pointers, not the terminals.
    lThreads.emplace_back([&lStop, lTerminal = lTerminals.back().get()] { lTerminal->Run(lStop); });
  }
  if (pOptions.BackupIntervalMs > 0)
    lThreads.emplace_back([&pOptions, &lStop, &lReport] { RunBackups(pOptions, lStop, lReport); });

  // The seed fixes the sequence of trouble choices, so two nights with the same seed and the same
  // number of runs pick the same troubles.
  std::mt19937 lRandom(pOptions.Seed);
  std::uniform_int_distribution<int> lPercent(0, 99);
  std::uniform_int_distribution<qsizetype> lTrouble(0, Troubles().size() - 1);
  QElapsedTimer lClock;
  lClock.start();
  // Widened to qint64 before multiplying, so long nights do not overflow int.
  while (lClock.elapsed() < qint64(pOptions.Seconds) * 1000)
  {
    // Half way through the night, or after two runs at the latest, so that a
    // short night has runs on both sides of it.
    if (!pOptions.CataloguePath.isEmpty() && !lReport.EventClosed &&
        (lClock.elapsed() >= qint64(pOptions.Seconds) * 500 || lReport.SyncRuns >= 2))
    {
      // The promoter closes the event on the web system; the bars go on.
      QFile lFile(pOptions.Fixtures + pOptions.CataloguePath + QStringLiteral(".json"));
      if (lFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        lFile.write(pOptions.ClosedCatalogue);
      lReport.EventClosed = true;
    }
    QString lTroubleFile;
    // lPercent gives 0–99. A WebTroublePercent of 25 gives trouble on about one run in four, 0
    // never, and 100 every run.
    if (lPercent(lRandom) < pOptions.WebTroublePercent)
    {
      const TWebTrouble& lChosen = Troubles().at(lTrouble(lRandom));
      lTroubleFile = ResponseFile(pOptions, lChosen.Path);
      // The fixture folder for that path may not exist yet.
      QDir().mkpath(QFileInfo(lTroubleFile).absolutePath());
      QFile lFile(lTroubleFile);
      if (lFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        lFile.write(lChosen.Answer);
    }
    const TSyncRun lRun = RunSyncAll(pOptions);
    ++lReport.SyncRuns;
    lReport.IncompleteRuns += lRun.Incomplete ? 1 : 0;
    if (!lRun.Ok)
      lReport.SyncFailures.append(lRun.Reason);
    // Removed after the run, so the next run sees a healthy answer unless it draws its own
    // trouble.
    if (!lTroubleFile.isEmpty())
      QFile::remove(lTroubleFile);
    QThread::msleep(ulong(pOptions.SyncIntervalMs));
  }

  // Every terminal and the backup thread must have ended before their data is read below.
  lStop = true;
  for (std::thread& lThread : lThreads)
    lThread.join();
  std::vector<double> lLatencies;
  for (const auto& lTerminal : lTerminals)
  {
    lLatencies.insert(lLatencies.end(), lTerminal->Latencies().begin(), lTerminal->Latencies().end());
    lReport.TerminalFailures += lTerminal->Failures();
  }
  // Every Exec call adds one latency, including failed ones, so this counts every statement batch
  // attempted.
  lReport.Statements = qint64(lLatencies.size());
  lReport.Latency = Percentiles(std::move(lLatencies));

  // The night closes with a healthy web system: one run sends what is left.
  const TSyncRun lLast = RunSyncAll(pOptions);
  ++lReport.SyncRuns;
  // An exit 5 is Ok but is still listed here. It fails Passed only if its text names a lock or
  // update conflict.
  if (lLast.Incomplete)
    lReport.SyncFailures.append(QStringLiteral("last run, with no terminal writing, left rows offline: ") +
                                lLast.Reason);
  if (!lLast.Ok)
    lReport.SyncFailures.append(QStringLiteral("last run: ") + lLast.Reason);
  // CheckVenue also fills RowsChecked.
  lReport.Mismatches = CheckVenue(pOptions, lReport.RowsChecked);
  return lReport;
}
