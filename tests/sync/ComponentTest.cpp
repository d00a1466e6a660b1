// The component base and the operations the synchronisation itself does not
// call: cash sessions of the selected equipment, and reprints appended from
// objects.
#include "SyncFixture.h"

#include "common/Clock.h"
#include "db/DataSet.h"
#include "support/Failure.h"
#include "sync/ServerCaixaBC.h"
#include "sync/ServerEquipamentoBC.h"
#include "sync/ServerEventoBC.h"
#include "sync/ServerReimpressaoBC.h"

#include <QDateTime>

TEST_F(TSyncTest, AComponentWithoutPersistenceSaysSo)
{
  // Built with a null persistence and false, so any operation reaching the database must fail;
  // Upload(10) reports EPersistenceDoesNotExist instead of touching the database.
  TServerCaixaBC lComponent(nullptr, false);
  EXPECT_EQ(FailureOf([&] { lComponent.Upload(10); }),
            QStringLiteral("EPersistenceDoesNotExist: Persistence does not exist!"));
}

// Freeing a component never writes: an edit left unsaved is dropped with it.
TEST_F(TSyncTest, AnEventComponentFreedWithAnUnsavedEditWritesNothing)
{
  SeedCatalogue();
  // Held in a unique_ptr so reset destroys the component in the middle of the test, while the edit
  // to event 10 is still pending.
  auto lComponent = std::make_unique<TServerEventoBC>();
  lComponent->Persistence().FilterById(QStringLiteral("Evento"), 10);
  TDataSet& lEvento = lComponent->Persistence().DataSet(QStringLiteral("Evento"));
  lEvento.Edit();
  lEvento.FieldByName(QStringLiteral("EVE_NOME")).SetAsString(QStringLiteral("Outro"));
  lComponent.reset();
  // The name is still the one SeedCatalogue wrote, so destroying the component neither posted nor
  // committed the edit.
  EXPECT_EQ(Rows("SELECT EVE_NOME FROM EVENTO WHERE EVE_ID = 10"), Expect({{"Evento 10"}}));
}

TEST_F(TSyncTest, CashSessionsOfTheSelectedEquipment)
{
  SeedCatalogue();
  // A fixed clock makes the opening timestamp exactly 2024-02-02 18:00:00.
  SetClock([] { return QDateTime(QDate(2024, 2, 2), QTime(18, 0)); });
  TServerEquipamentoBC lComponent;
  // Before any equipment is selected through FilterById, GetCashId fails with this message instead
  // of returning an id.
  EXPECT_EQ(FailureOf([&] { lComponent.GetCashId(); }),
            QStringLiteral("EServerEquipamentoBCException: O Equipamento não foi localizado!"));

  lComponent.Persistence().FilterById(QStringLiteral("Equipamento"), 7);
  lComponent.OpenCash(10);
  EXPECT_EQ(Rows("SELECT EQP_CAIXA_SITUACAO FROM EQUIPAMENTO"), Expect({{"Aberto"}}));
  const TRows lSessions =
      Rows("SELECT EQC_ID, EQC_EQP_ID, EQC_EVE_ID, EQC_DTHR_ABERTURA, EQC_DTHR_FECHAMENTO, "
           "EQC_ONLINE FROM EQUIPAMENTO_CAIXA");
  ASSERT_EQ(lSessions.size(), 1);
  // mid(1) skips the generated session id; the session belongs to equipment 7 and event 10, has no
  // closing time yet and is offline.
  EXPECT_EQ(lSessions[0].mid(1), QStringList({"7", "10", "2024-02-02 18:00:00", "null", "0"}));
  EXPECT_EQ(QString::number(lComponent.GetCashId()), lSessions[0][0]);

  // The session closes after midnight, on the next day at 02:30; SetClock({}) then hands time back
  // to the real clock.
  SetClock([] { return QDateTime(QDate(2024, 2, 3), QTime(2, 30)); });
  lComponent.CloseCash();
  SetClock({});
  EXPECT_EQ(Rows("SELECT EQP_CAIXA_SITUACAO FROM EQUIPAMENTO"), Expect({{"Fechado"}}));
  EXPECT_EQ(Rows("SELECT EQC_DTHR_FECHAMENTO FROM EQUIPAMENTO_CAIXA"), Expect({{"2024-02-03 02:30:00"}}));
  // Once the cash is closed, GetCashId returns 0 instead of the id of the closed session.
  EXPECT_EQ(lComponent.GetCashId(), 0);
}

TEST_F(TSyncTest, ReprintsAreAppendedOffline)
{
  SeedCatalogue();
  TServerReimpressaoBC lReimpressao;
  // Dates come as dd/MM/yyyy text and are stored as timestamps; both reprints are appended with
  // the online flag 0, to be uploaded later.
  lReimpressao.Save(TIngressoReimpressaoDTO{100, 2, QStringLiteral("06/01/2024 10:00:00")});
  lReimpressao.Save(TFichaReimpressaoDTO{1000, 7, QStringLiteral("06/01/2024 11:00:00")});
  EXPECT_EQ(Rows("SELECT IRE_ING_ID, IRE_POV_ID, IRE_DATA_HORA, IRE_ONLINE FROM INGRESSO_REIMPRESSAO"),
            Expect({{100, 2, "2024-01-06 10:00:00", 0}}));
  EXPECT_EQ(Rows("SELECT FRE_FIC_ID, FRE_EQP_ID, FRE_DATA_HORA, FRE_ONLINE FROM FICHA_REIMPRESSAO"),
            Expect({{1000, 7, "2024-01-06 11:00:00", 0}}));
}
