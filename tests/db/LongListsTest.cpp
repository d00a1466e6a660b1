// Catalogue updates at the size of a real event: id lists far above the
// engine's 1,500 values of one IN list, ticket kinds moved between events, and
// the bar-code look-up over sales whose ticket kind is missing or whose bar
// code is stored twice.
#include "DbRows.h"
#include "DbTest.h"

#include "db/ServerDatabase.h"
#include "db/ServerEquipamentoDAO.h"
#include "db/ServerEventoDAO.h"
#include "db/ServerFichaDAO.h"
#include "db/ServerPontoVendaDAO.h"
#include "db/ServerVendaDAO.h"
#include "support/CaseName.h"

#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace
{
// Rows per table. With ids 11..4500 listed, each update receives about 4,500 ids, three times one
// IN list's limit.
constexpr int CRows = 4000;
// These two event ids lie outside 1..CRows, so the counts over ids up to CRows never include them.
// Ticket kinds and chips point at them.
constexpr qint64 CEventoA = 900001;
constexpr qint64 CEventoB = 900002;

// One table under test. Prefix is the column prefix that Excluded builds names from, Insert is the
// block body run for each I, and Update calls the DAO with the listed ids.
struct TLongListCase
{
  const char* Name;
  const char* Table;
  const char* Prefix;
  const char* Insert; // one row for the loop variable :I
  std::function<void(const QList<qint64>&)> Update;
};

// Lets gtest name each case in its output.
void PrintTo(const TLongListCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class LongListTest : public TDbTest, public ::testing::WithParamInterface<TLongListCase>
{
protected:
  void SetUp() override
  {
    TDbTest::SetUp();
    // The base set-up may have skipped the test for lack of a server; then no row is inserted.
    if (IsSkipped())
      return;
    // The events the ticket kinds and chips belong to, outside the ids counted.
    DbRows::Evento(Db(), CEventoA);
    DbRows::Evento(Db(), CEventoB);
    // CRows rows with ids 1..CRows in one statement. Run as is, not prepared by
    // Qt, which would take the block's :I for a placeholder of its own.
    QSqlQuery lQuery(ServerConnection().Database());
    const QString lSql =
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN %2; "
                       "I = I + 1; END END")
            .arg(CRows)
            .arg(QString::fromLatin1(GetParam().Insert));
    // A failed block stops the test here, before any update runs against a partial table.
    ASSERT_TRUE(lQuery.exec(lSql)) << lQuery.lastError().text().toStdString();
  }

  // Returns "deleted/total" over ids 1..CRows, for example "10/4000" once ids 1..10 are flagged.
  // The flags are summed, so each is counted as 0 or 1.
  QString Excluded()
  {
    return Db()
        .Scalar(QStringLiteral("SELECT SUM(%1_EXCLUIDO) || '/' || COUNT(*) FROM %2 WHERE %1_ID <= %3")
                    .arg(QString::fromLatin1(GetParam().Prefix), QString::fromLatin1(GetParam().Table))
                    .arg(CRows))
        .toString();
  }
};
} // namespace

TEST_P(LongListTest, ExcludesExactlyTheUnlistedInTheCallersTransaction)
{
  // Every id but the first ten is listed, with ids that are stored nowhere.
  QList<qint64> lIds;
  // Ids 11..4500 include 3,990 stored ids plus 500 that don't exist, so ids 1..10 are the only
  // stored rows left unlisted.
  for (qint64 lId = 11; lId <= CRows + 500; ++lId)
    lIds.append(lId);
  TConnectionAdapter& lConnection = ServerConnection();
  // The update runs inside the caller's transaction. After the rollback, "0/4000" shows the DAO
  // made no commit of its own.
  lConnection.StartTransaction();
  GetParam().Update(lIds);
  lConnection.Rollback();
  EXPECT_EQ(Excluded(), QStringLiteral("0/%1").arg(CRows));

  // Outside a transaction the change stays: exactly ten rows are flagged.
  GetParam().Update(lIds);
  EXPECT_EQ(Excluded(), QStringLiteral("10/%1").arg(CRows));
  const QString lFirst =
      Db().Scalar(QStringLiteral("SELECT MIN(%1_ID) || '-' || MAX(%1_ID) FROM %2 WHERE %1_EXCLUIDO = 1")
                      .arg(QString::fromLatin1(GetParam().Prefix), QString::fromLatin1(GetParam().Table)))
          .toString();
  // The ten flagged rows are ids 1 to 10, the unlisted ones.
  EXPECT_EQ(lFirst, QStringLiteral("1-10"));
}

// TicketKinds splits rows between the two events by the parity of I, so one update spans both
// events. ChipsOfOneEvent puts every chip under CEventoA and passes that event.
INSTANTIATE_TEST_SUITE_P(
    Tables, LongListTest,
    ::testing::Values(
        TLongListCase{"Events", "EVENTO", "EVE",
                      "INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) "
                      "VALUES (:I, 'E', 'Aberto', 0)",
                      [](const QList<qint64>& pIds) {
                        // The fixture's two events are listed too.
                        TServerEventoDAO().UpdateEventoParaExluidoNotInIds(QList<qint64>(pIds)
                                                                           << CEventoA << CEventoB);
                      }},
        TLongListCase{
            "TicketKinds", "INGRESSO", "ING",
            "INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, ING_VLR_MEIA, "
            "ING_VLR_OUTRO, ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO, ING_VIAS) "
            "VALUES (:I, IIF(MOD(:I, 2) = 0, 900001, 900002), 'I', 1, 1, 0, 'Ativo', 1, 1, 0, 1)",
            [](const QList<qint64>& pIds) { TServerEventoDAO().UpdateIngressoParaExluidoNotInIds(pIds); }},
        TLongListCase{
            "PointsOfSale", "PONTO_VENDA", "POV",
            "INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
            "VALUES (:I, 'P', 'Ativo', 0)",
            [](const QList<qint64>& pIds) { TServerPontoVendaDAO().UpdatePDVParaExluidoNotInIds(pIds); }},
        TLongListCase{"Equipment", "EQUIPAMENTO", "EQP",
                      "INSERT INTO EQUIPAMENTO (EQP_ID, EQP_NOME, EQP_EXCLUIDO, EQP_CAIXA_SITUACAO) "
                      "VALUES (:I, 'POS', 0, 'Aberto')",
                      [](const QList<qint64>& pIds) {
                        TServerEquipamentoDAO().UpdateEquipamentoParaExluidoNotInIds(pIds);
                      }},
        TLongListCase{
            "ChipsOfOneEvent", "FICHA", "FIC",
            "INSERT INTO FICHA (FIC_ID, FIC_EVE_ID, FIC_NUMERO, FIC_DESCRICAO, FIC_VALOR, FIC_EXCLUIDO) "
            "VALUES (:I, 900001, 1, 'F', 1, 0)",
            [](const QList<qint64>& pIds) {
              // Chips are flagged per event; all CRows chips belong to CEventoA.
              TServerFichaDAO().UpdateFichaParaExluidoNotInIds(pIds, CEventoA);
            }}),
    TCaseName());

namespace
{
class CatalogueMoveTest : public TDbTest
{
};
} // namespace

TEST_F(CatalogueMoveTest, TicketKindsListedUnderAnotherEventMoveThereAndNoOtherRowMoves)
{
  DbRows::Evento(Db(), 1);
  DbRows::Evento(Db(), 2);
  DbRows::Ingresso(Db(), 11, 1);
  DbRows::Ingresso(Db(), 12, 1);
  DbRows::Ingresso(Db(), 21, 2);
  TServerEventoDAO lDao;
  // Ids 11 and 21 are listed under event 2, and 99 is stored nowhere. Only 11 changes its event,
  // because 21 is already under 2, so the count is 1.
  EXPECT_EQ(lDao.MoveIngressosParaEvento({11, 21, 99}, 2), 1);
  // The event ids in ING_ID order (11, 12, 21) are 2, 1 and 2, which concatenate to "212". Ticket
  // kind 12 was not listed and stays under event 1.
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT LIST(ING_EVE_ID, '') FROM (SELECT ING_EVE_ID FROM INGRESSO "
                                       "ORDER BY ING_ID)"))
                .toString(),
            QStringLiteral("212"));
}

TEST_F(CatalogueMoveTest, BarCodeLookUpSeesSalesWithoutTheirTicketKindAndPicksCheckedInFirst)
{
  DbRows::Evento(Db(), 1);
  DbRows::Ingresso(Db(), 10, 1);
  DbRows::PontoVenda(Db(), 1);
  DbRows::Venda(Db(), 100, 99, 1, 1, QStringLiteral("ORPHAN")); // ticket kind 99 is not stored
  DbRows::Venda(Db(), 101, 10, 1, 1, QStringLiteral("TWICE"));
  DbRows::Venda(Db(), 102, 10, 1, 1, QStringLiteral("TWICE"));
  // Sale 102 is checked in, so the look-up must put it before 101 even though 101 has the lower
  // id.
  Db().Execute(QStringLiteral("UPDATE VENDA SET VEN_CHECKIN = 1 WHERE VEN_ID = 102"));
  TServerVendaDAO lDao;
  lDao.FilterVendaByBarCode(QStringLiteral("ORPHAN"));
  ASSERT_EQ(lDao.Venda().RecordCount(), 1);
  // The sale is still found, with its ticket kind's description NULL.
  EXPECT_TRUE(lDao.Venda().FieldByName(QStringLiteral("ING_DESCRICAO")).IsNull());
  lDao.FilterVendaByBarCode(QStringLiteral("TWICE"));
  ASSERT_EQ(lDao.Venda().RecordCount(), 2);
  // After filtering, the current record is the first row, which must be the checked-in sale.
  EXPECT_EQ(lDao.Venda().FieldByName(QStringLiteral("VEN_ID")).AsInteger(), 102);
  Db().Execute(QStringLiteral("UPDATE VENDA SET VEN_CHECKIN = 0"));
  lDao.FilterVendaByBarCode(QStringLiteral("TWICE"));
  // With neither sale checked in, 101 comes first.
  EXPECT_EQ(lDao.Venda().FieldByName(QStringLiteral("VEN_ID")).AsInteger(), 101);
  lDao.FilterVendaOfflineByEventoId(1);
  // All three sales of event 1 are offline, the orphan included, because the helper stores
  // VEN_ONLINE 0 by default.
  EXPECT_EQ(lDao.Venda().RecordCount(), 3);
}
