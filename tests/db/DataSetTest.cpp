/*
 * Tests the datasets behind the DAOs: money round trips, inserts filled with sequence keys and
 * defaults before Post, failed posts, edits that write only the changed columns of the dataset's
 * own table, deletes by key, master-detail links, and sorting and locating on the rows held in
 * memory. The fixture pins the clock, so a default timestamp can be compared with Now(), and
 * clears it after each test.
 */
#include "DbRows.h"
#include "DbTest.h"

#include "common/Clock.h"
#include "db/DatabaseException.h"
#include "db/ServerCaixaDAO.h"
#include "db/ServerEventoDAO.h"
#include "db/ServerVendaDAO.h"
#include "support/CaseName.h"

namespace
{
class DataSetTest : public TDbTest
{
protected:
  // The base SetUp runs first; when it skipped the test, the clock is left alone.
  void SetUp() override
  {
    TDbTest::SetUp();
    if (IsSkipped())
      return;
    // A fixed moment lets CAX_DTHR's default be compared exactly with Now().
    SetClock([] { return QDateTime(QDate(2026, 5, 2), QTime(9, 30)); });
  }
  void TearDown() override
  {
    // Clears the pinned clock before the base teardown.
    SetClock({});
    TDbTest::TearDown();
  }

  QString StoredText(const QString& pSql) { return Db().Scalar(pSql).toString(); }
};

// One money case: the amount posted and the text the column gives back when cast to VARCHAR.
struct TMoneyCase
{
  const char* Name;
  TMoney Amount;
  const char* Stored;
};

class MoneyTest : public DataSetTest, public ::testing::WithParamInterface<TMoneyCase>
{
};
} // namespace

TEST_P(MoneyTest, AmountsAreStoredAndReadToTheCent)
{
  TServerCaixaDAO lDao;
  lDao.OpenEmpty(QStringLiteral("Caixa"));
  lDao.Caixa().Append();
  lDao.Caixa().FieldByName(QStringLiteral("CAX_POV_ID")).SetAsInteger(1);
  lDao.Caixa().FieldByName(QStringLiteral("CAX_EVE_ID")).SetAsInteger(1);
  lDao.Caixa().FieldByName(QStringLiteral("CAX_VALOR")).SetAsMoney(GetParam().Amount);
  // The key is read from the appended row before the event and point of sale exist; they are
  // seeded just before Post, when the row reaches the table.
  const qint64 lId = lDao.Caixa().FieldByName(QStringLiteral("CAX_ID")).AsLargeInt();
  DbRows::Evento(Db(), 1);
  DbRows::PontoVenda(Db(), 1);
  lDao.Caixa().Post();

  EXPECT_EQ(StoredText(QStringLiteral("SELECT CAST(CAX_VALOR AS VARCHAR(30)) FROM CAIXA")),
            QString::fromUtf8(GetParam().Stored));
  lDao.FilterById(QStringLiteral("Caixa"), lId);
  // Reading the row back gives the very amount that was posted.
  EXPECT_EQ(lDao.Caixa().FieldByName(QStringLiteral("CAX_VALOR")).AsMoney(), GetParam().Amount);
}

// 0.1 + 0.2 from text is exactly 0.30; FromDouble of the binary sum also stores 0.30; -5 cents is
// "-0.05"; 999999999999999 cents is stored as "9999999999999.99".
INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyTest,
    ::testing::Values(
        TMoneyCase{"PointOnePlusPointTwo",
                   TMoney::FromText(QStringLiteral("0.1")) + TMoney::FromText(QStringLiteral("0.2")), "0.30"},
        TMoneyCase{"FromBinaryDouble", *TMoney::FromDouble(0.1 + 0.2), "0.30"},
        TMoneyCase{"Negative", TMoney::FromCents(-5), "-0.05"},
        TMoneyCase{"LargestOfTheColumn", TMoney::FromCents(999999999999999), "9999999999999.99"}),
    TCaseName());

TEST_F(DataSetTest, InsertFillsSequenceKeyAndDefaultsBeforePost)
{
  TServerCaixaDAO lDao;
  lDao.OpenEmpty(QStringLiteral("Caixa"));
  EXPECT_TRUE(lDao.Caixa().IsEmpty());
  lDao.Caixa().Append();
  const qint64 lFirst = lDao.Caixa().FieldByName(QStringLiteral("CAX_ID")).AsLargeInt();
  EXPECT_GT(lFirst, 0);
  // Append fills the key and the defaults at once: CAX_TIPO -1, CAX_ONLINE 0, a zero amount and
  // the pinned current time.
  EXPECT_EQ(lDao.Caixa().FieldByName(QStringLiteral("CAX_TIPO")).AsInteger(), -1);
  EXPECT_EQ(lDao.Caixa().FieldByName(QStringLiteral("CAX_ONLINE")).AsInteger(), 0);
  EXPECT_EQ(lDao.Caixa().FieldByName(QStringLiteral("CAX_VALOR")).AsMoney(), TMoney());
  EXPECT_EQ(lDao.Caixa().FieldByName(QStringLiteral("CAX_DTHR")).AsDateTime(), Now());
  lDao.Caixa().Cancel();
  EXPECT_TRUE(lDao.Caixa().IsEmpty());
  lDao.Caixa().Append();
  // Cancel discards the row, and the next Append takes the following key, lFirst + 1, so a key
  // taken by a cancelled row is not handed out again.
  EXPECT_EQ(lDao.Caixa().FieldByName(QStringLiteral("CAX_ID")).AsLargeInt(), lFirst + 1);
  lDao.Caixa().Cancel();
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA")).toInt(), 0);
}

TEST_F(DataSetTest, FailedPostStoresNothingAndKeepsTheRowForCorrection)
{
  TServerVendaDAO lDao;
  lDao.OpenEmpty(QStringLiteral("Venda"));
  lDao.Venda().Append();
  EXPECT_THROW(lDao.Venda().Post(), EDatabaseError); // required columns missing
  // The failed row stays in insert state so its fields can be corrected and Post tried again, and
  // the table stays empty.
  EXPECT_EQ(lDao.Venda().State(), TDataSetState::dsInsert);
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM VENDA")).toInt(), 0);
}

TEST_F(DataSetTest, EditWritesOnlyItsOwnTableAndOnlyTheChangedColumns)
{
  DbRows::Evento(Db(), 1);
  DbRows::Ingresso(Db(), 10, 1);
  DbRows::PontoVenda(Db(), 1);
  DbRows::Venda(Db(), 100, 10, 1, 1, QStringLiteral("789"));
  TServerVendaDAO lDao;
  lDao.FilterVendaOfflineByEventoId(1);
  ASSERT_EQ(lDao.Venda().RecordCount(), 1);
  // Meanwhile the gate admits the ticket.
  Db().Execute(QStringLiteral("UPDATE VENDA SET VEN_CHECKIN = 1, VEN_QTDE_LIDA = 1 WHERE VEN_ID = 100"));

  // Only VEN_ONLINE is written, so the check-in fields set meanwhile through another connection
  // survive, giving "1/1/1", and the joined ING_DESCRICAO stays in memory while INGRESSO is
  // untouched.
  lDao.Venda().Edit();
  lDao.Venda().FieldByName(QStringLiteral("VEN_ONLINE")).SetAsInteger(1);
  lDao.Venda().FieldByName(QStringLiteral("ING_DESCRICAO")).SetAsString(QStringLiteral("só na memória"));
  lDao.Venda().Post();

  EXPECT_EQ(StoredText(
                QStringLiteral("SELECT VEN_ONLINE || '/' || VEN_CHECKIN || '/' || VEN_QTDE_LIDA FROM VENDA")),
            QStringLiteral("1/1/1"));
  EXPECT_EQ(StoredText(QStringLiteral("SELECT ING_DESCRICAO FROM INGRESSO")), QStringLiteral("Ingresso 10"));
}

TEST_F(DataSetTest, EditOfARowDeletedMeanwhileRaises)
{
  DbRows::Evento(Db(), 1);
  TServerEventoDAO lDao;
  lDao.FilterById(QStringLiteral("Evento"), 1);
  Db().Execute(QStringLiteral("DELETE FROM EVENTO"));
  lDao.Evento().Edit();
  lDao.Evento().FieldByName(QStringLiteral("EVE_NOME")).SetAsString(QStringLiteral("Outro"));
  // The row was deleted through another connection after it was read, so the edit's Post raises
  // instead of updating nothing.
  EXPECT_THROW(lDao.Evento().Post(), EDatabaseError);
}

TEST_F(DataSetTest, DeleteRemovesTheRowByItsKey)
{
  DbRows::Evento(Db(), 1);
  DbRows::Evento(Db(), 2);
  TServerEventoDAO lDao;
  lDao.FecthAll(QStringLiteral("Evento"));
  ASSERT_TRUE(lDao.Evento().Locate(QStringLiteral("EVE_ID"), 2));
  // Locate moved the cursor to event 2, so that is the row removed from memory and from the table.
  lDao.Evento().Delete();
  EXPECT_EQ(lDao.Evento().RecordCount(), 1);
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT LIST(EVE_ID) FROM EVENTO")).toString(), QStringLiteral("1"));
}

TEST_F(DataSetTest, DetailFollowsItsMasterAndInsertsUnderIt)
{
  DbRows::Evento(Db(), 1);
  DbRows::Evento(Db(), 2);
  DbRows::Ingresso(Db(), 11, 1);
  DbRows::Ingresso(Db(), 21, 2);
  DbRows::Ingresso(Db(), 22, 2);
  TServerEventoDAO lDao;
  lDao.FecthAll(QStringLiteral("Evento"));
  ASSERT_TRUE(lDao.Evento().Locate(QStringLiteral("EVE_ID"), 1));
  // Ingresso follows the current Evento row: at event 1 it holds one ticket, and moving the master
  // to event 2 shows 21 and 22 without reopening.
  lDao.Ingresso().Open();
  EXPECT_EQ(lDao.Ingresso().RecordCount(), 1);

  ASSERT_TRUE(lDao.Evento().Locate(QStringLiteral("EVE_ID"), 2));
  EXPECT_EQ(lDao.Ingresso().RecordCount(), 2);
  EXPECT_FALSE(lDao.Ingresso().Locate(QStringLiteral("ING_ID"), 11));

  lDao.Ingresso().Append();
  // A row appended to the detail takes its event from the master and starts with ING_VIAS 1 and
  // ING_EXCLUIDO 0.
  EXPECT_EQ(lDao.Ingresso().FieldByName(QStringLiteral("ING_EVE_ID")).AsInteger(), 2);
  EXPECT_EQ(lDao.Ingresso().FieldByName(QStringLiteral("ING_VIAS")).AsInteger(), 1);
  EXPECT_EQ(lDao.Ingresso().FieldByName(QStringLiteral("ING_EXCLUIDO")).AsInteger(), 0);
  lDao.Ingresso().FieldByName(QStringLiteral("ING_ID")).SetAsInteger(23);
  lDao.Ingresso().FieldByName(QStringLiteral("ING_DESCRICAO")).SetAsString(QStringLiteral("Camarote"));
  lDao.Ingresso().FieldByName(QStringLiteral("ING_SITUACAO")).SetAsString(QStringLiteral("Ativo"));
  lDao.Ingresso().FieldByName(QStringLiteral("ING_BILHETERIA")).SetAsInteger(0);
  lDao.Ingresso().Post();
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT ING_EVE_ID FROM INGRESSO WHERE ING_ID = 23")).toInt(), 2);
}

TEST_F(DataSetTest, SortAndLocateWorkOnTheHeldRows)
{
  for (const int lId : {5, 3, 9})
    DbRows::Evento(Db(), lId);
  TServerEventoDAO lDao;
  lDao.FecthAll(QStringLiteral("Evento"));
  // Sorts the held rows by EVE_ID, turning 5, 3, 9 into 3, 5, 9.
  lDao.Evento().SetIndexFieldNames(QStringLiteral("EVE_ID"));
  QList<int> lIds;
  for (lDao.Evento().First(); !lDao.Evento().Eof(); lDao.Evento().Next())
    lIds << lDao.Evento().FieldByName(QStringLiteral("EVE_ID")).AsInteger();
  EXPECT_EQ(lIds, (QList<int>{3, 5, 9}));
  EXPECT_TRUE(lDao.Evento().Locate(QStringLiteral("EVE_NOME"), QStringLiteral("Evento 5")));
  EXPECT_EQ(lDao.Evento().FieldByName(QStringLiteral("EVE_ID")).AsInteger(), 5);
  // A failed Locate leaves the cursor where it was, on event 5.
  EXPECT_FALSE(lDao.Evento().Locate(QStringLiteral("EVE_ID"), 7));
  EXPECT_EQ(lDao.Evento().FieldByName(QStringLiteral("EVE_ID")).AsInteger(), 5);
  EXPECT_THROW(lDao.Evento().FieldByName(QStringLiteral("NAO_EXISTE")), EDatabaseError);
  // Setting a field while the row is not being edited or inserted raises, as does asking for a
  // field that does not exist.
  EXPECT_THROW(lDao.Evento().FieldByName(QStringLiteral("EVE_NOME")).SetAsString(QStringLiteral("x")),
               EDatabaseError);
}
