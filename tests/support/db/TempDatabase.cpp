/*
 * Gives each test a database file in its own program folder, copied from a template that is built
 * once and shared by test processes. A properties file names the database in the suite's form. A
 * uniquely named side connection lets the test run SQL beside the program. The program's shared
 * connection and the side connection are both dropped when the object ends, before the folder goes
 * and its environment is restored.
 */
#include "support/db/TempDatabase.h"

#include "db/ConnectionAdapter.h"
#include "db/DatabaseException.h"
#include "db/schema/DatabaseCreator.h"
#include "db/SchemaUpgrade.h"
#include "db/ServerDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace
{
[[noreturn]] void Fail(const QString& pWhat, const QSqlError& pError)
{
  throw EDatabaseError(pWhat + QStringLiteral(": ") + pError.text());
}
} // namespace

TTempDatabase::TTempDatabase(TSchema pSchema)
    : FFilePath(FFolder.FilePath(QStringLiteral("VADUSERVER.FDB"))),
      FSideConnection(QStringLiteral("TestSide-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
  FreeServerConnection();
  // With TSchema::None nothing is copied, and the test starts without a database file.
  if (pSchema != TSchema::None && !QFile::copy(TemplatePath(pSchema), FFilePath))
    throw EDatabaseError(QStringLiteral("Cannot copy the template database to ") + FFilePath);
  QFile::setPermissions(FFilePath, QFile::ReadOwner | QFile::WriteOwner);
  WriteConfig(DatabasePath());
}

TTempDatabase::~TTempDatabase()
{
  FreeServerConnection();
  CloseSideConnection();
}

void TTempDatabase::WriteConfig(const QString& pDatabase) const
{
  const QString lContent =
      QStringLiteral("Server.Database=%1\r\nServer.DatabaseUser=SYSDBA\r\nServer.DatabasePassword=%2\r\n")
          .arg(pDatabase, Password());
  FFolder.WriteFile(QStringLiteral("VaduServer.properties"), lContent.toUtf8());
}

void TTempDatabase::Execute(const QString& pSql, const QVariantList& pValues) const
{
  Scalar(pSql, pValues);
}

QVariant TTempDatabase::Scalar(const QString& pSql, const QVariantList& pValues) const
{
  // Registered on first use; the connection then stays open for later calls until
  // CloseSideConnection().
  if (!QSqlDatabase::contains(FSideConnection))
  {
    QSqlDatabase lDatabase = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FSideConnection);
    lDatabase.setDatabaseName(DatabasePath());
    lDatabase.setUserName(QStringLiteral("SYSDBA"));
    lDatabase.setPassword(Password());
  }
  QSqlDatabase lDatabase = QSqlDatabase::database(FSideConnection, false);
  if (!lDatabase.isOpen() && !lDatabase.open())
    Fail(QStringLiteral("open"), lDatabase.lastError());
  QVariant lResult;
  {
    QSqlQuery lQuery(lDatabase);
    if (!lQuery.prepare(pSql))
      Fail(pSql, lQuery.lastError());
    // Values bind in order to positional placeholders; any failure throws EDatabaseError carrying
    // the SQL and the driver's text.
    for (const QVariant& lValue : pValues)
      lQuery.addBindValue(lValue);
    if (!lQuery.exec())
      Fail(pSql, lQuery.lastError());
    // Only a SELECT with a row yields a value; other statements and empty results return an
    // invalid QVariant.
    if (lQuery.isSelect() && lQuery.next())
      lResult = lQuery.value(0);
  }
  return lResult;
}

void TTempDatabase::CloseSideConnection() const
{
  if (!QSqlDatabase::contains(FSideConnection))
    return;
  // The handle from database() is a temporary gone by the next line, so removeDatabase finds no
  // copy still in use.
  QSqlDatabase::database(FSideConnection, false).close();
  QSqlDatabase::removeDatabase(FSideConnection);
}

QString TTempDatabase::TemplatePath(TSchema pSchema)
{
  // Creating a database costs seconds, so the templates are made once per build
  // of the test program and shared by its processes (ctest runs each test in a
  // process of its own). They are made through the embedded engine; a server
  // opens a copy just as well.
  const QFileInfo lProgram(QCoreApplication::applicationFilePath());
  // The key changes when the schema statements, the program's path or its modification time
  // change, so a rebuilt program gets a fresh folder named by 16 hex digits of the MD5.
  const QByteArray lKey =
      QCryptographicHash::hash(BaseSchemaStatements().join(u';').toUtf8() + lProgram.filePath().toUtf8() +
                                   QByteArray::number(lProgram.lastModified().toMSecsSinceEpoch()),
                               QCryptographicHash::Md5)
          .toHex()
          .left(16);
  const QString lFolder =
      QDir::tempPath() + QStringLiteral("/vadu-db-templates-") + QString::fromLatin1(lKey);
  QDir().mkpath(lFolder);
  const QString lPath =
      lFolder + (pSchema == TSchema::Base ? QStringLiteral("/BASE.FDB") : QStringLiteral("/UPGRADED.FDB"));
  if (QFile::exists(lPath))
    return lPath;

  // A unique work name keeps processes that build at the same time from writing the same file.
  const QString lWork =
      lFolder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".FDB");
  CreateBaseDatabase(lWork, QStringLiteral("SYSDBA"), QString(), false);
  if (pSchema == TSchema::Upgraded)
  {
    const QString lName = QStringLiteral("TestTemplate");
    {
      QSqlDatabase lDatabase = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), lName);
      lDatabase.setDatabaseName(lWork);
      lDatabase.setUserName(QStringLiteral("SYSDBA"));
      if (!lDatabase.open())
        Fail(QStringLiteral("open"), lDatabase.lastError());
      {
        TConnectionAdapter lAdapter;
        lAdapter.SetConnection(lName);
        UpgradeSchema(lAdapter);
      }
      lDatabase.close();
    }
    // Removed only after lDatabase has left its scope, so no handle to the connection remains.
    QSqlDatabase::removeDatabase(lName);
  }
  // Another test process may have finished its copy first; either one will do.
  if (!QFile::rename(lWork, lPath))
    QFile::remove(lWork);
  return lPath;
}

bool TTempDatabase::IsServerSuite()
{
  return qEnvironmentVariable("VADU_DB_SUITE") == QStringLiteral("server");
}

bool TTempDatabase::IsAvailable()
{
  return !IsServerSuite() || !qEnvironmentVariable("VADU_TEST_FB_SERVER").isEmpty();
}

QString TTempDatabase::Password()
{
  return IsServerSuite() ? qEnvironmentVariable("VADU_TEST_FB_PASSWORD") : QString();
}

QString TTempDatabase::ConnectionPath(const QString& pFilePath)
{
  if (!IsServerSuite())
    return pFilePath;
  return qEnvironmentVariable("VADU_TEST_FB_SERVER") + u':' + pFilePath;
}
