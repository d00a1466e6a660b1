#pragma once

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QTextStream>

#include <functional>

// What the synchronisation benchmarks share: timing, output, and the ways
// they fill the database of the connection of this thread.
QTextStream& Out();
double Seconds(const std::function<void()>& pWork);
void Exec(const QString& pSql);
// One point of sale; events 1 and 2 with ticket kinds 10 and 20; chip 100 of
// event 1.
void InsertCatalogue();
// N rows with one prepared statement in one transaction: the fastest way in,
// one round trip a row.
void InsertRows(const QString& pSql, int pRows, const std::function<void(QSqlQuery&, int)>& pBind);
// N chip sales of chip 100 not yet sent, bar codes CHIP0, CHIP1, ...
void InsertPendingFichaVendas(int pRows);
// The floor: N sales of event 2 inserted with InsertRows, which also fills
// the table with another event's sales; printed and returned in seconds.
double MeasureFloor(int pRows);
// The batched floor: N more sales of event 2 inserted by EXECUTE BLOCK, 250
// plain inserts a round trip, in one transaction of the synchronisation's
// kind: the fastest plain SQL stores rows; printed and returned in seconds.
double MeasureBatchedFloor(int pRows);
// The same committed every 1,000 rows, as the sales download commits its
// parts: what the disk's synchronous writes of those commits add.
double MeasurePartedFloor(int pRows);
// N ticket sales of one event as the web system lists them, bar codes
// pPrefix0, pPrefix1, ...
QByteArray SalesJson(int pRows, int pEvento, const QByteArray& pPrefix, const QByteArray& pValor = "25.5");
// "name: s, ratio to the floor (target)".
void Report(const char* pName, double pSeconds, double pFloor, double pTarget);
