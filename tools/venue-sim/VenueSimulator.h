#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A venue in miniature: terminals (gates, points of sale, bars, cashiers,
// tills) write the database through the Firebird server while
// "vaduserver-cli sync all" runs in a loop against the stand-in web system,
// which is now and then slow or failing. At the end the web system is made
// healthy, one last run sends what is left, and every local row is compared
// with what the web system last accepted for it. Half way through the night
// the promoter may close the event on the web system while the terminals go
// on writing, and some terminals write text their own way (UTF-8, bytes
// Windows-1252 leaves undefined).
struct TVenueOptions
{
  // The terminals' way into the database ("host/port:path").
  QString Database;
  QString User = QStringLiteral("SYSDBA");
  QString Password;
  // vaduserver-cli and the program folder it runs with (VADUSERVER_HOME).
  QString Cli;
  QString Home;
  // The stand-in web system's fixture folder (application path included) and
  // its request log.
  QString Fixtures;
  QString WebLog;
  // The catalogue rows the terminals write against.
  qint64 EventoId = 10;
  qint64 PontoVendaId = 1;
  qint64 IngressoId = 100;
  qint64 FichaId = 1000;
  QList<qint64> Equipamentos;
  // The sales the web system already holds for the event: "E1".."En", as the
  // fixture of its sales download lists them.
  int VendasWeb = 0;
  // When set, half way through the run (after two runs at the latest) this catalogue (the event no longer
  // open) replaces the fixture of the catalogue download at CataloguePath
  // (the request path, application path included).
  QString CataloguePath;
  QByteArray ClosedCatalogue;
  int Terminals = 5;
  int Seconds = 20;
  int SyncIntervalMs = 2000;
  // Milliseconds between two "vaduserver-cli db backup" runs (into Home's
  // "copias") while the terminals write; 0: none.
  int BackupIntervalMs = 0;
  // Share of runs, in percent, during which the web system is slow or fails.
  int WebTroublePercent = 25;
  quint32 Seed = 1;
};

struct TLatency
{
  double P50 = 0;
  double P99 = 0;
  double Max = 0;
};

struct TVenueReport
{
  int SyncRuns = 0;
  // Runs that ended with rows a terminal changed while they went up left
  // offline for the next run (exit code 5): no failure.
  int IncompleteRuns = 0;
  bool EventClosed = false;
  QStringList SyncFailures; // every failed run, with its reason
  int BackupRuns = 0;
  QStringList BackupFailures;   // every failed backup, with its reason
  QStringList TerminalFailures; // every failed terminal statement
  qint64 Statements = 0;
  TLatency Latency; // of the terminals' statements, in ms
  int RowsChecked = 0;
  QStringList Mismatches; // rows whose state differs from the web system's

  // Failed runs whose reason is a terminal's write (a lock or update conflict).
  QStringList SyncFailuresCausedByTerminals() const;
  // No run failed because of a terminal, no backup failed, no terminal
  // failed, every row matches.
  bool Passed() const;
  QString Text() const;
};

TVenueReport RunVenue(const TVenueOptions& pOptions);
