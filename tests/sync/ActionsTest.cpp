// The synchronisation actions without their windows: the connectivity checks
// before and inside the guarded steps, the order of the steps, the first
// failure ending an upload, and the log and user texts of a failure.
#include "SyncFixture.h"

#include "common/MessageContext.h"
#include "config/WebConfig.h"
#include "logging/Interception.h"
#include "logging/Logger.h"
#include "support/CaseName.h"
#include "support/RawHttpPeer.h"
#include "support/RecordingAppender.h"
#include "sync/SynchronizeActions.h"
#include "web/WebRetry.h"

#include <QFile>

#include <chrono>

// Runs the synchronisation actions against a shell whose connectivity checks answer from scripted
// lists. Its busy runner records its text and runs the step at once. User messages are captured by
// a recording appender, and the log file is read back from the program folder.
class TActionsTest : public TSyncTest
{
protected:
  // The base fixture comes first, then the logger, the aspect and the appender. TearDown releases
  // the aspect and the logger before the base fixture is torn down.
  void SetUp() override
  {
    TSyncTest::SetUp();
    ConfigureLogger();
    TLoggingAspect::Register();
    FAppender = TRecordingAppender::Install();
    // Each check takes the next scripted answer, so a test scripts answers only up to the failure
    // it wants.
    FShell.IsConnectedInternet = [this] { return Check(FInternetAnswers); };
    FShell.WebServerOnline = [this] { return Check(FWebAnswers); };
    // The step runs synchronously inside ExecuteSynchronizeAction. A non-empty FBusyTexts
    // therefore shows that the action got past its checks into its steps.
    FShell.Run = [this](const std::function<void()>& pProc, const QString& pText) {
      FBusyTexts.append(pText);
      pProc();
    };
  }

  void TearDown() override
  {
    TLoggingAspect::Unregister();
    ReleaseLogger();
    TSyncTest::TearDown();
  }

  // An empty list answers true, so unscripted checks pass. For example, {true, false} answers
  // true, then false, then true on every later call.
  static bool Check(QList<bool>& pAnswers) { return pAnswers.isEmpty() ? true : pAnswers.takeFirst(); }

  // The file is read again on each call, so the result holds everything logged so far.
  QString Log() { return QString::fromUtf8(Folder().ReadFile(QStringLiteral("Logs/Logs.txt"))); }

  TSynchronizeShell FShell;
  // Scripted answers for IsConnectedInternet and WebServerOnline, consumed front first by Check.
  QList<bool> FInternetAnswers;
  QList<bool> FWebAnswers;
  // The text passed to each Run call, in call order.
  QStringList FBusyTexts;
  std::shared_ptr<TRecordingAppender> FAppender;
};

// Only the caixa step is given a failing answer. The sale step before it still succeeds, as
// VEN_ONLINE = 1 shows. The steps after caixa send nothing, so their rows stay offline and no
// request for them reaches the simulator.
TEST_F(TActionsTest, UploadStopsAtTheFirstFailingStep)
{
  SeedCatalogue();
  Exec("INSERT INTO VENDA VALUES (1, 1, 100, 10, 'V1', 10, 'Meia', '2024-02-01 10:00:00', 'PDV', 0, 0, NULL, "
       "0)");
  Exec("INSERT INTO CAIXA VALUES (1, 1, 10, '2024-01-05 09:03:07', 1, 100, 'Sangria', 0)");
  Exec("INSERT INTO FICHA_VENDA VALUES (1, 1000, 8.5, '2024-01-05 09:03:07', 'F1', 0, 1, 7, 1)");
  Exec("INSERT INTO EQUIPAMENTO_CAIXA VALUES (1, 7, 10, '2024-01-05 08:00:00', NULL, 0)");
  Exec("INSERT INTO INGRESSO_REIMPRESSAO VALUES (1, 100, 1, 0, '2024-01-05 09:03:07')");
  // SetResponse gives the status and body that the failure message later quotes after "Erro:".
  Web().SetResponse(QStringLiteral("/rest/caixa/add"), 500, "caixa recusado");

  EXPECT_EQ(ExecuteSynchronizeAction(UploadAction(10), FShell), TSynchronizeResult::srFailed);

  EXPECT_EQ(Scalar("SELECT VEN_ONLINE FROM VENDA"), 1) << "the sales uploaded before stay online";
  EXPECT_EQ(Scalar("SELECT CAX_ONLINE FROM CAIXA"), 0);
  EXPECT_EQ(Scalar("SELECT FVE_ONLINE FROM FICHA_VENDA"), 0);
  EXPECT_EQ(Scalar("SELECT EQC_ONLINE FROM EQUIPAMENTO_CAIXA"), 0);
  EXPECT_EQ(Scalar("SELECT IRE_ONLINE FROM INGRESSO_REIMPRESSAO"), 0);
  QStringList lPaths;
  for (const TWebSimRequest& lRequest : Web().Requests())
    lPaths.append(lRequest.Path);
  // The paths prove the step order and that the upload ends at the first failure.
  EXPECT_EQ(lPaths, (QStringList{"/rest/venda/add", "/rest/caixa/add"}));
  EXPECT_EQ(
      FAppender->Texts(),
      QStringList{"Não foi possível fazer o upload: Erro interno do servidor web! Erro: caixa recusado"});
  // QList::value gives a default entry when none was recorded, so this check fails instead of
  // reading past the end.
  EXPECT_EQ(FAppender->Entries().value(0).Severity, TSeverity::svError);
  EXPECT_TRUE(Log().contains(
      "TServerSynchronizeView.BtnUploadClick: Erro interno do servidor web! Erro: caixa recusado"));
  // A single busy text for the whole upload shows that all steps run inside one Run call.
  EXPECT_EQ(FBusyTexts, QStringList{"Fazendo upload..."});
}

// libcurl's English text goes to the log as it came; the operator reads its
// cause and what to do in Portuguese.
TEST_F(TActionsTest, ATransportFailureIsToldInPortugueseAndLoggedAsItCame)
{
  SeedCatalogue();
  Exec("INSERT INTO VENDA VALUES (1, 1, 100, 10, 'V1', 10, 'Meia', '2024-02-01 10:00:00', 'PDV', 0, 0, NULL, "
       "0)");
  // Closes without a word, each attempt: the request is tried again, then given up.
  TRawHttpPeer lPeer({QByteArray(), QByteArray(), QByteArray(), QByteArray()});
  // Each retry pause is shortened to one millisecond so the retries against the silent peer don't
  // slow the test.
  const TWebRetryScope lShortPauses(
      {{std::chrono::milliseconds(1), std::chrono::milliseconds(1), std::chrono::milliseconds(1)}, {}});
  // The settings point at the raw peer instead of the simulator. FreeInstance drops the cached
  // configuration so the action reads this file.
  Folder().WriteFile(
      QStringLiteral("VaduWeb.properties"),
      QStringLiteral("Web.Host=http://127.0.0.1\r\nWeb.Port=%1\r\n").arg(lPeer.Port()).toUtf8());
  TWebConfig::FreeInstance();

  EXPECT_EQ(ExecuteSynchronizeAction(UploadAction(10), FShell), TSynchronizeResult::srFailed);
  // Freed again so cached settings naming this peer's port do not outlive the peer, which closes
  // with lPeer.
  TWebConfig::FreeInstance();

  EXPECT_EQ(FAppender->Texts(),
            QStringList{"Não foi possível fazer o upload: O sistema web fechou a conexão sem responder. Ele "
                        "pode estar reiniciando ou sobrecarregado: tente novamente em alguns minutos."});
  // The log keeps libcurl's English text, while the user text above explains the cause in
  // Portuguese.
  EXPECT_TRUE(Log().contains("TServerSynchronizeView.BtnUploadClick: Empty reply from server"))
      << Log().toStdString();
  EXPECT_EQ(Scalar("SELECT VEN_ONLINE FROM VENDA"), 0);
}

TEST_F(TActionsTest, DownloadWithoutSalesOnTheWebSystemSucceeds)
{
  SeedCatalogue();
  SeedServidor();
  // Only the server record has a fixture. The sales request is still made once, and its failure
  // neither fails the download nor shows a message.
  Web().SetJson(QStringLiteral("/rest/servidor/SERVERKEY0001"),
                Json("{'id':3,'descricao':'Servidor','apikey':'SERVERKEY0001','equipamentos':[]}"));

  EXPECT_EQ(ExecuteSynchronizeAction(DownloadAction(10), FShell), TSynchronizeResult::srDone);
  EXPECT_EQ(RequestsTo(QStringLiteral("/rest/venda/evento/10")).size(), 1);
  EXPECT_TRUE(FAppender->Texts().isEmpty());
  EXPECT_EQ(FBusyTexts, QStringList{"Fazendo download..."});
}

TEST_F(TActionsTest, InitialSynchronisationSkipsTheEventsWhenThePointsOfSaleFail)
{
  SeedServidor();
  // A 404 for the points of sale ends the initial synchronisation before the events are asked for.
  Web().SetResponse(QStringLiteral("/rest/ponto-venda/all"), 404);

  EXPECT_EQ(ExecuteSynchronizeAction(InitialSynchronizeAction(), FShell), TSynchronizeResult::srFailed);
  EXPECT_TRUE(RequestsTo(QStringLiteral("/rest/eventos/servidor/SERVERKEY0001")).isEmpty());
  EXPECT_EQ(FAppender->Texts(),
            QStringList{"Não foi possível sincronizar os dados: Nenhum ponto de venda foi "
                        "localizado para sincronizar!"});
  EXPECT_TRUE(Log().contains("TServerPrincipalView.ActSincronizarDadosExecute: Nenhum ponto de venda foi "
                             "localizado para sincronizar!"));
}

// Internet and Web are the scripted check answers in call order. Message is the only user text
// expected.
struct TConnectivityCase
{
  const char* Name;
  QList<bool> Internet;
  QList<bool> Web;
  TSynchronizeResult Result;
  const char* Message;
};

// GoogleTest uses this to print the parameter by its name in failure output.
void PrintTo(const TConnectivityCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class TConnectivityTest : public TActionsTest, public testing::WithParamInterface<TConnectivityCase>
{
};

// In every case the action stops before the shell's Run is called and before any request leaves.
TEST_P(TConnectivityTest, ChecksComeFirstAndAgainInsideTheGuardedSteps)
{
  FInternetAnswers = GetParam().Internet;
  FWebAnswers = GetParam().Web;

  EXPECT_EQ(ExecuteSynchronizeAction(UploadAction(10), FShell), GetParam().Result);
  EXPECT_EQ(FAppender->Texts(), QStringList{QString::fromUtf8(GetParam().Message)});
  EXPECT_TRUE(FBusyTexts.isEmpty());
  EXPECT_TRUE(Web().Requests().isEmpty());
}

// The checks run in pairs, internet before web, and a second pair runs before the steps. For
// example, with Internet {true, false} and Web {true}, the first pair passes and the second
// internet check fails, giving srFailed with the upload message. With Internet {true, true} and
// Web {true, false}, the second web check fails instead.
INSTANTIATE_TEST_SUITE_P(
    Checks, TConnectivityTest,
    testing::Values(TConnectivityCase{"NoInternet",
                                      {false},
                                      {},
                                      TSynchronizeResult::srOffline,
                                      "ATENÇÃO! Não existe comunicação com a Internet! Tente mais tarde!"},
                    TConnectivityCase{"WebSystemDown",
                                      {true},
                                      {false},
                                      TSynchronizeResult::srOffline,
                                      "ATENÇÃO! O servidor Web está fora do ar! Tente mais tarde!"},
                    TConnectivityCase{
                        "InternetLostBeforeTheSteps",
                        {true, false},
                        {true},
                        TSynchronizeResult::srFailed,
                        "Não foi possível fazer o upload: Sem conexão de internet ou servidor web offline!"},
                    TConnectivityCase{
                        "WebSystemLostBeforeTheSteps",
                        {true, true},
                        {true, false},
                        TSynchronizeResult::srFailed,
                        "Não foi possível fazer o upload: Sem conexão de internet ou servidor web offline!"}),
    TCaseName());

// Settings that cannot name a web system are reported as what they are, not
// as a web system that is down (which is what its check would answer).
struct TSettingsCase
{
  const char* Name;
  // An empty value makes the test leave the file absent.
  QByteArray Properties; // empty: no VaduWeb.properties at all
  // Its %1 is replaced with the full path of VaduWeb.properties before comparing.
  const char* Message;   // after the file's path
};

void PrintTo(const TSettingsCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class TWebSettingsTest : public TActionsTest, public testing::WithParamInterface<TSettingsCase>
{
};

TEST_P(TWebSettingsTest, ABadSettingIsNamed)
{
  // The file is removed first so the MissingFile case starts without one whatever the program
  // folder held.
  const QString lFile = Folder().FilePath(QStringLiteral("VaduWeb.properties"));
  QFile::remove(lFile);
  if (!GetParam().Properties.isEmpty())
    Folder().WriteFile(QStringLiteral("VaduWeb.properties"), GetParam().Properties);
  // Drops the cached configuration so the action reads the file just written, or finds it missing.
  TWebConfig::FreeInstance();
  // The web check answers false, which alone would give the web-system-down text. The expected
  // entry must instead name the bad setting, with srOffline still the result.
  FWebAnswers = {false};

  EXPECT_EQ(ExecuteSynchronizeAction(UploadAction(10), FShell), TSynchronizeResult::srOffline);
  ASSERT_EQ(FAppender->Entries().size(), 1);
  EXPECT_EQ(FAppender->Entries().first().Text, QString::fromUtf8(GetParam().Message).arg(lFile));
  EXPECT_EQ(FAppender->Entries().first().Severity, TSeverity::svError);
  // Freed again so the bad settings are not cached past this test.
  TWebConfig::FreeInstance();
}

// Web.Port must be a number from 1 to 65535, so "oitenta" and 70000 are both rejected with the
// same text.
INSTANTIATE_TEST_SUITE_P(
    Settings, TWebSettingsTest,
    testing::Values(TSettingsCase{"MissingFile", {}, "O arquivo %1 não foi encontrado!"},
                    TSettingsCase{"PortNotANumber", "Web.Host=http://127.0.0.1\r\nWeb.Port=oitenta\r\n",
                                  "Web.Port em %1 não é uma porta (1 a 65535): \"oitenta\"!"},
                    TSettingsCase{"PortOutOfRange", "Web.Host=http://127.0.0.1\r\nWeb.Port=70000\r\n",
                                  "Web.Port em %1 não é uma porta (1 a 65535): \"70000\"!"},
                    TSettingsCase{"HostWithBlanks", "Web.Host=vadu exemplo.com\r\nWeb.Port=80\r\n",
                                  "Web.Host em %1 contém espaços: \"vadu exemplo.com\"!"},
                    TSettingsCase{"SchemeNotHttp", "Web.Host=ftp://vadu.example\r\nWeb.Port=21\r\n",
                                  "Web.Host em %1 usa o esquema \"ftp\"; use http ou https!"}),
    TCaseName());

// The aspect's lines around the marked operations: the server key masked, the
// parameterless server download writing the lines of the keyed one.
TEST_F(TActionsTest, MarkedOperationsWriteTheirEntryExitAndExceptionLines)
{
  SeedCatalogue();
  SeedServidor();
  Web().SetJson(QStringLiteral("/rest/servidor/SERVERKEY0001"),
                Json("{'id':3,'descricao':'Servidor','apikey':'SERVERKEY0001','equipamentos':[]}"));
  // The ficha endpoint refuses with 500. The upload for event 57 still ends srDone while the one
  // for event 10 fails, so only event 10's upload sends the chip sale row.
  Web().SetResponse(QStringLiteral("/rest/ficha-venda/add"), 500, "recusado");
  Exec("INSERT INTO FICHA_VENDA VALUES (1, 1000, 8.5, '2024-01-05 09:03:07', 'F1', 0, 1, 7, 1)");

  EXPECT_EQ(ExecuteSynchronizeAction(DownloadAction(10), FShell), TSynchronizeResult::srDone);
  EXPECT_EQ(ExecuteSynchronizeAction(UploadAction(57), FShell), TSynchronizeResult::srDone);
  EXPECT_EQ(ExecuteSynchronizeAction(UploadAction(10), FShell), TSynchronizeResult::srFailed);

  const QString lLog = Log();
  // The parameterless Download writes the lines of the keyed one, with the key parameter masked.
  EXPECT_TRUE(lLog.contains("Log | Message: Entrou > Classe: TServerServidorBC > Método: Download > Params: "
                            "[pApiKey(string):SERV****]"))
      << lLog.toStdString();
  EXPECT_FALSE(lLog.contains(QString::fromLatin1(CServerKey))) << "the server key is never written whole";
  // The sales download writes an exception line although the download action as a whole ends
  // srDone.
  EXPECT_TRUE(
      lLog.contains(" Exceção > Classe: TServerVendaBC > Método: Download > Params: [pEventoId(Int64):10]"
                    " > Result: (empty) > Exception: Nenhuma informação foi localizada!"));
  EXPECT_TRUE(
      lLog.contains(" Entrou > Classe: TServerFichaBC > Método: Upload > Params: [pEventoId(Int64):57]"));
  EXPECT_TRUE(lLog.contains(" Saiu > Classe: TServerFichaBC > Método: Upload > Params: [pEventoId(Int64):57]"
                            " > Result: (empty)"));
  EXPECT_TRUE(
      lLog.contains(" Exceção > Classe: TServerFichaBC > Método: Upload > Params: [pEventoId(Int64):10] > "
                    "Result: (empty) > Exception: Erro interno do servidor web! Erro: recusado"));
  // A method that throws writes its exception line in place of an exit line.
  EXPECT_FALSE(
      lLog.contains(" Saiu > Classe: TServerFichaBC > Método: Upload > Params: [pEventoId(Int64):10]"));
  // Each other upload step for event 57 writes its exit line with an empty result.
  for (const char* lClass :
       {"TServerVendaBC", "TServerCaixaBC", "TServerEquipamentoBC", "TServerReimpressaoBC"})
    EXPECT_TRUE(
        lLog.contains(QStringLiteral(" Saiu > Classe: %1 > Método: Upload > Params: [pEventoId(Int64):57]")
                          .arg(QString::fromLatin1(lClass))))
        << lClass;
}
