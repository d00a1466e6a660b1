/*
 * Checks the server DAOs against the temporary database: the mass updates that flag as excluded
 * every row missing from an id list, the filters that replace a dataset's restriction, the
 * argument checks that raise before any query opens, and the event, cash-session, sale, chip and
 * reprint queries. Rows are seeded through DbRows helpers and read back through Db().Scalar, often
 * as a Firebird LIST of flag digits in id order, so one string shows every row's state.
 * TKeylessDAO and MessageOf cover the error messages, and ExclusionTest runs the event exclusion
 * over three id lists.
 */
#include "DbRows.h"
#include "DbTest.h"

#include "db/ServerCaixaDAO.h"
#include "db/ServerDatabase.h"
#include "db/ServerEquipamentoDAO.h"
#include "db/ServerEventoDAO.h"
#include "db/ServerFichaDAO.h"
#include "db/ServerPontoVendaDAO.h"
#include "db/ServerReimpressaoDAO.h"
#include "db/ServerServidorDAO.h"
#include "db/ServerVendaDAO.h"
#include "db/Statement.h"
#include "support/CaseName.h"

namespace
{
// Adds List, which returns a query's single value as text.
class DaoTest : public TDbTest
{
protected:
  QString List(const QString& pSql) { return Db().Scalar(pSql).toString(); }
};

// A DAO whose one query has no key field.
class TKeylessDAO final : public TServerBaseDAO
{
public:
  TKeylessDAO()
  {
    // The dataset is given no key field, so FilterById on it has nothing to filter by.
    TFieldDef lField{QStringLiteral("CATEGORIA.CAT_DESCRICAO"), TFieldType::ftString, 100,
                     QStringLiteral("Descrição")};
    AddDataSet(QStringLiteral("Semchave"),
               {QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA"), QString(), {lField}});
  }
};

// Runs pCall and returns the message of an E it raises, or a marker text when nothing is raised,
// so a missing exception shows up as a readable mismatch; other exception types pass through.
template <typename E, typename F> QString MessageOf(F&& pCall)
{
  try
  {
    pCall();
  }
  catch (const E& lError)
  {
    return lError.Message();
  }
  return QStringLiteral("<nothing raised>");
}

struct TExclusionCase
{
  const char* Name;
  // Ids to keep; each seeded event not in this list is flagged.
  QList<qint64> Ids;
  const char* Excluded; // EVE_EXCLUIDO of events 5, 7, 9 and 12
};

class ExclusionTest : public DaoTest, public ::testing::WithParamInterface<TExclusionCase>
{
};
} // namespace

// Seeds events 5, 7, 9 and 12; the LIST in id order gives one digit per event, so keeping 7 and 9
// flags 5 and 12 and reads "1001".
TEST_P(ExclusionTest, EventsNotListedAreMarkedExcluded)
{
  for (const int lId : {5, 7, 9, 12})
    DbRows::Evento(Db(), lId);
  TServerEventoDAO().UpdateEventoParaExluidoNotInIds(GetParam().Ids);
  EXPECT_EQ(List(QStringLiteral(
                "SELECT LIST(EVE_EXCLUIDO, '') FROM (SELECT EVE_EXCLUIDO FROM EVENTO ORDER BY EVE_ID)")),
            QString::fromUtf8(GetParam().Excluded));
}

// An empty list flags every event ("1111") rather than none, and the full list flags none
// ("0000"); TCaseName names each case by its Name.
INSTANTIATE_TEST_SUITE_P(Ids, ExclusionTest,
                         ::testing::Values(TExclusionCase{"SomeIds", {7, 9}, "1001"},
                                           TExclusionCase{"EmptyList", {}, "1111"},
                                           TExclusionCase{"AllIds", {5, 7, 9, 12}, "0000"}),
                         TCaseName());

TEST_F(DaoTest, TicketExclusionCoversEveryEventAndTodosMarksEverything)
{
  DbRows::Evento(Db(), 1);
  DbRows::Evento(Db(), 2);
  DbRows::Ingresso(Db(), 11, 1);
  DbRows::Ingresso(Db(), 21, 2);
  TServerEventoDAO lDao;
  // Keeping ticket 11 flags ticket 21 even though it belongs to another event, giving "01".
  lDao.UpdateIngressoParaExluidoNotInIds({11});
  EXPECT_EQ(List(QStringLiteral(
                "SELECT LIST(ING_EXCLUIDO, '') FROM (SELECT ING_EXCLUIDO FROM INGRESSO ORDER BY ING_ID)")),
            QStringLiteral("01"));
  // Flags both events and both tickets, so each sum is 2.
  lDao.UpdateTodosParaExcluido();
  EXPECT_EQ(List(QStringLiteral(
                "SELECT SUM(EVE_EXCLUIDO) || '/' || (SELECT SUM(ING_EXCLUIDO) FROM INGRESSO) FROM EVENTO")),
            QStringLiteral("2/2"));
}

TEST_F(DaoTest, ExclusionUpdatesJoinTheCallersTransaction)
{
  DbRows::PontoVenda(Db(), 1);
  DbRows::Equipamento(Db(), 1);
  DbRows::Evento(Db(), 10);
  DbRows::Ficha(Db(), 1, 10);
  TServerPontoVendaDAO lDao;
  // The three updates run in a transaction started on this DAO's connection, and its Rollback
  // undoes all of them, so DAOs share one connection and none commits on its own.
  lDao.Connection().StartTransaction();
  lDao.UpdateTodosPDVParaExcluido();
  TServerEquipamentoDAO().UpdateEquipamentoParaExluidoNotInIds({});
  TServerFichaDAO().UpdateFichaParaExluidoNotInIds({}, 10);
  lDao.Connection().Rollback();
  EXPECT_EQ(List(QStringLiteral(
                "SELECT POV_EXCLUIDO || EQP_EXCLUIDO || FIC_EXCLUIDO FROM PONTO_VENDA, EQUIPAMENTO, FICHA")),
            QStringLiteral("000"));
  // Outside the transaction the update is committed at once: keeping only id 2 flags point of sale
  // 1.
  lDao.UpdatePDVParaExluidoNotInIds({2});
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT POV_EXCLUIDO FROM PONTO_VENDA")).toInt(), 1);
}

TEST_F(DaoTest, ChipExclusionNeverTouchesOtherEvents)
{
  DbRows::Evento(Db(), 10);
  DbRows::Evento(Db(), 20);
  DbRows::Ficha(Db(), 1, 10);
  DbRows::Ficha(Db(), 2, 10);
  DbRows::Ficha(Db(), 3, 20);
  // Only chips of event 10 are weighed against the list: chip 1 is flagged, chip 2 kept, and chip
  // 3 of event 20 stays 0 though not listed, giving "100".
  TServerFichaDAO().UpdateFichaParaExluidoNotInIds({2}, 10);
  EXPECT_EQ(List(QStringLiteral(
                "SELECT LIST(FIC_EXCLUIDO, '') FROM (SELECT FIC_EXCLUIDO FROM FICHA ORDER BY FIC_ID)")),
            QStringLiteral("100"));
}

TEST_F(DaoTest, FilterByIdReplacesThePreviousRestriction)
{
  DbRows::Evento(Db(), 1);
  DbRows::Evento(Db(), 2);
  TServerEventoDAO lDao;
  lDao.FilterById(QStringLiteral("Evento"), 1);
  // The second filter replaces the first instead of narrowing it further, so only event 2 is held.
  lDao.FilterById(QStringLiteral("Evento"), 2);
  ASSERT_EQ(lDao.Evento().RecordCount(), 1);
  EXPECT_EQ(lDao.Evento().FieldByName(QStringLiteral("EVE_ID")).AsInteger(), 2);
  lDao.FilterById(&lDao.Evento(), 3);
  EXPECT_TRUE(lDao.Evento().IsEmpty());
  // FecthAll drops the id restriction and brings back both events.
  lDao.FecthAll(QStringLiteral("Evento"));
  EXPECT_EQ(lDao.Evento().RecordCount(), 2);
}

TEST_F(DaoTest, FilterByIdMessages)
{
  TServerEventoDAO lDao;
  const QString lNoDataSet = QStringLiteral("Nenhum DataSet foi informado para filtragem!");
  // An unknown dataset name and a null dataset pointer give the same message.
  EXPECT_EQ(MessageOf<EVaduBaseDAOException>([&] { lDao.FilterById(QStringLiteral("Inexistente"), 1); }),
            lNoDataSet);
  EXPECT_EQ(MessageOf<EVaduBaseDAOException>([&] { lDao.OpenEmpty(static_cast<TDataSet*>(nullptr)); }),
            lNoDataSet);
  TKeylessDAO lKeyless;
  EXPECT_EQ(MessageOf<EVaduBaseDAOException>([&] { lKeyless.FilterById(QStringLiteral("Semchave"), 1); }),
            QStringLiteral("Nenhum campo foi definido como chave em seu DataSet!"));
  // Unlike FilterById, FecthAll with an unknown name neither raises nor does anything.
  lDao.FecthAll(QStringLiteral("Inexistente")); // no query, nothing happens
}

TEST_F(DaoTest, ServerRowIsReadWithoutCondition)
{
  Db().Execute(QStringLiteral(
      "INSERT INTO SERVIDOR (SER_ID, SER_DESCRICAO, SER_APIKEY) VALUES (4, 'Servidor', 'abc')"));
  TServerServidorDAO lDao;
  lDao.FecthAll(QStringLiteral("Servidor"));
  EXPECT_EQ(lDao.Servidor().FieldByName(QStringLiteral("SER_APIKEY")).AsString(), QStringLiteral("abc"));
}

// Event 2 is seeded with references to rows that do not exist; it is still listed, and the list
// runs newest id first.
TEST_F(DaoTest, EventListsIncludeDanglingCatalogueReferencesNewestFirst)
{
  DbRows::Organizador(Db(), 1);
  DbRows::Evento(Db(), 1, QStringLiteral("Aberto"), 0, QVariant(), 1);
  DbRows::Evento(Db(), 2, QStringLiteral("Aberto"), 0, 99, 98);
  DbRows::Evento(Db(), 3, QStringLiteral("Finalizado"));
  DbRows::Evento(Db(), 4, QStringLiteral("Aberto"), 1);
  TServerEventoDAO lDao;
  TIteratorDataSetPtr lAll = lDao.FindAllEventos();
  QList<int> lIds;
  while (lAll->HasNext())
    lIds << lAll->FieldByName(QStringLiteral("EVE_ID")).AsInteger();
  EXPECT_EQ(lIds, (QList<int>{4, 3, 2, 1}));

  // Event 3 (Finalizado) and event 4 are left out; event 2 comes first with a null ORG_NOME, since
  // its organiser row is missing, then event 1 with Org 1.
  TIteratorDataSetPtr lAbertos = lDao.FindEventosAbertos();
  ASSERT_TRUE(lAbertos->HasNext());
  EXPECT_EQ(lAbertos->FieldByName(QStringLiteral("EVE_ID")).AsInteger(), 2);
  EXPECT_TRUE(lAbertos->FieldByName(QStringLiteral("ORG_NOME")).IsNull());
  ASSERT_TRUE(lAbertos->HasNext());
  EXPECT_EQ(lAbertos->FieldByName(QStringLiteral("ORG_NOME")).AsString(), QStringLiteral("Org 1"));
  EXPECT_FALSE(lAbertos->HasNext());
}

TEST_F(DaoTest, IdChecksRaiseBeforeAnyQueryIsTouched)
{
  const QString lEvento = QStringLiteral("Nenhum Id do Evento foi informado para filtragem!");
  const QString lEquipamento = QStringLiteral("Nenhum Id do Equipamento foi informado para filtragem!");
  TServerFichaDAO lFicha;
  TServerEquipamentoDAO lEquip;
  TServerVendaDAO lVenda;
  TServerReimpressaoDAO lReimpressao;
  // Each id of 0, or an empty bar code, raises the DAO's own exception type with a message naming
  // the missing argument.
  EXPECT_EQ(MessageOf<EServerFichaDAOException>([&] { lFicha.FilterFichaByEventoId(0); }), lEvento);
  EXPECT_EQ(MessageOf<EServerFichaDAOException>([&] { lFicha.FilterVendaOfflineByEventoId(0); }), lEvento);
  EXPECT_EQ(MessageOf<EServerEquipamentoDAOExcpetion>([&] { lEquip.FilterCaixasByEquipamentoId(0); }),
            lEquipamento);
  EXPECT_EQ(MessageOf<EServerEquipamentoDAOExcpetion>([&] { lEquip.FilterCaixasAbertosByEquipamentoId(0); }),
            lEquipamento);
  EXPECT_EQ(MessageOf<EServerEquipamentoDAOExcpetion>([&] { lEquip.FilterCaixasOfflineByEventoId(0); }),
            lEvento);
  // With both ids 0 the event is reported, so the event id is checked before the equipment id.
  EXPECT_EQ(MessageOf<EServerEquipamentoDAOExcpetion>(
                [&] { lEquip.FilterUltmCaixaByEventoIdAndEquipamentoId(0, 0); }),
            lEvento);
  EXPECT_EQ(MessageOf<EServerEquipamentoDAOExcpetion>(
                [&] { lEquip.FilterUltmCaixaByEventoIdAndEquipamentoId(1, 0); }),
            lEquipamento);
  EXPECT_EQ(MessageOf<EServerVendaDAOException>([&] { lVenda.FilterVendaOfflineByEventoId(0); }), lEvento);
  EXPECT_EQ(MessageOf<EServerVendaDAOException>([&] { lVenda.FilterVendaByBarCode(QString()); }),
            QStringLiteral("Nenhum código de barra foi informado para filtragem!"));
  EXPECT_EQ(MessageOf<EServerBaseDAOException>([&] { lReimpressao.FilterReimpressoesOfflineByEventoId(0); }),
            lEvento);
  // The datasets were never opened, because the checks raise first.
  EXPECT_FALSE(lReimpressao.IngressoReimpressao().Active());
  EXPECT_FALSE(lReimpressao.FichaReimpressao().Active());
  EXPECT_FALSE(lVenda.Venda().Active());
}

TEST_F(DaoTest, OpenCashSessionsStandOnTheNewest)
{
  DbRows::Evento(Db(), 1);
  DbRows::Equipamento(Db(), 7);
  DbRows::CaixaEquipamento(Db(), 8, 7, 1, false);
  DbRows::CaixaEquipamento(Db(), 3, 7, 1, false);
  DbRows::CaixaEquipamento(Db(), 12, 7, 1, true);
  TServerEquipamentoDAO lDao;
  // Sessions 8 and 3 are open and 12 is not; the filter holds the two open ones and stands on 8,
  // the higher id.
  lDao.FilterCaixasAbertosByEquipamentoId(7);
  EXPECT_EQ(lDao.Caixa().RecordCount(), 2);
  EXPECT_EQ(lDao.Caixa().FieldByName(QStringLiteral("EQC_ID")).AsInteger(), 8);
  EXPECT_EQ(lDao.FindIdCaixaAbertoByEquipamentoId(7), 8);
  // The latest session of the event and equipment is 12, whether open or not.
  lDao.FilterUltmCaixaByEventoIdAndEquipamentoId(1, 7);
  EXPECT_EQ(lDao.Caixa().FieldByName(QStringLiteral("EQC_ID")).AsInteger(), 12);
  // Equipment with no session gives 0.
  EXPECT_EQ(lDao.FindIdCaixaAbertoByEquipamentoId(99), 0);
  lDao.FilterCaixasByEquipamentoId(7);
  EXPECT_EQ(lDao.Caixa().RecordCount(), 3);
  lDao.FilterCaixasOfflineByEventoId(1);
  // Every session of event 1 counts as offline here, so all three are held.
  EXPECT_EQ(lDao.Caixa().RecordCount(), 3);
}

TEST_F(DaoTest, OpenEmptyThenInsertTakesTheSequenceKey)
{
  DbRows::Evento(Db(), 1);
  DbRows::Equipamento(Db(), 7);
  TServerEquipamentoDAO lDao;
  // OpenEmpty opens the query with no rows so Append can start a new one.
  lDao.OpenEmpty(QStringLiteral("Caixa"));
  lDao.Caixa().Append();
  // The key comes from the sequence at Append, before Post, so it can be compared afterwards.
  const qint64 lId = lDao.Caixa().FieldByName(QStringLiteral("EQC_ID")).AsLargeInt();
  lDao.Caixa().FieldByName(QStringLiteral("EQC_EQP_ID")).SetAsInteger(7);
  lDao.Caixa().FieldByName(QStringLiteral("EQC_EVE_ID")).SetAsInteger(1);
  lDao.Caixa().Post();
  // A newly posted session counts as open, since the lookup finds it.
  EXPECT_EQ(lDao.FindIdCaixaAbertoByEquipamentoId(7), lId);
}

TEST_F(DaoTest, BarCodeLookUpFindsTheSaleOrOpensEmpty)
{
  DbRows::Evento(Db(), 1);
  DbRows::Ingresso(Db(), 10, 1);
  DbRows::PontoVenda(Db(), 1);
  DbRows::Venda(Db(), 100, 10, 1, 1, QStringLiteral("7891234"));
  TServerVendaDAO lDao;
  lDao.FilterVendaByBarCode(QStringLiteral("7891234"));
  ASSERT_EQ(lDao.Venda().RecordCount(), 1);
  // The sale found by bar code carries the description of its ticket.
  EXPECT_EQ(lDao.Venda().FieldByName(QStringLiteral("ING_DESCRICAO")).AsString(),
            QStringLiteral("Ingresso 10"));
  lDao.FilterVendaByBarCode(QStringLiteral("000"));
  // An unknown bar code leaves the dataset empty rather than raising.
  EXPECT_TRUE(lDao.Venda().IsEmpty());
  lDao.FilterVendaOfflineByEventoId(1);
  EXPECT_EQ(lDao.Venda().RecordCount(), 1);
}

TEST_F(DaoTest, OfflineChipSalesNeedTheirChipRow)
{
  DbRows::Evento(Db(), 1);
  DbRows::Ficha(Db(), 5, 1);
  DbRows::Equipamento(Db(), 7);
  DbRows::CaixaEquipamento(Db(), 1, 7, 1, false);
  DbRows::FichaVenda(Db(), 1, 5, 7, 1);
  // The offline filter drops sale 2, which has no chip row, and sale 3, seeded with its extra flag
  // set, leaving only sale 1 with the event of its chip.
  DbRows::FichaVenda(Db(), 2, 6, 7, 1); // its chip row is missing
  DbRows::FichaVenda(Db(), 3, 5, 7, 1, 1);
  TServerFichaDAO lDao;
  lDao.FilterVendaOfflineByEventoId(1);
  ASSERT_EQ(lDao.Venda().RecordCount(), 1);
  EXPECT_EQ(lDao.Venda().FieldByName(QStringLiteral("FVE_ID")).AsInteger(), 1);
  EXPECT_EQ(lDao.Venda().FieldByName(QStringLiteral("FIC_EVE_ID")).AsInteger(), 1);
}

TEST_F(DaoTest, ChipPrintQueriesLimitSumAndSelectUnprinted)
{
  DbRows::Organizador(Db(), 1);
  DbRows::Evento(Db(), 1, QStringLiteral("Aberto"), 0, QVariant(), 1);
  DbRows::Ficha(Db(), 5, 1);
  DbRows::Ficha(Db(), 6, 1);
  DbRows::Equipamento(Db(), 7);
  DbRows::CaixaEquipamento(Db(), 1, 7, 1, false);
  for (int lId = 1; lId <= 7; ++lId)
    DbRows::FichaVenda(Db(), lId, lId % 2 ? 5 : 6, 7, 1, 0, lId == 2 ? 1 : 0, QStringLiteral("0.10"));
  TServerFichaDAO lDao;

  TIteratorDataSetPtr lLast = lDao.FindUltimasVendasLimit(7, 5);
  QList<int> lIds;
  while (lLast->HasNext())
    lIds << lLast->FieldByName(QStringLiteral("FVE_ID")).AsInteger();
  // The limit of 5 keeps the newest five of seven sales, newest first.
  EXPECT_EQ(lIds, (QList<int>{7, 6, 5, 4, 3}));

  TIteratorDataSetPtr lSums = lDao.FindVendasByEventoAndEquipAndCaixa(1, 7, 1);
  ASSERT_TRUE(lSums->HasNext());
  // Chip 5 has sales 1, 3, 5 and 7, so 4 units and 0.40; chip 6 has 2, 4 and 6, giving 0.30, the
  // printed sale included.
  EXPECT_EQ(lSums->FieldByName(QStringLiteral("FIC_NUMERO")).AsInteger(), 5);
  EXPECT_EQ(lSums->FieldByName(QStringLiteral("FIC_QTDE")).AsInteger(), 4);
  EXPECT_EQ(lSums->FieldByName(QStringLiteral("FIC_VALOR")).AsMoney(), TMoney::FromCents(40));
  EXPECT_EQ(lSums->FieldByName(QStringLiteral("ORG_CABECALHO")).AsString(), QStringLiteral("Cab 1"));
  ASSERT_TRUE(lSums->HasNext());
  EXPECT_EQ(lSums->FieldByName(QStringLiteral("FIC_VALOR")).AsMoney(), TMoney::FromCents(30));

  // Of sales 1, 2 and 3 only 2 is printed, so two rows; an empty id list gives an empty result
  // rather than an error; after sale 1 is marked printed, only sale 3 remains.
  EXPECT_EQ(lDao.FindVendasNaoImpressasByIds({1, 2, 3})->RecordCount(), 2);
  EXPECT_TRUE(lDao.FindVendasNaoImpressasByIds({})->IsEmpty());
  lDao.UpdateVendaToImpressa(1);
  EXPECT_EQ(lDao.FindVendasNaoImpressasByIds({1, 2, 3})->RecordCount(), 1);
}

TEST_F(DaoTest, ChipFiltersAndCopies)
{
  DbRows::Evento(Db(), 1);
  DbRows::Evento(Db(), 2, QStringLiteral("Finalizado"));
  DbRows::Ficha(Db(), 5, 1);
  DbRows::Ficha(Db(), 6, 1, 1);
  DbRows::Ficha(Db(), 8, 2);
  TServerFichaDAO lDao;
  lDao.FilterFichaByEventoId(1);
  // Only one of event 1's two chips is held: chip 6 was seeded with its extra flag set.
  EXPECT_EQ(lDao.Ficha().RecordCount(), 1);
  lDao.FilterFichasEventosAbertos();
  // Both chips of open event 1 are held here, and chip 8 of the finalised event is left out.
  EXPECT_EQ(lDao.Ficha().RecordCount(), 2);

  // Opens the copies of chip 5, still none, so the three appended ones are new rows.
  lDao.FilterViasByFichaId(5);
  for (int lNumero = 1; lNumero <= 3; ++lNumero)
  {
    lDao.Via().Append();
    lDao.Via().FieldByName(QStringLiteral("FIV_ID")).SetAsInteger(100 + lNumero);
    lDao.Via().FieldByName(QStringLiteral("FIV_FIC_ID")).SetAsInteger(5);
    lDao.Via().FieldByName(QStringLiteral("FIV_NUMERO")).SetAsInteger(lNumero);
    lDao.Via().Post();
  }
  lDao.FilterViasByFichaId(5);
  EXPECT_EQ(lDao.Via().RecordCount(), 3);
  // Deletes the current row until none is left; the count through the fixture's connection shows
  // each delete reached the table.
  while (!lDao.Via().IsEmpty())
    lDao.Via().Delete();
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM FICHA_VIA")).toInt(), 0);
}

TEST_F(DaoTest, OfflineMovementsOfAnEvent)
{
  DbRows::Evento(Db(), 1);
  DbRows::Evento(Db(), 2);
  DbRows::Ingresso(Db(), 10, 1);
  DbRows::PontoVenda(Db(), 1);
  DbRows::Ficha(Db(), 5, 1);
  DbRows::Equipamento(Db(), 7);
  Db().Execute(QStringLiteral("INSERT INTO INGRESSO_REIMPRESSAO VALUES (1, 10, 1, 0, CURRENT_TIMESTAMP)"));
  Db().Execute(QStringLiteral("INSERT INTO INGRESSO_REIMPRESSAO VALUES (2, 10, 1, 1, CURRENT_TIMESTAMP)"));
  Db().Execute(QStringLiteral("INSERT INTO FICHA_REIMPRESSAO VALUES (1, 5, 7, 0, CURRENT_TIMESTAMP)"));
  Db().Execute(QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 1, CURRENT_TIMESTAMP, 2, 10, 'Sangria', 0)"));
  Db().Execute(
      QStringLiteral("INSERT INTO CAIXA VALUES (2, 1, 2, CURRENT_TIMESTAMP, 2, 10, 'Outro evento', 0)"));
  TServerReimpressaoDAO lReimpressao;
  lReimpressao.FilterReimpressoesOfflineByEventoId(1);
  // Of the two ticket reprints only the one with 0 in its fourth column is listed, and the chip
  // reprint carries the event of its chip.
  EXPECT_EQ(lReimpressao.IngressoReimpressao().RecordCount(), 1);
  EXPECT_EQ(lReimpressao.FichaReimpressao().RecordCount(), 1);
  EXPECT_EQ(lReimpressao.FichaReimpressao().FieldByName(QStringLiteral("EVE_ID")).AsInteger(), 1);
  lReimpressao.IngressoReimpressao().Edit();
  lReimpressao.IngressoReimpressao().FieldByName(QStringLiteral("IRE_ONLINE")).SetAsInteger(1);
  lReimpressao.IngressoReimpressao().Post();
  // After IRE_ONLINE is set to 1 and posted, the same filter finds nothing, so that column is what
  // it tests.
  lReimpressao.FilterReimpressoesOfflineByEventoId(1);
  EXPECT_TRUE(lReimpressao.IngressoReimpressao().IsEmpty());

  TServerCaixaDAO lCaixa;
  // The cash row of event 2 is left out, leaving only the Sangria row of event 1.
  lCaixa.FilterCaixasOfflineByEventoId(1);
  ASSERT_EQ(lCaixa.Caixa().RecordCount(), 1);
  EXPECT_EQ(lCaixa.Caixa().FieldByName(QStringLiteral("CAX_HISTORICO")).AsString(),
            QStringLiteral("Sangria"));
}
