#pragma once

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

// What the dashboard and pivot benchmarks share.

QTextStream& Out();
// Runs the prepared statement (or pSql); an error ends the run.
void Exec(QSqlQuery& pQuery, const QString& pSql = QString());
double Seconds(const QElapsedTimer& pTimer);

// A throw-away program folder (VADUSERVER_HOME) whose configuration names an
// empty base database in it, which the program's connection then opens.
class TBenchDatabase
{
public:
  TBenchDatabase();

  QString FilePath(const QString& pName) const { return FFolder.filePath(pName); }

private:
  QTemporaryDir FFolder;
};
