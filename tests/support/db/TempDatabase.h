#pragma once

#include "support/TempProgramFolder.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// A fresh local database for one test: a throw-away program folder holding a
// new database file with the base schema and a VaduServer.properties that
// names it. In the server suite (VADU_DB_SUITE=server) the file is reached
// through the Firebird server named by VADU_TEST_FB_SERVER ("host/port") with
// the SYSDBA password of VADU_TEST_FB_PASSWORD; otherwise through the embedded
// engine. The shared connection is dropped on both ends, so each test's first
// DAO opens and upgrades its own database.
class TTempDatabase
{
public:
  enum class TSchema
  {
    Base,     // as created: without the objects the schema upgrade adds
    Upgraded, // the upgrade already ran (what the program works on)
    None      // no file at all
  };

  // The file is a copy of a template made once per test process (creating a
  // database costs seconds); forced writes are off in these throw-away files.
  explicit TTempDatabase(TSchema pSchema = TSchema::Upgraded);
  ~TTempDatabase();

  TTempDatabase(const TTempDatabase&) = delete;
  TTempDatabase& operator=(const TTempDatabase&) = delete;

  TTempProgramFolder& Folder() { return FFolder; }
  // The file on disk, and the path as the program is configured with it.
  const QString& FilePath() const { return FFilePath; }
  QString DatabasePath() const { return ConnectionPath(FFilePath); }
  // Writes VaduServer.properties naming pDatabase (as given) with the suite's
  // user and password.
  void WriteConfig(const QString& pDatabase) const;

  // A side connection of the test's own (as the sales equipment has one),
  // committed at once: arranges rows and checks what was stored.
  void Execute(const QString& pSql, const QVariantList& pValues = {}) const;
  // The first column of the first row, invalid when there is none.
  QVariant Scalar(const QString& pSql, const QVariantList& pValues = {}) const;
  // Closes the side connection (before the file is inspected by other tools).
  void CloseSideConnection() const;

  // The suite's way to a database file: "host/port:path" in the server suite.
  static QString ConnectionPath(const QString& pFilePath);
  static bool IsServerSuite();
  // True when this suite can run: always for the embedded engine; in the
  // server suite only when a server was named.
  static bool IsAvailable();
  static QString Password();

private:
  static QString TemplatePath(TSchema pSchema);

  TTempProgramFolder FFolder;
  QString FFilePath;
  QString FSideConnection;
};
