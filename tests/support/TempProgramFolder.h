#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away program folder for one test: VADUSERVER_HOME points at it while
// the object lives, and the configuration instances are dropped on both ends
// so each test reads its own properties files.
class TTempProgramFolder
{
public:
  TTempProgramFolder();
  ~TTempProgramFolder();

  QString Path() const; // ends with '/'
  QString FilePath(const QString& pName) const;
  // Writes a file in the program folder, creating its folders; returns its path.
  QString WriteFile(const QString& pName, const QByteArray& pContent) const;
  QByteArray ReadFile(const QString& pName) const;
  // The messages of the log's lines (Logs/Logs.txt), without time and level.
  QStringList LogMessages() const;
  // Starts pProgram in pProcess with this folder as its program folder.
  void Start(QProcess& pProcess, const QString& pProgram, const QStringList& pArgs) const;

private:
  QTemporaryDir FDir;
  QByteArray FOldHome;
  bool FHadHome;
};
