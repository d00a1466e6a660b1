/*
 * Seeds a fresh database with a small catalogue (events, a point of sale, ticket kinds, equipment
 * and chips) and offers helpers that insert ticket sales, cash sessions and chip sales, or date an
 * event. Every helper goes through one parameterised Execute. Each helper parses "dd/mm/yyyy
 * hh:mm:ss" text with TextToDateTime before binding it. The IDs seeded in the constructor are the
 * ones callers must reference: events 1 and 2, point of sale 10, tickets 100, 101 and 200,
 * equipment 7 and 8, chips 50 and 60. RunProgram hands the database to an external program after
 * releasing this process's connections.
 */
#include "DashboardFixture.h"

#include "common/Conversions.h"
#include "db/ServerDatabase.h"
#include "db/Statement.h"

#include <QProcess>
#include <QProcessEnvironment>

// Runs one statement on the server connection. It builds pSql and binds every entry of pParams
// under its key, which is the name of a ":NAME" placeholder. A new statement is built for each
// call.
void TDashboardFixture::Execute(const QString& pSql, const QVariantMap& pParams)
{
  TStatement lStatement(ServerConnection());
  lStatement.Build(pSql);
  // QVariantMap iterates in key order, so parameters are bound alphabetically by name, not in the
  // order they appear in the SQL.
  for (auto lIt = pParams.cbegin(); lIt != pParams.cend(); ++lIt)
    lStatement.Bind(lIt.key(), lIt.value());
  lStatement.Execute(false);
}

// Each of the event and equipment tables gets one live row and one excluded row, so tests can see
// which views leave excluded rows out and which keep them.
TDashboardFixture::TDashboardFixture()
{
  // Event 1 is the open, live event that the sale helpers' callers point at; event 2 is flagged
  // EXCLUIDO = 1. Neither gets a start or end date here; SetEventoPeriodo adds them.
  const QString lEvento = QStringLiteral(
      "INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_LOCAL, EVE_CIDADE, EVE_UF, EVE_SITUACAO, EVE_EXCLUIDO) "
      "VALUES (:ID, :NOME, :LOCAL, :CIDADE, :UF, :SITUACAO, :EXCLUIDO)");
  Execute(lEvento, {{"ID", 1},
                    {"NOME", QStringLiteral("Festa de São João")},
                    {"LOCAL", QStringLiteral("Praça")},
                    {"CIDADE", QStringLiteral("Belém")},
                    {"UF", QStringLiteral("PA")},
                    {"SITUACAO", QStringLiteral("Aberto")},
                    {"EXCLUIDO", 0}});
  Execute(lEvento, {{"ID", 2},
                    {"NOME", QStringLiteral("Evento Excluído")},
                    {"LOCAL", QStringLiteral("Ginásio")},
                    {"CIDADE", QStringLiteral("Macapá")},
                    {"UF", QStringLiteral("AP")},
                    {"SITUACAO", QStringLiteral("Aberto")},
                    {"EXCLUIDO", 1}});
  // Point of sale 10 is the one AddVenda writes into every ticket sale.
  Execute(
      QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                     "VALUES (:ID, :DESCRICAO, :SITUACAO, 0)"),
      {{"ID", 10}, {"DESCRICAO", QStringLiteral("Bilheteria Única")}, {"SITUACAO", QStringLiteral("Ativo")}});
  // Every ticket kind costs 100 normal and 50 half price, with 1000 units. Only the ID, event,
  // description and passport flag vary. Tickets 100 and 101 belong to event 1, ticket 200 to the
  // excluded event 2.
  const QString lIngresso = QStringLiteral(
      "INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_TIPO, ING_VLR_NORMAL, ING_VLR_MEIA, "
      "ING_VLR_OUTRO, ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO, ING_PASSAPORTE, ING_VIAS) "
      "VALUES (:ID, :EVENTO, :DESCRICAO, :TIPO, 100, 50, 0, :SITUACAO, 1, 1000, 0, :PASSAPORTE, 1)");
  Execute(lIngresso, {{"ID", 100},
                      {"EVENTO", 1},
                      {"DESCRICAO", QStringLiteral("Pista")},
                      {"TIPO", QStringLiteral("Inteira")},
                      {"SITUACAO", QStringLiteral("Ativo")},
                      {"PASSAPORTE", 0}});
  // Ticket 101 is the only one with ING_PASSAPORTE = 1.
  Execute(lIngresso, {{"ID", 101},
                      {"EVENTO", 1},
                      {"DESCRICAO", QStringLiteral("Camarote")},
                      {"TIPO", QStringLiteral("Inteira")},
                      {"SITUACAO", QStringLiteral("Ativo")},
                      {"PASSAPORTE", 1}});
  Execute(lIngresso, {{"ID", 200},
                      {"EVENTO", 2},
                      {"DESCRICAO", QStringLiteral("Geral")},
                      {"TIPO", QStringLiteral("Inteira")},
                      {"SITUACAO", QStringLiteral("Ativo")},
                      {"PASSAPORTE", 0}});
  // Equipment 7 is live, allows courtesy and has its cash marked "Aberto". Equipment 8 is
  // excluded, has no courtesy and is marked "Disponível".
  const QString lEquipamento =
      QStringLiteral("INSERT INTO EQUIPAMENTO (EQP_ID, EQP_NOME, EQP_DESCRICAO, EQP_CORTESIA, EQP_EXCLUIDO, "
                     "EQP_CAIXA_SITUACAO) "
                     "VALUES (:ID, :NOME, :DESCRICAO, :CORTESIA, :EXCLUIDO, :SITUACAO)");
  Execute(lEquipamento, {{"ID", 7},
                         {"NOME", QStringLiteral("POS 7")},
                         {"DESCRICAO", QStringLiteral("Bar do Lago")},
                         {"CORTESIA", 1},
                         {"EXCLUIDO", 0},
                         {"SITUACAO", QStringLiteral("Aberto")}});
  Execute(lEquipamento, {{"ID", 8},
                         {"NOME", QStringLiteral("POS 8")},
                         {"DESCRICAO", QStringLiteral("Reserva")},
                         {"CORTESIA", 0},
                         {"EXCLUIDO", 1},
                         {"SITUACAO", QStringLiteral("Disponível")}});
  // Both chips are live and worth 5. Chip 50 belongs to event 1, chip 60 to the excluded event 2.
  const QString lFicha = QStringLiteral(
      "INSERT INTO FICHA (FIC_ID, FIC_EVE_ID, FIC_NUMERO, FIC_DESCRICAO, FIC_VALOR, FIC_EXCLUIDO) "
      "VALUES (:ID, :EVENTO, :NUMERO, :DESCRICAO, 5, 0)");
  Execute(lFicha, {{"ID", 50}, {"EVENTO", 1}, {"NUMERO", 1}, {"DESCRICAO", QStringLiteral("Água")}});
  Execute(lFicha, {{"ID", 60}, {"EVENTO", 2}, {"NUMERO", 2}, {"DESCRICAO", QStringLiteral("Refrigerante")}});
}

// Inserts one offline ticket sale at point of sale 10, with type "Normal" and origin "Bilheteria".
// The EAN is built from the ID (pId 3 gives "EAN3"), so distinct IDs give distinct EANs.
void TDashboardFixture::AddVenda(int pId, int pEventoId, int pIngressoId, double pValor, const QString& pDtHr,
                                 int pCheckin, const QVariant& pQtdeLida)
{
  Execute(
      QStringLiteral(
          "INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
          "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN, VEN_QTDE_LIDA) "
          "VALUES (:ID, 10, :INGRESSO, :EVENTO, :EAN, :VALOR, :TIPO, :DTHR, :ORIGEM, 0, :CHECKIN, :LIDA)"),
      {{"ID", pId},
       {"INGRESSO", pIngressoId},
       {"EVENTO", pEventoId},
       {"EAN", QStringLiteral("EAN%1").arg(pId)},
       {"VALOR", pValor},
       {"TIPO", QStringLiteral("Normal")},
       {"DTHR", TextToDateTime(pDtHr)},
       {"ORIGEM", QStringLiteral("Bilheteria")},
       {"CHECKIN", pCheckin},
       {"LIDA", pQtdeLida}});
}

void TDashboardFixture::AddSampleVendas()
{
  // The three sales total 120.50 + 1234.50 + 10 = 1365.00, with read counts 2 + 0 + 1 = 3. The
  // second sale relies on the defaults: no check-in and a read count of 0.
  AddVenda(1, 1, 100, 120.50, QStringLiteral("10/05/2024 20:00:00"), 1, 2);
  AddVenda(2, 1, 101, 1234.50, QStringLiteral("10/05/2024 21:15:30"));
  AddVenda(3, 1, 100, 10, QStringLiteral("11/05/2024 09:03:07"), 0, 1);
}

// Splits each parsed value into the event's separate date and time columns. For example,
// "12/05/2024 04:00:00" becomes the date 12/05/2024 and the time 04:00:00.
void TDashboardFixture::SetEventoPeriodo(int pEventoId, const QString& pInicio, const QString& pFim)
{
  const QDateTime lInicio = TextToDateTime(pInicio);
  const QDateTime lFim = TextToDateTime(pFim);
  Execute(QStringLiteral("UPDATE EVENTO SET EVE_DT_INICIO = :DI, EVE_HR_INICIO = :HI, EVE_DT_FIM = :DF, "
                         "EVE_HR_FIM = :HF WHERE EVE_ID = :ID"),
          {{"DI", lInicio.date()},
           {"HI", lInicio.time()},
           {"DF", lFim.date()},
           {"HF", lFim.time()},
           {"ID", pEventoId}});
}

// Opens an offline cash session of pEquipamentoId for pEventoId. An empty pFechamento leaves the
// session without a closing time.
void TDashboardFixture::AddCaixa(int pId, int pEquipamentoId, int pEventoId, const QString& pAbertura,
                                 const QString& pFechamento)
{
  // For an empty closing, a null QVariant typed as QDateTime is bound instead of parsing the empty
  // text.
  Execute(
      QStringLiteral(
          "INSERT INTO EQUIPAMENTO_CAIXA (EQC_ID, EQC_EQP_ID, EQC_EVE_ID, EQC_DTHR_ABERTURA, "
          "EQC_DTHR_FECHAMENTO, EQC_ONLINE) VALUES (:ID, :EQUIPAMENTO, :EVENTO, :ABERTURA, :FECHAMENTO, 0)"),
      {{"ID", pId},
       {"EQUIPAMENTO", pEquipamentoId},
       {"EVENTO", pEventoId},
       {"ABERTURA", TextToDateTime(pAbertura)},
       {"FECHAMENTO", pFechamento.isEmpty() ? QVariant(QMetaType(QMetaType::QDateTime))
                                            : QVariant(TextToDateTime(pFechamento))}});
}

// Inserts one printed (IMPRESSA 1), offline chip sale tied to an equipment and a cash session. The
// EAN is "F" plus the ID (pId 2 gives "F2"). This helper checks none of the IDs against the
// catalogue, so callers can name rows that do not exist.
void TDashboardFixture::AddFichaVenda(int pId, int pFichaId, int pEquipamentoId, int pCaixaId, double pValor,
                                      const QString& pDtHr)
{
  Execute(
      QStringLiteral("INSERT INTO FICHA_VENDA (FVE_ID, FVE_FIC_ID, FVE_VALOR, FVE_DTHR, FVE_EAN, FVE_ONLINE, "
                     "FVE_IMPRESSA, FVE_EQP_ID, FVE_EQC_ID) "
                     "VALUES (:ID, :FICHA, :VALOR, :DTHR, :EAN, 0, 1, :EQUIPAMENTO, :CAIXA)"),
      {{"ID", pId},
       {"FICHA", pFichaId},
       {"VALOR", pValor},
       {"DTHR", TextToDateTime(pDtHr)},
       {"EAN", QStringLiteral("F%1").arg(pId)},
       {"EQUIPAMENTO", pEquipamentoId},
       {"CAIXA", pCaixaId}});
}

// Runs pProgram with pArgs and waits at most 120000 ms, i.e. two minutes. The exit code is
// returned only when the program finished; otherwise the result is -1, which also covers a program
// that failed to start.
int TDashboardFixture::RunProgram(const QString& pProgram, const QStringList& pArgs, QString* pErrors)
{
  // Both of this process's connections are released before the child starts, so no connection of
  // the test is open on the database while the child runs.
  FreeServerConnection();
  FDatabase.CloseSideConnection();
  QProcess lProcess;
  QProcessEnvironment lEnvironment = QProcessEnvironment::systemEnvironment();
  // VADUSERVER_HOME is set to the temporary database's folder; the rest of the environment is
  // inherited from the test.
  lEnvironment.insert(QStringLiteral("VADUSERVER_HOME"), FDatabase.Folder().Path());
  // Forcing C.UTF-8 gives the child the same locale on every machine, whatever the caller's own
  // settings.
  lEnvironment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  lEnvironment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  lProcess.setProcessEnvironment(lEnvironment);
  lProcess.start(pProgram, pArgs);
  const bool lFinished = lProcess.waitForFinished(120000);
  // Standard error is collected even after a timeout, so a hung run still reports what it printed.
  if (pErrors)
    *pErrors = QString::fromUtf8(lProcess.readAllStandardError());
  return lFinished ? lProcess.exitCode() : -1;
}
