/*
 * Exercises TDataSetModel over a TDataSet on a temporary Firebird database. The fixture inserts
 * two events, builds the dataset with a parameter, builds the model over two fields the query has
 * and one it lacks, and attaches Qt's model tester before any open. The single test then opens,
 * moves, closes, reopens and empties the dataset, checking the rows, columns, captions and current
 * row the model reports at each step.
 */
#include "app/DataSetModel.h"
#include "db/DataSet.h"
#include "db/ServerDatabase.h"
#include "support/db/TempDatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The model over a free statement on a fresh database, watched by Qt's model
// tester from before the first open, through refreshes, closes and empty
// results.
class DataSetModelTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // Without a configured server the whole suite is skipped, before any member is created.
    if (!TTempDatabase::IsAvailable())
      GTEST_SKIP() << "VADU_TEST_FB_SERVER is not set: no Firebird server for this suite";
    FDatabase = std::make_unique<TTempDatabase>();
    AddEvento(1, QStringLiteral("Arraial"), QStringLiteral("Aberto"));
    AddEvento(2, QStringLiteral("Festa do Peao"), QStringLiteral("Encerrado"));
    FDataSet = std::make_unique<TDataSet>(
        ServerConnection(), QStringLiteral("Evento"),
        QStringLiteral(
            "SELECT EVE_ID, EVE_NOME, EVE_SITUACAO FROM EVENTO WHERE EVE_ID >= :MINIMO ORDER BY EVE_ID"));
    FDataSet->SetParam(QStringLiteral("MINIMO"), 0);
    // Three columns are asked for, the last of them not in the SELECT.
    FModel = std::make_unique<TDataSetModel>(
        *FDataSet,
        QStringList{QStringLiteral("EVE_NOME"), QStringLiteral("EVE_SITUACAO"), QStringLiteral("AUSENTE")});
    // Fatal mode makes any model rule broken during the dataset's signals abort the run at once.
    FTester = std::make_unique<QAbstractItemModelTester>(
        FModel.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  }

  void TearDown() override
  {
    // Torn down in reverse order: the tester and the model go before the dataset they watch, and
    // the connection before its database.
    FTester.reset();
    FModel.reset();
    FDataSet.reset();
    FreeServerConnection();
    FDatabase.reset();
  }

  // Through the test's side connection, which stores texts as given: plain
  // ASCII here.
  void AddEvento(int pId, const QString& pNome, const QString& pSituacao)
  {
    FDatabase->Execute(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) "
                                      "VALUES (?, ?, ?, 0)"),
                       {pId, pNome, pSituacao});
  }

  QStringList Column(int pColumn) const
  {
    QStringList lTexts;
    for (int lRow = 0; lRow < FModel->rowCount(); ++lRow)
      lTexts.append(FModel->index(lRow, pColumn).data().toString());
    return lTexts;
  }

  std::unique_ptr<TTempDatabase> FDatabase;
  std::unique_ptr<TDataSet> FDataSet;
  std::unique_ptr<TDataSetModel> FModel;
  std::unique_ptr<QAbstractItemModelTester> FTester;
};

TEST_F(DataSetModelTest, FollowsTheOpensRefreshesAndClosesOfItsDataSet)
{
  // Before the first open the model has no rows but already has its three columns.
  EXPECT_EQ(FModel->rowCount(), 0);
  EXPECT_EQ(FModel->columnCount(), 3);

  QSignalSpy lReset(FModel.get(), &QAbstractItemModel::modelReset);
  FDataSet->Open();
  EXPECT_EQ(Column(0), (QStringList{QStringLiteral("Arraial"), QStringLiteral("Festa do Peao")}));
  EXPECT_EQ(Column(1), (QStringList{QStringLiteral("Aberto"), QStringLiteral("Encerrado")}));
  // A field the statement does not bring stays an empty column.
  EXPECT_FALSE(FModel->index(0, 2).data().isValid());
  EXPECT_EQ(FModel->FieldValue(1, QStringLiteral("EVE_ID")).toInt(), 2);

  // Reading the rows leaves the dataset's current row where it was.
  FDataSet->Next();
  // Inserted while the dataset is open; it is expected in the model only after the close and
  // reopen below.
  AddEvento(3, QStringLiteral("Reveillon"), QStringLiteral("Aberto"));
  FDataSet->Close();
  EXPECT_EQ(FModel->rowCount(), 0);
  FDataSet->Open();
  FDataSet->Next();
  FModel->SetCaptions({{QStringLiteral("EVE_NOME"), QStringLiteral("Evento")}});
  EXPECT_EQ(FDataSet->RecNo(), 1);
  EXPECT_EQ(Column(0).last(), QStringLiteral("Reveillon"));
  EXPECT_EQ(FModel->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Evento"));
  // Three resets at least, for the open, the close and the reopen in between.
  EXPECT_GE(lReset.count(), 3);

  // A refresh that brings no rows.
  FDataSet->Close();
  FDataSet->SetParam(QStringLiteral("MINIMO"), 100);
  FDataSet->Open();
  EXPECT_TRUE(FDataSet->IsEmpty());
  // An empty result keeps the three columns, and a field value past the rows comes back invalid.
  EXPECT_EQ(FModel->rowCount(), 0);
  EXPECT_EQ(FModel->columnCount(), 3);
  EXPECT_FALSE(FModel->FieldValue(0, QStringLiteral("EVE_NOME")).isValid());
}
} // namespace
