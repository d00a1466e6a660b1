/*
 * Exercises the schema upgrade against a base database: the tables, sequences, constraints,
 * indexes and triggers it adds, and that a second run executes nothing. It also covers steps left
 * half done being completed, two connections upgrading at once both succeeding, and a failing
 * statement keeping earlier work while leaving the connection usable. The upgrade runs either
 * through the first ServerConnection() of a test or through UpgradeSchema, which passes one report
 * per executed step to a callback; an empty report list means nothing ran. Results are read from
 * the Firebird system tables through the side connection.
 */
#include "DbRows.h"
#include "DbTest.h"

#include "db/SchemaUpgrade.h"
#include "db/ServerCaixaDAO.h"
#include "db/ServerDatabase.h"
#include "db/Statement.h"
#include "support/CaseName.h"
#include "support/Failure.h"

#include <QStringList>

#include <mutex>
#include <thread>
#include <vector>

namespace
{
class SchemaTest : public TDbTest
{
protected:
  // The base schema gives the upgrade work to do; the fixture's default is the upgraded schema.
  TTempDatabase::TSchema Schema() const override { return TTempDatabase::TSchema::Base; }

  int Count(const QString& pSql, const QVariantList& pValues = {})
  {
    // Returns the first column of the first row as an int, for COUNT(*) queries with positional
    // parameters.
    return Db().Scalar(pSql, pValues).toInt();
  }
  bool HasTable(const QString& pTable)
  {
    // Firebird stores unquoted names in upper case and the match is exact, so callers pass
    // upper-case names.
    return Count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                 {pTable}) == 1;
  }
  bool HasSequence(const QString& pSequence)
  {
    // Sequences are listed in RDB$GENERATORS.
    return Count(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"),
                 {pSequence}) == 1;
  }
  QStringList Upgrade()
  {
    QStringList lSteps;
    // The connection is fetched before UpgradeSchema runs, so its own first-call upgrade has
    // already happened and the list holds only what this call executed.
    UpgradeSchema(ServerConnectionWithoutUpgrade(),
                  [&lSteps](const QString& pStep) { lSteps.append(pStep); });
    return lSteps;
  }
  // The adapter of the run, after its own upgrade at the first call.
  TConnectionAdapter& ServerConnectionWithoutUpgrade() { return ServerConnection(); }
};
} // namespace

TEST_F(SchemaTest, BaseDatabaseLacksTheUpgradeObjectsAndTheFirstConnectionAddsThem)
{
  for (const QString& lTable :
       {QStringLiteral("CAIXA"), QStringLiteral("INGRESSO_REIMPRESSAO"), QStringLiteral("FICHA_REIMPRESSAO"),
        QStringLiteral("FICHA_VIA"), QStringLiteral("SINCRONIZACAO")})
    EXPECT_FALSE(HasTable(lTable)) << qPrintable(lTable);
  EXPECT_EQ(Count(QStringLiteral(
                "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'ORG_LOGO_CABECALHO'")),
            0);
  // The base database holds exactly three user sequences (RDB$SYSTEM_FLAG = 0). The four new ones
  // are checked by name after the upgrade.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0")), 3);

  // The first server connection of the test runs the upgrade.
  ServerConnection();

  for (const QString& lTable :
       {QStringLiteral("CAIXA"), QStringLiteral("INGRESSO_REIMPRESSAO"), QStringLiteral("FICHA_REIMPRESSAO"),
        QStringLiteral("FICHA_VIA"), QStringLiteral("SINCRONIZACAO")})
    EXPECT_TRUE(HasTable(lTable)) << qPrintable(lTable);
  for (const QString& lSequence : {QStringLiteral("SEQ_CAX_ID"), QStringLiteral("SEQ_IRE_ID"),
                                   QStringLiteral("SEQ_FRE_ID"), QStringLiteral("SEQ_FIV_ID")})
    EXPECT_TRUE(HasSequence(lSequence)) << qPrintable(lSequence);
  EXPECT_EQ(Count(QStringLiteral(
                "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'ORG_LOGO_CABECALHO'")),
            1);
  // The new tables work through their DAO at once.
  TServerCaixaDAO lDao;
  lDao.OpenEmpty(QStringLiteral("Caixa"));
  lDao.Caixa().Append();
  // A positive CAX_ID right after Append shows the DAO gets an id for a new row in the new table
  // at once.
  EXPECT_GT(lDao.Caixa().FieldByName(QStringLiteral("CAX_ID")).AsLargeInt(), 0);
}

// Two programs open a new database at the same moment (the service and the
// desktop at boot): both upgrades succeed and each object exists once, the
// lock's row and the change capture's triggers among them.
TEST_F(SchemaTest, TwoConnectionsUpgradingAtOnceBothSucceed)
{
  QStringList lFailures;
  std::mutex lMutex;
  std::vector<std::thread> lThreads;
  for (int i = 0; i < 2; ++i)
    lThreads.emplace_back([&] {
      // FailureOf yields an empty string when nothing is thrown, so two empty strings mean both
      // upgrades succeeded.
      const QString lFailure = FailureOf([] { ServerConnection(); });
      FreeServerConnection();
      // lFailures is shared by both threads, so the mutex serialises the appends.
      std::lock_guard lLock(lMutex);
      lFailures.append(lFailure);
    });
  for (std::thread& lThread : lThreads)
    lThread.join();

  EXPECT_EQ(lFailures, QStringList({QString(), QString()}));
  // Exactly one lock row exists although two upgrades ran.
  EXPECT_EQ(
      Count(QStringLiteral("SELECT COUNT(*) FROM SINCRONIZACAO WHERE SIN_EVE_ID = 0 AND SIN_TIPO = 'Trava'")),
      1);
  // Counts six active change-capture triggers named TRG_..._PENDENTE. The backslash escapes the
  // underscores, which LIKE would otherwise match as any single character.
  EXPECT_EQ(Count(QStringLiteral(
                "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE TRIM(RDB$TRIGGER_NAME) LIKE 'TRG\\_%\\_PENDENTE' "
                "ESCAPE '\\' AND RDB$TRIGGER_INACTIVE = 0")),
            6);
  ServerConnection();
  // A further upgrade after both threads finds nothing left to do.
  EXPECT_TRUE(Upgrade().isEmpty());
}

TEST_F(SchemaTest, DatabaseWithEverythingExecutesNoStatement)
{
  ServerConnection();
  EXPECT_TRUE(Upgrade().isEmpty());
}

TEST_F(SchemaTest, EachStepReportsItselfOnce)
{
  // Upgrade() fetches the connection first, and that call performs the whole upgrade, so this list
  // is empty.
  EXPECT_EQ(Upgrade(), QStringList()); // the first call already upgraded
  Db().Execute(QStringLiteral("DROP TABLE FICHA_VIA"));
  // Dropping one table makes the next upgrade report only that table's creation, exactly once.
  EXPECT_EQ(Upgrade(), QStringList{QStringLiteral("Tabela FICHA_VIA criada")});
  Db().Execute(QStringLiteral("DROP TABLE SINCRONIZACAO"));
  EXPECT_EQ(Upgrade(), QStringList{QStringLiteral("Tabela SINCRONIZACAO criada")});
}

TEST_F(SchemaTest, MissingCaixaGetsItsKeyBothReferencesAndSequence)
{
  ServerConnection();
  // Both connections are released before the drops and the upgrade; Upgrade() then opens the
  // server connection again.
  FreeServerConnection();
  Db().Execute(QStringLiteral("DROP TABLE CAIXA"));
  Db().Execute(QStringLiteral("DROP SEQUENCE SEQ_CAX_ID"));
  Db().CloseSideConnection();

  EXPECT_EQ(Upgrade(), QStringList()); // ServerConnection's own upgrade did the work
  EXPECT_TRUE(HasTable(QStringLiteral("CAIXA")));
  EXPECT_TRUE(HasSequence(QStringLiteral("SEQ_CAX_ID")));
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_TYPE) FROM RDB$RELATION_CONSTRAINTS "
                                       "WHERE RDB$CONSTRAINT_NAME = 'PK_CAIXA'"))
                .toString(),
            QStringLiteral("PRIMARY KEY"));
  // FK_CAX_POV_ID cascades updates only; deleting a point of sale with cash rows is refused.
  EXPECT_EQ(
      Db().Scalar(QStringLiteral(
                      "SELECT TRIM(RDB$UPDATE_RULE) || '/' || TRIM(RDB$DELETE_RULE) FROM RDB$REF_CONSTRAINTS "
                      "WHERE RDB$CONSTRAINT_NAME = 'FK_CAX_POV_ID'"))
          .toString(),
      QStringLiteral("CASCADE/RESTRICT"));
  // Deleting an event also deletes its cash rows.
  EXPECT_EQ(
      Db().Scalar(QStringLiteral(
                      "SELECT TRIM(RDB$UPDATE_RULE) || '/' || TRIM(RDB$DELETE_RULE) FROM RDB$REF_CONSTRAINTS "
                      "WHERE RDB$CONSTRAINT_NAME = 'FK_CAX_EVE_ID'"))
          .toString(),
      QStringLiteral("CASCADE/CASCADE"));
}

TEST_F(SchemaTest, SequenceLeftBehindDoesNotBlockItsStep)
{
  Db().Execute(QStringLiteral("CREATE SEQUENCE SEQ_FIV_ID"));
  // This sequence is left from an earlier half run and already advanced to 41. The step must
  // create the table anyway and keep the sequence as it is.
  Db().Execute(QStringLiteral("ALTER SEQUENCE SEQ_FIV_ID RESTART WITH 41"));
  Db().CloseSideConnection();

  ServerConnection();

  EXPECT_TRUE(HasTable(QStringLiteral("FICHA_VIA")));
  // GEN_ID with step 0 reads the current value without advancing it, so 41 shows the sequence was
  // not recreated.
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT GEN_ID(SEQ_FIV_ID, 0) FROM RDB$DATABASE")).toLongLong(), 41);
}

TEST_F(SchemaTest, FailedStatementKeepsWhatRanAndLeavesTheConnectionUsable)
{
  // An index already named like CAIXA's key makes the step's second statement fail.
  Db().Execute(QStringLiteral("CREATE INDEX PK_CAIXA ON CATEGORIA (CAT_DESCRICAO)"));
  Db().CloseSideConnection();

  // The failing statement reaches the caller as EDatabaseError.
  EXPECT_THROW(ServerConnection(), EDatabaseError);

  // Work done before the failure stays: CAIXA exists, while the later INGRESSO_REIMPRESSAO step
  // never ran.
  EXPECT_TRUE(HasTable(QStringLiteral("CAIXA")));
  EXPECT_FALSE(HasTable(QStringLiteral("INGRESSO_REIMPRESSAO")));
  // The same adapter still answers queries after the failed upgrade.
  EXPECT_TRUE(ServerConnection().HasConnection());
  EXPECT_EQ(TStatement(ServerConnection()).Build(QStringLiteral("SELECT COUNT(*) FROM CATEGORIA")).AsString(),
            QStringLiteral("0"));
}

TEST_F(SchemaTest, DeletingAChipDeletesItsCopiesAndReprints)
{
  ServerConnection();
  DbRows::Evento(Db(), 1);
  DbRows::Ficha(Db(), 5, 1);
  DbRows::Equipamento(Db(), 3);
  Db().Execute(QStringLiteral("INSERT INTO FICHA_VIA (FIV_ID, FIV_FIC_ID, FIV_NUMERO) VALUES (1, 5, 1)"));
  Db().Execute(QStringLiteral(
      "INSERT INTO FICHA_REIMPRESSAO (FRE_ID, FRE_FIC_ID, FRE_EQP_ID, FRE_ONLINE, FRE_DATA_HORA) "
      "VALUES (1, 5, 3, 0, CURRENT_TIMESTAMP)"));
  // Deleting the chip alone must empty both child tables.
  Db().Execute(QStringLiteral("DELETE FROM FICHA WHERE FIC_ID = 5"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FICHA_VIA")), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FICHA_REIMPRESSAO")), 0);
}

namespace
{
// A step that an earlier run left half done: what the database lacks, what the
// upgrade reports and the objects that must exist afterwards.
struct THalfDoneStep
{
  const char* Name;
  // Statements that undo part of the step on an upgraded database.
  QStringList Drops;
  // The one report line expected. It names only the missing objects, in the order the step creates
  // them.
  QString Report;
  // Constraints that must all exist after the upgrade, untouched ones included.
  QStringList Constraints;
  // Sequence that must exist after the upgrade.
  QString Sequence;
};

void PrintTo(const THalfDoneStep& pCase, std::ostream* pOut)
{
  *pOut << pCase.Name;
}

class HalfDoneStepTest : public SchemaTest, public ::testing::WithParamInterface<THalfDoneStep>
{
protected:
  // The upgrade on a connection of its own, so its reports are seen.
  QStringList UpgradeOnOwnConnection()
  {
    QStringList lSteps;
    // A separately configured database under its own connection name, so its UpgradeSchema runs
    // apart from the run's shared connection and reports every step it executes.
    TServerDatabase lDatabase(QStringLiteral("HalfDoneStepTest"));
    lDatabase.Configures();
    TConnectionAdapter lConnection;
    lConnection.SetConnection(lDatabase.ConnectionName());
    UpgradeSchema(lConnection, [&lSteps](const QString& pStep) { lSteps.append(pStep); });
    return lSteps;
  }
  bool HasConstraint(const QString& pName)
  {
    // Counts constraints of exactly that name on any table.
    return Count(
               QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = ?"),
               {pName}) == 1;
  }
};
} // namespace

TEST_P(HalfDoneStepTest, UpgradeCreatesWhatTheStepLacks)
{
  const THalfDoneStep& lCase = GetParam();
  // Upgrade fully, break the step, then release both connections before upgrading again.
  ServerConnection();
  FreeServerConnection();
  for (const QString& lDrop : lCase.Drops)
    Db().Execute(lDrop);
  Db().CloseSideConnection();

  // Exactly one report line for the broken step.
  EXPECT_EQ(UpgradeOnOwnConnection(), QStringList{lCase.Report});

  for (const QString& lConstraint : lCase.Constraints)
    EXPECT_TRUE(HasConstraint(lConstraint)) << qPrintable(lConstraint);
  EXPECT_TRUE(HasSequence(lCase.Sequence));
  // A second run reports nothing, because the step is now complete.
  EXPECT_TRUE(UpgradeOnOwnConnection().isEmpty());
}

// For CaixaWithoutReferencesAndSequence, dropping both references and the sequence yields "Tabela
// CAIXA completada: FK_CAX_EVE_ID, FK_CAX_POV_ID, SEQ_CAX_ID". PK_CAIXA, left in place, is not
// reported.
INSTANTIATE_TEST_SUITE_P(
    Steps, HalfDoneStepTest,
    ::testing::Values(
        THalfDoneStep{
            "CaixaWithoutKey",
            {QStringLiteral("ALTER TABLE CAIXA DROP CONSTRAINT PK_CAIXA")},
            QStringLiteral("Tabela CAIXA completada: PK_CAIXA"),
            {QStringLiteral("PK_CAIXA"), QStringLiteral("FK_CAX_EVE_ID"), QStringLiteral("FK_CAX_POV_ID")},
            QStringLiteral("SEQ_CAX_ID")},
        THalfDoneStep{
            "CaixaWithoutReferencesAndSequence",
            {QStringLiteral("ALTER TABLE CAIXA DROP CONSTRAINT FK_CAX_EVE_ID"),
             QStringLiteral("ALTER TABLE CAIXA DROP CONSTRAINT FK_CAX_POV_ID"),
             QStringLiteral("DROP SEQUENCE SEQ_CAX_ID")},
            QStringLiteral("Tabela CAIXA completada: FK_CAX_EVE_ID, FK_CAX_POV_ID, SEQ_CAX_ID"),
            {QStringLiteral("PK_CAIXA"), QStringLiteral("FK_CAX_EVE_ID"), QStringLiteral("FK_CAX_POV_ID")},
            QStringLiteral("SEQ_CAX_ID")},
        THalfDoneStep{
            "IngressoReimpressaoTableOnly",
            {QStringLiteral("ALTER TABLE INGRESSO_REIMPRESSAO DROP CONSTRAINT FK_IRE_ING"),
             QStringLiteral("ALTER TABLE INGRESSO_REIMPRESSAO DROP CONSTRAINT FK_IRE_POV"),
             QStringLiteral("ALTER TABLE INGRESSO_REIMPRESSAO DROP CONSTRAINT PK_INGRESSO_REIMPRESSAO"),
             QStringLiteral("DROP SEQUENCE SEQ_IRE_ID")},
            QStringLiteral("Tabela INGRESSO_REIMPRESSAO completada: PK_INGRESSO_REIMPRESSAO, FK_IRE_ING, "
                           "FK_IRE_POV, SEQ_IRE_ID"),
            {QStringLiteral("PK_INGRESSO_REIMPRESSAO"), QStringLiteral("FK_IRE_ING"),
             QStringLiteral("FK_IRE_POV")},
            QStringLiteral("SEQ_IRE_ID")},
        THalfDoneStep{"FichaReimpressaoWithoutOneReference",
                      {QStringLiteral("ALTER TABLE FICHA_REIMPRESSAO DROP CONSTRAINT FK_FRE_FIC")},
                      QStringLiteral("Tabela FICHA_REIMPRESSAO completada: FK_FRE_FIC"),
                      {QStringLiteral("PK_FICHA_REIMPRESSAO"), QStringLiteral("FK_FRE_EQP"),
                       QStringLiteral("FK_FRE_FIC")},
                      QStringLiteral("SEQ_FRE_ID")},
        THalfDoneStep{"FichaViaWithoutKeyAndReference",
                      {QStringLiteral("ALTER TABLE FICHA_VIA DROP CONSTRAINT FK_FIV_FIC_ID"),
                       QStringLiteral("ALTER TABLE FICHA_VIA DROP CONSTRAINT PK_FICHA_VIA")},
                      QStringLiteral("Tabela FICHA_VIA completada: PK_FICHA_VIA, FK_FIV_FIC_ID"),
                      {QStringLiteral("PK_FICHA_VIA"), QStringLiteral("FK_FIV_FIC_ID")},
                      QStringLiteral("SEQ_FIV_ID")}),
    TCaseName());

TEST_F(SchemaTest, HalfDoneCaixaTakesTerminalInsertsAgain)
{
  ServerConnection();
  FreeServerConnection();
  Db().Execute(QStringLiteral("ALTER TABLE CAIXA DROP CONSTRAINT PK_CAIXA"));
  Db().Execute(QStringLiteral("DROP SEQUENCE SEQ_CAX_ID"));
  Db().CloseSideConnection();

  TServerCaixaDAO lDao; // the first connection of the run upgrades
  lDao.OpenEmpty(QStringLiteral("Caixa"));
  lDao.Caixa().Append();
  // The key and sequence the upgrade restored let a new cash row get an id again.
  EXPECT_GT(lDao.Caixa().FieldByName(QStringLiteral("CAX_ID")).AsLargeInt(), 0);
}

// Uses the HalfDoneStepTest fixture only for UpgradeOnOwnConnection; no parameter is read.
TEST_F(HalfDoneStepTest, TheDashboardsIndexesAreCreatedOnce)
{
  const QString lIndexCount = QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?");
  const QStringList lIndexes{QStringLiteral("IDX_VEN_DTHR"), QStringLiteral("IDX_FVE_DTHR"),
                             QStringLiteral("IDX_FVE_EQC_ID")};
  for (const QString& lIndex : lIndexes)
    EXPECT_EQ(Count(lIndexCount, {lIndex}), 0) << qPrintable(lIndex);
  ServerConnection();
  // The first connection creates each dashboard index once.
  for (const QString& lIndex : lIndexes)
    EXPECT_EQ(Count(lIndexCount, {lIndex}), 1) << qPrintable(lIndex);
  FreeServerConnection();
  Db().Execute(QStringLiteral("DROP INDEX IDX_FVE_DTHR"));
  Db().Execute(QStringLiteral("DROP INDEX IDX_FVE_EQC_ID"));
  Db().CloseSideConnection();
  // Only the two dropped indexes are reported, in this order. IDX_VEN_DTHR still exists and is not
  // reported again.
  EXPECT_EQ(UpgradeOnOwnConnection(), (QStringList{QStringLiteral("Índice IDX_FVE_DTHR criado"),
                                                   QStringLiteral("Índice IDX_FVE_EQC_ID criado")}));
  EXPECT_EQ(Count(lIndexCount, {QStringLiteral("IDX_FVE_EQC_ID")}), 1);
  EXPECT_TRUE(UpgradeOnOwnConnection().isEmpty());
}
