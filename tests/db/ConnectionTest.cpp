/*
 * Exercises how ServerConnection opens, reuses and reopens the server database adapter over the
 * temporary database of the TDbTest fixture, and how its failures are reported and logged. Most
 * tests rewrite VaduServer.properties in the fixture folder and then call
 * TServerConfig::FreeInstance, so the next ServerConnection call reads the new settings. Two tests
 * choose between the local Firebird server and the embedded engine, and only the one matching the
 * suite's engine runs. The last tests cover the transaction rules of TConnectionAdapter:
 * statements outside a transaction are committed at once, Rollback undoes everything since
 * StartTransaction, and a failed auto-commit Execute leaves no transaction open.
 */
#include "DbTest.h"

#include "config/ServerConfig.h"
#include "db/LocalDatabase.h"
#include "db/ServerCategoriaDAO.h"
#include "db/ServerDatabase.h"
#include "db/Statement.h"
#include "logging/Logger.h"
#include "support/Failure.h"

#include <QFile>

namespace
{
// Adds helpers for the tests that check whether a path without host goes through a server or the
// embedded engine.
class ConnectionTest : public TDbTest
{
protected:
  // The configuration names the file without host, as the default path does.
  void WritePlainPathConfig(const QString& pLocalServer)
  {
    // Writes the database path, its password from TTempDatabase and the local server address, each
    // on its own CRLF-terminated line.
    Db().Folder().WriteFile(QStringLiteral("VaduServer.properties"),
                            (QStringLiteral("Server.Database=%1\r\nServer.DatabasePassword=%2\r\n"
                                            "Server.LocalDatabaseServer=%3\r\n")
                                 .arg(Db().FilePath(), TTempDatabase::Password(), pLocalServer))
                                .toUtf8());
    // Drops the cached configuration; without it the next ServerConnection would keep the settings
    // read before the file changed.
    TServerConfig::FreeInstance();
  }
  // How this run's connection reaches the file: empty for the embedded engine.
  QString RemoteProtocol()
  {
    // Reads the remote protocol of this very attachment from the monitoring table, trimmed so that
    // a padded empty value compares as empty.
    return TStatement(ServerConnection())
        .Build(QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                              "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .AsString()
        .trimmed();
  }
};

// Returns the whole text of the log file in the fixture folder.
QString ReadLog(TTempDatabase& pDb)
{
  // The logger is released before reading, so the read sees what it wrote.
  ReleaseLogger();
  return QString::fromUtf8(pDb.Folder().ReadFile(QStringLiteral("Logs/Logs.txt")));
}
} // namespace

// Compares addresses to show each call returns the same adapter, and finds the FICHA_VIA table to
// show the first call brought the schema up to date.
TEST_F(ConnectionTest, FirstCallOpensAndUpgradesLaterCallsReturnTheSameAdapter)
{
  TConnectionAdapter& lFirst = ServerConnection();
  EXPECT_TRUE(lFirst.HasConnection());
  EXPECT_EQ(&lFirst, &ServerConnection());
  EXPECT_EQ(TStatement(lFirst)
                .Build(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                      "WHERE RDB$RELATION_NAME = 'FICHA_VIA'"))
                .AsString()
                .trimmed(),
            QStringLiteral("FICHA_VIA"));
}

TEST_F(ConnectionTest, MissingFileFailsEachCallUntilTheFileIsBack)
{
  // The file is moved aside rather than deleted, so it can be put back below.
  const QString lAway = Db().FilePath() + QStringLiteral(".fora");
  ASSERT_TRUE(QFile::rename(Db().FilePath(), lAway));
  // Two rounds show that a failure is not remembered: each call tries to open again, and no
  // database object is kept after either one.
  for (int lCall = 0; lCall < 2; ++lCall)
  {
    try
    {
      ServerConnection();
      FAIL() << "the call must fail while the file is missing";
    }
    catch (const EServerDatabaseException& lError)
    {
      EXPECT_FALSE(lError.Message().isEmpty());
    }
    EXPECT_EQ(ServerDatabase(), nullptr);
  }
  // DAOs reach the database through the same connection, so they fail as well while the file is
  // missing.
  EXPECT_THROW(TServerCategoriaDAO().FecthAll(QStringLiteral("Categoria")), Exception);

  // The file is back (a server that restarted): the next request opens it.
  ASSERT_TRUE(QFile::rename(lAway, Db().FilePath()));
  // No reset call comes between the failures and this one: putting the file back is enough.
  EXPECT_TRUE(ServerConnection().HasConnection());
  EXPECT_NO_THROW(TServerCategoriaDAO().FecthAll(QStringLiteral("Categoria")));
}

TEST_F(ConnectionTest, EmptyPathFailsEveryRequestNamingTheSetting)
{
  Db().WriteConfig(QString());
  TServerConfig::FreeInstance();
  for (int lCall = 0; lCall < 2; ++lCall)
  {
    try
    {
      ServerConnection();
      ADD_FAILURE() << "no database is configured";
    }
    catch (const EServerDatabaseException& lError)
    {
      // The message names the Server.Database setting and the full path of the properties file,
      // and ends with "!".
      EXPECT_EQ(lError.Message(),
                QStringLiteral("Nenhum banco de dados foi configurado em Server.Database no arquivo ") +
                    Db().Folder().FilePath(QStringLiteral("VaduServer.properties")) + QStringLiteral("!"));
    }
  }
  EXPECT_EQ(ServerDatabase(), nullptr);
}

TEST_F(ConnectionTest, MissingPropertiesFileIsNamed)
{
  // Removing the file and dropping the cached config makes the next call find no properties file
  // at all.
  QFile::remove(Db().Folder().FilePath(QStringLiteral("VaduServer.properties")));
  TServerConfig::FreeInstance();
  // FailureOf gives the exception's type name, a colon, a space and its message.
  EXPECT_EQ(FailureOf([] { ServerConnection(); }),
            QStringLiteral("EServerDatabaseException: O arquivo ") +
                Db().Folder().FilePath(QStringLiteral("VaduServer.properties")) +
                QStringLiteral(" não foi encontrado!"));
}

TEST_F(ConnectionTest, ConfiguresIsLoggedOnEntryExitAndFailure)
{
  // Logger and aspect must be active before the calls whose Configures lines are counted.
  ConfigureLogger();
  TLoggingAspect::Register();
  ServerConnection();
  // Freeing the connection makes the next call open again and so run Configures a second time.
  FreeServerConnection();
  // Points the configuration at a file that does not exist, so that second Configures fails.
  Db().WriteConfig(TTempDatabase::ConnectionPath(Db().Folder().FilePath(QStringLiteral("NAOEXISTE.FDB"))));
  TServerConfig::FreeInstance();
  EXPECT_THROW(ServerConnection(), EServerDatabaseException);
  TLoggingAspect::Unregister();
  const QString lLog = ReadLog(Db());
  // The successful and the failing call together leave four Configures lines, and exactly one
  // exception line names the class.
  EXPECT_EQ(lLog.count(QStringLiteral("Classe: TServerDatabase > Método: Configures")), 4)
      << qPrintable(lLog);
  EXPECT_EQ(lLog.count(QStringLiteral("Exceção > Classe: TServerDatabase")), 1) << qPrintable(lLog);
}

// A path without host reaches the Firebird server of this machine when one
// runs, so the terminals and the command line share the file with the program.
TEST_F(ConnectionTest, PlainPathGoesThroughTheLocalServerWhenOneAnswers)
{
  if (!TTempDatabase::IsServerSuite())
    GTEST_SKIP() << "needs the suite's Firebird server";
  WritePlainPathConfig(qEnvironmentVariable("VADU_TEST_FB_SERVER"));
  // A non-empty protocol shows the plain path was routed through the server.
  EXPECT_FALSE(RemoteProtocol().isEmpty());
  // A second process-like connection opens the same file meanwhile.
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM CATEGORIA")).toInt(), 0);
}

TEST_F(ConnectionTest, PlainPathFallsBackToTheEmbeddedEngineWhenNoServerAnswers)
{
  if (TTempDatabase::IsServerSuite())
    GTEST_SKIP() << "the embedded engine is this suite's";
  Db().CloseSideConnection();
  // Port 1 on loopback has no server to answer, so the connection has to fall back to the embedded
  // engine.
  WritePlainPathConfig(QStringLiteral("127.0.0.1/1"));
  EXPECT_TRUE(RemoteProtocol().isEmpty());
}

TEST(LocalDatabasePath, ServerOrFile)
{
  struct TCase
  {
    const char* Path;
    bool Server;
  };
  for (const TCase& lCase :
       {TCase{"/dados/VADUSERVER.FDB", false}, TCase{"VADUSERVER.FDB", false},
        TCase{"./dados/a:b.fdb", false}, TCase{"/dados/a:b.fdb", false}, TCase{"C:\\Dados\\BANCO.FDB", false},
        TCase{"localhost:/dados/BANCO.FDB", true}, TCase{"servidor/3051:/dados/BANCO.FDB", true},
        TCase{"inet://servidor/dados", true}})
    EXPECT_EQ(NamesDatabaseServer(QString::fromUtf8(lCase.Path)), lCase.Server) << lCase.Path;
}

TEST_F(ConnectionTest, OutsideATransactionEveryStatementIsCommittedAtOnce)
{
  // No transaction is open, and the fixture's own connection already sees the row, so Execute
  // committed it.
  TStatement(ServerConnection())
      .Build(QStringLiteral("INSERT INTO CATEGORIA (CAT_ID, CAT_DESCRICAO) VALUES (1, 'A')"))
      .Execute(false);
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM CATEGORIA")).toInt(), 1);
}

TEST_F(ConnectionTest, RollbackUndoesEverythingSinceStartTransaction)
{
  TConnectionAdapter& lConnection = ServerConnection();
  TServerCategoriaDAO lDao;
  lConnection.StartTransaction();
  // A second StartTransaction while one is open raises.
  EXPECT_THROW(lConnection.StartTransaction(), EDatabaseError);
  lDao.OpenEmpty(QStringLiteral("Categoria"));
  lDao.Categoria().Append();
  lDao.Categoria().FieldByName(QStringLiteral("CAT_ID")).SetAsInteger(7);
  lDao.Categoria().FieldByName(QStringLiteral("CAT_DESCRICAO")).SetAsString(QStringLiteral("Shows"));
  lDao.Categoria().Post();
  TStatement(lConnection).Build(QStringLiteral("UPDATE CATEGORIA SET CAT_DESCRICAO = 'X'")).Execute(false);
  // Both the DAO's insert and the raw UPDATE are undone, leaving CATEGORIA empty.
  lConnection.Rollback();
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM CATEGORIA")).toInt(), 0);

  lConnection.StartTransaction();
  // Row 7 was rolled back, so the filter finds nothing; the Edit and Post that follow still leave
  // a stored row once committed, as the check below shows.
  lDao.FilterById(QStringLiteral("Categoria"), 7);
  lDao.Categoria().Edit();
  lDao.Categoria().FieldByName(QStringLiteral("CAT_ID")).SetAsInteger(7);
  lDao.Categoria().FieldByName(QStringLiteral("CAT_DESCRICAO")).SetAsString(QStringLiteral("Shows"));
  lDao.Categoria().Post();
  lConnection.Commit();
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT CAT_DESCRICAO FROM CATEGORIA WHERE CAT_ID = 7")).toString(),
            QStringLiteral("Shows"));
}

TEST_F(ConnectionTest, AutoCommitExecuteRollsBackItsOwnFailureAndRaisesIt)
{
  TConnectionAdapter& lConnection = ServerConnection();
  // The insert lacks CAT_DESCRICAO and fails; Execute(true) undoes its own work and raises the
  // error.
  EXPECT_THROW(TStatement(lConnection)
                   .Build(QStringLiteral("INSERT INTO CATEGORIA (CAT_ID) VALUES (1)"))
                   .Execute(true),
               EDatabaseError);
  // Nothing is left open after the failure, so the next auto-commit insert stands alone and is
  // stored.
  EXPECT_FALSE(lConnection.InTransaction());
  TStatement(lConnection)
      .Build(QStringLiteral("INSERT INTO CATEGORIA (CAT_ID, CAT_DESCRICAO) VALUES (2, 'B')"))
      .Execute(true);
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM CATEGORIA")).toInt(), 1);
}
