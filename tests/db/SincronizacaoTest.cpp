// The synchronisation's state in the database: the lock two synchronisations
// of one database meet at, and what is still offline per event.
#include "DbRows.h"
#include "DbTest.h"

#include "db/ServerDatabase.h"
#include "db/ServerSincronizacao.h"
#include "db/SynchronizationLock.h"
#include "support/Failure.h"

#include <QElapsedTimer>

#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace
{
class SincronizacaoTest : public TDbTest
{
protected:
  void SetUp() override
  {
    TDbTest::SetUp();
    // The base set-up may skip the test; the connection is opened only for tests that run.
    if (!IsSkipped())
      ServerConnection(); // the schema upgrade adds SINCRONIZACAO
  }
};
} // namespace

TEST_F(SincronizacaoTest, SecondLockWaitsThenReportsTheRunningSynchronisation)
{
  // std::optional lets the first lock be released in the middle of the test with reset(), which
  // the third attempt depends on.
  std::optional<TSynchronizationLock> lFirst(std::in_place, 1s);
  QElapsedTimer lTimer;
  lTimer.start();
  // The second lock waits up to 1 s and then throws ESincronizacaoEmAndamento, which FailureOf
  // renders as "type: message".
  EXPECT_EQ(
      FailureOf([] { TSynchronizationLock lSecond(1s); }),
      QStringLiteral("ESincronizacaoEmAndamento: Já existe uma sincronização em andamento para este banco de "
                     "dados."));
  // At least 900 ms have passed, so the failure came near the end of the wait, not at once.
  EXPECT_GE(lTimer.elapsed(), 900) << "it waits for the holder before giving up";

  lFirst.reset();
  // Once the first holder is gone, a new lock is taken without waiting for it.
  EXPECT_NO_THROW(TSynchronizationLock lThird(1s)) << "released with its holder";
}

TEST_F(SincronizacaoTest, LockReleasedMeanwhileIsTakenWithinTheWait)
{
  auto lFirst = std::make_unique<TSynchronizationLock>(1s);
  // The holder is released 300 ms into the second lock's 5 s wait, and the second lock must take
  // it within that wait rather than fail.
  std::thread lRelease([&lFirst] {
    std::this_thread::sleep_for(300ms);
    lFirst.reset();
  });
  EXPECT_NO_THROW(TSynchronizationLock lSecond(5s));
  // The join comes before lFirst leaves scope, so the thread's reference to it stays valid.
  lRelease.join();
}

TEST_F(SincronizacaoTest, LockDoesNotBlockTheDataItGuards)
{
  TSynchronizationLock lLock(1s);
  // The lock's row lives in SINCRONIZACAO too, as event 0 of type 'Trava', yet writing another row
  // of that table on the server connection does not block.
  RecordSincronizacao(ServerConnection(), 10, TSincronizacaoTipo::stUploadVendas, 3,
                      QDateTime::currentDateTime());
  EXPECT_EQ(
      Db().Scalar(QStringLiteral("SELECT SIN_QUANTIDADE FROM SINCRONIZACAO WHERE SIN_EVE_ID = 10")).toInt(),
      3);
}

// The list the synchronisation works on: the open events the web system lists,
// and every event that holds offline rows, whatever its state, whether the web
// system still lists it, or whether the database holds it at all.
TEST_F(SincronizacaoTest, PendenciasListTheOpenEventsAndEveryEventWithOfflineRows)
{
  DbRows::PontoVenda(Db(), 1);
  DbRows::Evento(Db(), 10);
  DbRows::Evento(Db(), 20);
  DbRows::Evento(Db(), 30, QStringLiteral("Finalizado"));
  DbRows::Evento(Db(), 40, QStringLiteral("Cancelado"));
  // Events 50 and 60 are flagged deleted; only 50 gets an offline row, through the third CAIXA
  // row.
  DbRows::Evento(Db(), 50, QStringLiteral("Aberto"), 1);
  DbRows::Evento(Db(), 60, QStringLiteral("Aberto"), 1);
  DbRows::Ingresso(Db(), 100, 10);
  DbRows::Ingresso(Db(), 300, 30);
  DbRows::Ingresso(Db(), 400, 40);
  DbRows::Ficha(Db(), 1000, 10);
  DbRows::Equipamento(Db(), 7);
  // Sales 1 and 2 of event 10 are offline and sale 3 is online. Event 30's sale is offline and
  // event 40's is online, so cancelled event 40 ends with nothing pending.
  DbRows::Venda(Db(), 1, 100, 10, 1, QStringLiteral("V1"));
  DbRows::Venda(Db(), 2, 100, 10, 1, QStringLiteral("V2"));
  DbRows::Venda(Db(), 3, 100, 10, 1, QStringLiteral("V3"), 1);
  DbRows::Venda(Db(), 4, 300, 30, 1, QStringLiteral("V4"));
  DbRows::Venda(Db(), 5, 400, 40, 1, QStringLiteral("V5"), 1);
  // Equipment cash sessions: 1 under event 10 is offline, 2 under event 20 is online, and 3 is
  // under event 99, which was never inserted.
  DbRows::CaixaEquipamento(Db(), 1, 7, 10, true);
  DbRows::CaixaEquipamento(Db(), 2, 7, 20, true, 1);
  DbRows::FichaVenda(Db(), 1, 1000, 7, 1);
  DbRows::FichaVenda(Db(), 2, 1000, 7, 1, 1);
  DbRows::CaixaEquipamento(Db(), 3, 7, 99, true);
  // Each row counts as one offline cash row of its event: 10, 20 and 50.
  for (const char* lCaixa : {"1, 1, 10", "2, 1, 20", "3, 1, 50"})
    Db().Execute(QStringLiteral("INSERT INTO CAIXA VALUES (%1, '2026-05-01 09:00:00', 1, 100, 'Sangria', 0)")
                     .arg(QLatin1String(lCaixa)));
  // One ticket reprint and two chip reprints, the second online. Event 10 therefore counts two
  // reprints: the ticket one and the offline chip one.
  Db().Execute(
      QStringLiteral("INSERT INTO INGRESSO_REIMPRESSAO VALUES (1, 100, 1, 0, '2026-05-01 09:00:00')"));
  Db().Execute(QStringLiteral("INSERT INTO FICHA_REIMPRESSAO VALUES (1, 1000, 7, 0, '2026-05-01 09:00:00')"));
  Db().Execute(QStringLiteral("INSERT INTO FICHA_REIMPRESSAO VALUES (2, 1000, 7, 1, '2026-05-01 09:00:00')"));

  const QList<TEventoPendencias> lEventos = FindPendenciasEventos(ServerConnection());

  QList<qint64> lIds;
  for (const TEventoPendencias& lEvento : lEventos)
    lIds.append(lEvento.EventoId);
  // 40 (cancelled) and 60 (no longer listed) have nothing offline.
  ASSERT_EQ(lIds, (QList<qint64>{99, 50, 30, 20, 10}));
  EXPECT_EQ(lEventos[0].EventoNome, QString()) << "a terminal's rows of an event the database does not hold";
  // Event 99's only offline row is equipment cash session 3, the fourth kind.
  EXPECT_EQ(lEventos[0].Offline, (std::array<qint64, 5>{0, 0, 0, 1, 0}));
  EXPECT_FALSE(lEventos[0].EventoAberto());
  // Event 50's only offline row is its CAIXA row.
  EXPECT_EQ(lEventos[1].Offline, (std::array<qint64, 5>{0, 1, 0, 0, 0}));
  EXPECT_EQ(lEventos[1].EventoSituacao, QStringLiteral("Aberto"));
  EXPECT_TRUE(lEventos[1].EventoExcluido);
  EXPECT_FALSE(lEventos[1].EventoAberto()) << "the web system no longer lists it";
  EXPECT_EQ(lEventos[2].EventoSituacao, QStringLiteral("Finalizado"));
  EXPECT_EQ(lEventos[2].Offline, (std::array<qint64, 5>{1, 0, 0, 0, 0}));
  EXPECT_FALSE(lEventos[2].EventoAberto());
  // Event 20's CAIXA row is counted; its online equipment session is not.
  EXPECT_EQ(lEventos[3].Offline, (std::array<qint64, 5>{0, 1, 0, 0, 0}));
  EXPECT_TRUE(lEventos[3].EventoAberto());
  EXPECT_EQ(lEventos[4].EventoNome, QStringLiteral("Evento 10"));
  // Vendas, caixas, fichas, caixas de equipamentos, reimpressões (ticket and chip).
  EXPECT_EQ(lEventos[4].Offline, (std::array<qint64, 5>{2, 1, 1, 1, 2}));
  // The total is 2 + 1 + 1 + 1 + 2 = 7.
  EXPECT_EQ(lEventos[4].TotalOffline(), 7);
  // The total over all events is 7 + 1 + 1 + 1 + 1 = 11.
  EXPECT_EQ(TotalOffline(lEventos), 11);
  // CountOffline for each kind, in CUploadTipos order, must match the same entry of Offline.
  for (const TEventoPendencias& lEvento : lEventos)
    for (std::size_t lIndex = 0; lIndex < CUploadTipos.size(); ++lIndex)
      EXPECT_EQ(CountOffline(ServerConnection(), lEvento.EventoId, CUploadTipos[lIndex]),
                lEvento.Offline[lIndex])
          << "event " << lEvento.EventoId << ", kind " << lIndex;
}

TEST_F(SincronizacaoTest, LastUploadIsKnownOnlyWhenEveryKindSucceededOnce)
{
  DbRows::Evento(Db(), 10);
  const QDateTime lCedo(QDate(2026, 5, 1), QTime(10, 0));
  const QDateTime lTarde(QDate(2026, 5, 1), QTime(11, 30, 15));
  RecordSincronizacao(ServerConnection(), 10, TSincronizacaoTipo::stDownloadVendas, 12, lTarde);
  // Every upload kind except reprints succeeds at 11:30:15.
  for (TSincronizacaoTipo lTipo : CUploadTipos)
    if (lTipo != TSincronizacaoTipo::stUploadReimpressoes)
      RecordSincronizacao(ServerConnection(), 10, lTipo, 1, lTarde);
  TEventoPendencias lEvento = FindPendenciasEventos(ServerConnection()).value(0);
  EXPECT_EQ(lEvento.UltimoDownload, lTarde);
  EXPECT_FALSE(lEvento.UltimoUpload.isValid()) << "the reprints never reached the web system";

  // A reprint success at 10:00 with zero rows still counts. UltimoUpload becomes the earliest of
  // the kinds' last successes, which is 10:00.
  RecordSincronizacao(ServerConnection(), 10, TSincronizacaoTipo::stUploadReimpressoes, 0, lCedo);
  lEvento = FindPendenciasEventos(ServerConnection()).value(0);
  EXPECT_EQ(lEvento.UltimoUpload, lCedo) << "the oldest of the kinds' last successes";

  // Recording again replaces the 0 and 10:00 with 4 and 11:30:15, so every kind now ends at
  // 11:30:15.
  RecordSincronizacao(ServerConnection(), 10, TSincronizacaoTipo::stUploadReimpressoes, 4, lTarde);
  lEvento = FindPendenciasEventos(ServerConnection()).value(0);
  EXPECT_EQ(lEvento.UltimoUpload, lTarde);
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT SIN_QUANTIDADE FROM SINCRONIZACAO WHERE SIN_EVE_ID = 10 "
                                       "AND SIN_TIPO = 'UploadReimpressoes'"))
                .toInt(),
            4)
      << "one row per event and kind, overwritten";
}

// "Último envio" is the last exchange that moved rows: a later success with
// nothing to send leaves it. A failure stays as the kind's last error, current
// until a success of its kind follows it.
TEST_F(SincronizacaoTest, LastSendingAndFailuresOfEachKind)
{
  DbRows::Evento(Db(), 10);
  const QDateTime lOito(QDate(2026, 5, 1), QTime(20, 0));
  const QDateTime lNove(QDate(2026, 5, 1), QTime(21, 0));
  const QDateTime lDez(QDate(2026, 5, 1), QTime(22, 0));
  // Vendas sends 5 rows at 20:00 and 0 rows at 21:00; Caixas fails at 21:00.
  RecordSincronizacao(ServerConnection(), 10, TSincronizacaoTipo::stUploadVendas, 5, lOito);
  RecordSincronizacao(ServerConnection(), 10, TSincronizacaoTipo::stUploadVendas, 0, lNove);
  RecordSincronizacaoErro(ServerConnection(), 10, TSincronizacaoTipo::stUploadCaixas,
                          QStringLiteral("recusado"), lNove);
  // The single-event look-up gives the same fields as the list.
  TEventoPendencias lEvento = FindPendenciasEvento(ServerConnection(), 10);
  EXPECT_EQ(lEvento.UltimoEnvio, lOito) << "nothing went up at nine";
  // Erros is indexed by upload kind; the Caixas failure sits at index 1, as in Offline.
  EXPECT_EQ(lEvento.Erros[1].Texto, QStringLiteral("recusado"));
  EXPECT_TRUE(lEvento.Erros[1].Atual);
  // UltimoErro returns the current error, here the 21:00 failure.
  EXPECT_EQ(lEvento.UltimoErro().DataHora, lNove);

  // Caixas succeeds at 22:00 with 2 rows, which moves UltimoEnvio to 22:00 and ends the error's
  // currency.
  RecordSincronizacao(ServerConnection(), 10, TSincronizacaoTipo::stUploadCaixas, 2, lDez);
  lEvento = FindPendenciasEventos(ServerConnection()).value(0);
  EXPECT_EQ(lEvento.UltimoEnvio, lDez);
  EXPECT_EQ(lEvento.Erros[1].Texto, QStringLiteral("recusado")) << "the last error of the kind is kept";
  EXPECT_FALSE(lEvento.Erros[1].Atual) << "a success came after it";
  // With no current error, UltimoErro has an invalid time.
  EXPECT_FALSE(lEvento.UltimoErro().DataHora.isValid());
}

TEST_F(SincronizacaoTest, PendingRowsOfAnEventWithTheirTerminal)
{
  DbRows::PontoVenda(Db(), 1);
  DbRows::Evento(Db(), 10);
  DbRows::Ingresso(Db(), 100, 10);
  DbRows::Venda(Db(), 1, 100, 10, 1, QStringLiteral("V1"));
  // Sale 2 is already online, so it never appears among the pending rows.
  DbRows::Venda(Db(), 2, 100, 10, 1, QStringLiteral("V2"), 1);
  Db().Execute(
      QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 10, '2026-05-01 09:00:00', 2, 100, 'Troco', 0)"));
  // Pending rows come back with sales first, then cash rows.
  const QList<TPendente> lPendentes = FindPendentes(ServerConnection(), 10);
  ASSERT_EQ(lPendentes.size(), 2) << "the sale already online is not pending";
  EXPECT_EQ(lPendentes[0].Tipo, TSincronizacaoTipo::stUploadVendas);
  EXPECT_FALSE(lPendentes[0].Terminal.isEmpty());
  EXPECT_TRUE(lPendentes[0].Texto.contains(QStringLiteral("V1")));
  EXPECT_EQ(lPendentes[1].Tipo, TSincronizacaoTipo::stUploadCaixas);
  // The cash row's amount is carried as a value that converts to 100.
  EXPECT_EQ(lPendentes[1].Valor.toDouble(), 100.0);
  EXPECT_EQ(lPendentes[1].Texto, QStringLiteral("Sangria: Troco"));
  EXPECT_EQ(lPendentes[1].DataHora, QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
}
