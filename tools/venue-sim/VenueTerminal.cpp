/*
 * One simulated terminal. Its index fixes its role (index mod 5), its connection name and its
 * random seed. Run, on its own thread, opens that connection, calls Work with random pauses until
 * the stop flag is set, closes any open till session, and removes the connection. Each action
 * builds a list of statements, and Exec runs them as one transaction, recording a latency for
 * every call and a failure line on any error. RunVenue reads the latencies and failures only after
 * the thread is joined.
 */
#include "VenueTerminal.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace
{
// Texts as the equipment writes them: single-byte, with accents.
const QString CWin1252Text = QStringLiteral("CAST(? AS VARCHAR(100) CHARACTER SET WIN1252)");
} // namespace

// The seed is Seed × 7919 + index, so each terminal draws differently, while a run with the same
// seed repeats. Indexes 0, 5, 10 share a role.
TVenueTerminal::TVenueTerminal(const TVenueOptions& pOptions, int pIndex)
    : FOptions(pOptions), FIndex(pIndex), FRole(TTerminalRole(pIndex % 5)),
      FConnection(QStringLiteral("venue-terminal-%1").arg(pIndex)),
      FRandom(pOptions.Seed * 7919U + uint(pIndex))
{
}

void TVenueTerminal::Run(const std::atomic<bool>& pStop)
{
  {
    // Each terminal has its own named connection, used only from the thread that runs it.
    QSqlDatabase lDatabase = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FConnection);
    lDatabase.setDatabaseName(FOptions.Database);
    lDatabase.setUserName(FOptions.User);
    lDatabase.setPassword(FOptions.Password);
    if (!lDatabase.open())
      FFailures.append(QStringLiteral("terminal %1: %2").arg(FIndex).arg(lDatabase.lastError().text()));
    else
    {
      // A till opens at most one session a second: the web system knows a
      // session by its equipment and opening moment.
      std::uniform_int_distribution<int> lPause(FRole == TTerminalRole::trEquipamento ? 1100 : 20,
                                                FRole == TTerminalRole::trEquipamento ? 2000 : 120);
      // Stops only between actions, so a statement batch in progress always finishes.
      while (!pStop.load())
      {
        Work();
        QThread::msleep(ulong(lPause(FRandom)));
      }
      // A till leaves its session closed, as at the end of the night.
      if (FOpenSession != 0)
        ToggleTill();
    }
    lDatabase.close();
  }
  QSqlDatabase::removeDatabase(FConnection);
}

void TVenueTerminal::Work()
{
  // Incremented before the action, so the first action sees 1. It keeps EANs unique and drives the
  // alternations.
  ++FCount;
  switch (FRole)
  {
  case TTerminalRole::trGate:
    CheckIn();
    break;
  case TTerminalRole::trPontoVenda:
    SellTicket();
    break;
  case TTerminalRole::trBar:
    SellChip();
    break;
  case TTerminalRole::trCaixa:
    MoveCash();
    break;
  case TTerminalRole::trEquipamento:
    ToggleTill();
    break;
  }
}

void TVenueTerminal::CheckIn()
{
  // Each gate reads tickets of its own, as people queue at one gate: two gates
  // scanning the same ticket at the same moment is a fraud the database
  // rightly refuses to one of them, not a fault of the synchronisation.
  const int lGates = (FOptions.Terminals + 4) / 5;
  const int lGate = FIndex / 5;
  if (FOptions.VendasWeb <= lGate)
    return;
  std::uniform_int_distribution<int> lVenda(0, (FOptions.VendasWeb - 1 - lGate) / lGates);
  // VEN_CHECKIN = 0 in the WHERE clause makes a second scan of the same ticket update no row,
  // which is not an error.
  Exec({{QStringLiteral(
             "UPDATE VENDA SET VEN_CHECKIN = 1, VEN_QTDE_LIDA = 1 WHERE VEN_EAN = ? AND VEN_CHECKIN = 0"),
         {QStringLiteral("E%1").arg(1 + lGate + lVenda(FRandom) * lGates)}}});
}

void TVenueTerminal::SellTicket()
{
  // Every third action sells at 25 with "Promoção"; the others sell at 50 with "Inteira".
  const bool lPromocao = FCount % 3 == 0;
  // Both %1 become a cast placeholder, so tipo and origem are bound as text converted to WIN1252.
  // The EAN "T<index>-<count>" is unique per terminal and action.
  Exec({{QStringLiteral("INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
                        "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_CHECKIN, VEN_QTDE_LIDA) VALUES (NEXT VALUE FOR "
                        "SEQ_VEN_ID, ?, ?, ?, ?, ?, %1, CURRENT_TIMESTAMP, %1, 0, 0)")
             .arg(CWin1252Text),
         {FOptions.PontoVendaId, FOptions.IngressoId, FOptions.EventoId,
          QStringLiteral("T%1-%2").arg(FIndex).arg(FCount), lPromocao ? 25 : 50,
          lPromocao ? QStringLiteral("Promoção") : QStringLiteral("Inteira"),
          QStringLiteral("Bilheteria Praça")}}});
}

void TVenueTerminal::SellChip()
{
  // With no equipment listed, 0 is written as FVE_EQP_ID.
  const qint64 lEquipamento =
      FOptions.Equipamentos.isEmpty() ? 0 : FOptions.Equipamentos.at(FIndex % FOptions.Equipamentos.size());
  Exec({{QStringLiteral(
             "INSERT INTO FICHA_VENDA (FVE_ID, FVE_FIC_ID, FVE_VALOR, FVE_DTHR, FVE_EAN, FVE_IMPRESSA, "
             "FVE_EQP_ID, FVE_EQC_ID) VALUES (NEXT VALUE FOR SEQ_FVE_ID, ?, 8.5, CURRENT_TIMESTAMP, ?, 1, "
             "?, 0)"),
         {FOptions.FichaId, QStringLiteral("F%1-%2").arg(FIndex).arg(FCount), lEquipamento}}});
}

void TVenueTerminal::MoveCash()
{
  const bool lSangria = FCount % 2 == 0;
  const QString lKind = lSangria ? QStringLiteral("Sangria") : QStringLiteral("Suprimento");
  const QString lTag = QStringLiteral(" T%1-%2").arg(FIndex).arg(FCount);
  // Most tills write Windows-1252; some write the bytes of their own kind:
  // UTF-8, or bytes Windows-1252 leaves undefined.
  QString lHistorico = CWin1252Text;
  // Even counts write type 2 ("Sangria") and odd counts type 1. The value runs from 10 to 99.
  QVariantList lValues{FOptions.PontoVendaId, FOptions.EventoId, lSangria ? 2 : 1, 10 + FCount % 90};
  // FCount mod 3 picks how the historico gets in. Only case 0 keeps the placeholder, so only it
  // appends a fifth bound value. Cases 1 and 2 put the bytes in the SQL as a hex literal, with no
  // character set conversion.
  switch (FCount % 3)
  {
  case 0:
    lValues.append(lKind + QStringLiteral(" João") + lTag);
    break;
  case 1:
    lHistorico = QStringLiteral("x'%1'").arg(
        QString::fromLatin1((lKind + QStringLiteral(" Á") + lTag).toUtf8().toHex()));
    break;
  default:
    lHistorico = QStringLiteral("x'%1'").arg(QString::fromLatin1(
        (lKind.toLatin1() + QByteArray("\x81\x8D\x8F\x90\x9D") + lTag.toLatin1()).toHex()));
    break;
  }
  Exec(
      {{QStringLiteral("INSERT INTO CAIXA (CAX_ID, CAX_POV_ID, CAX_EVE_ID, CAX_DTHR, CAX_TIPO, CAX_VALOR, "
                       "CAX_HISTORICO) VALUES (NEXT VALUE FOR SEQ_CAX_ID, ?, ?, CURRENT_TIMESTAMP, ?, ?, %1)")
            .arg(lHistorico),
        lValues}});
}

void TVenueTerminal::ToggleTill()
{
  if (FOptions.Equipamentos.isEmpty())
    return;
  const qint64 lEquipamento = FOptions.Equipamentos.at(FIndex % FOptions.Equipamentos.size());
  if (FOpenSession == 0)
  {
    // The session id is FIndex × 1000000 + FCount. For example, index 4 at count 37 gives 4000037.
    FOpenSession = qint64(FIndex) * 1000000 + FCount;
    // The session row and the equipment state change in one transaction, so they commit or roll
    // back together.
    Exec({{QStringLiteral("INSERT INTO EQUIPAMENTO_CAIXA (EQC_ID, EQC_EQP_ID, EQC_EVE_ID, EQC_DTHR_ABERTURA) "
                          "VALUES (?, ?, ?, CURRENT_TIMESTAMP)"),
           {FOpenSession, lEquipamento, FOptions.EventoId}},
          {QStringLiteral("UPDATE EQUIPAMENTO SET EQP_CAIXA_SITUACAO = 'Aberto' WHERE EQP_ID = ?"),
           {lEquipamento}}});
  }
  else
  {
    Exec({{QStringLiteral(
               "UPDATE EQUIPAMENTO_CAIXA SET EQC_DTHR_FECHAMENTO = CURRENT_TIMESTAMP WHERE EQC_ID = ?"),
           {FOpenSession}},
          {QStringLiteral("UPDATE EQUIPAMENTO SET EQP_CAIXA_SITUACAO = 'Fechado' WHERE EQP_ID = ?"),
           {lEquipamento}}});
    FOpenSession = 0;
  }
}

void TVenueTerminal::Exec(const QList<QPair<QString, QVariantList>>& pStatements)
{
  // Takes the connection opened in Run without opening it again.
  QSqlDatabase lDatabase = QSqlDatabase::database(FConnection, false);
  QElapsedTimer lTimer;
  lTimer.start();
  QString lError;
  // If no transaction starts, no statement runs, and the error is recorded.
  if (!lDatabase.transaction())
    lError = lDatabase.lastError().text();
  for (const auto& [lSql, lValues] : pStatements)
  {
    if (!lError.isEmpty())
      break;
    QSqlQuery lQuery(lDatabase);
    if (!lQuery.prepare(lSql))
    {
      lError = lQuery.lastError().text();
      break;
    }
    for (const QVariant& lValue : lValues)
      lQuery.addBindValue(lValue);
    if (!lQuery.exec())
      lError = lQuery.lastError().text() + QStringLiteral(" [%1]").arg(lSql.section(QLatin1Char(' '), 0, 2));
  }
  if (lError.isEmpty() && !lDatabase.commit())
    lError = lDatabase.lastError().text();
  if (!lError.isEmpty())
  {
    // Any error rolls back the whole batch.
    lDatabase.rollback();
    FFailures.append(QStringLiteral("terminal %1 (%2): %3").arg(FIndex).arg(int(FRole)).arg(lError));
  }
  // Recorded for every call, failed or not, in milliseconds from nanoseconds.
  FLatencies.push_back(double(lTimer.nsecsElapsed()) / 1e6);
}
