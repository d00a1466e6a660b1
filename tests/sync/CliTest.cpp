// vaduserver-cli's synchronisation commands, run as the real program against
// the test's program folder: exit codes, standard output and error, and the
// rows they leave.
#include "SyncFixture.h"

#include "db/ServerDatabase.h"
#include "support/CaseName.h"
#include "sync/ServerServidorBC.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace
{
// Holds what Run collects from one finished process, so a test can check the exit code, the
// printed text and the error text of the same run together.
struct TCliRun
{
  int ExitCode = -1;
  QString Out;
  QString Err;
};
} // namespace

// Tests built on TSyncTest whose steps run the command-line program as a separate process instead
// of calling the components, so argument parsing, messages and exit codes are checked along with
// the rows left behind.
class TSyncCliTest : public TSyncTest
{
protected:
  // The program opens the database itself: this process lets it go first.
  TCliRun Run(const QStringList& pArgs, const QByteArray& pInput = {})
  {
    // Both releases happen on every call, so a test can alternate seeding through the fixture with
    // running the program as often as it needs, as RegisterSynchroniseListAndUpload does with five
    // runs in a row.
    FreeServerServidorBC();
    FreeServerConnection();
    QProcess lProcess;
    // The program path comes from VADU_CLI_PATH at build time; Folder() starts it with the test's
    // program folder, so it reads the properties files that the fixture and the tests write there.
    Folder().Start(lProcess, QStringLiteral(VADU_CLI_PATH), pArgs);
    // The input is written and the write channel closed before waiting, so a program reading
    // standard input sees end of file. With the empty default it reads nothing, which is how the
    // second register in RegisterReadsTheKeyFromStandardInput gets no key.
    lProcess.write(pInput);
    lProcess.closeWriteChannel();
    // Two minutes at most. A timeout only fails this expectation: the exit code and output read
    // next are whatever the process had produced by then.
    EXPECT_TRUE(lProcess.waitForFinished(120000));
    return {lProcess.exitCode(), QString::fromUtf8(lProcess.readAllStandardOutput()),
            QString::fromUtf8(lProcess.readAllStandardError())};
  }

  // Answers the three requests that a registration and a catalogue synchronisation with key
  // SERVERKEY0001 make: the server with id 3 and no equipment, one point of sale, and three
  // events.
  void SetCatalogue()
  {
    Web().SetJson(QStringLiteral("/rest/servidor/SERVERKEY0001"),
                  Json("{'id':3,'descricao':'Servidor','apikey':'SERVERKEY0001','equipamentos':[]}"));
    Web().SetJson(QStringLiteral("/rest/ponto-venda/all"),
                  Json("[{'id':1,'descricao':'Bilheteria','situacao':'Ativo','bilheteria':true}]"));
    // Event 10 has category, organiser, city and state; event 20 has only a name and situation;
    // event 30 is Finalizado, and the events listing in RegisterSynchroniseListAndUpload shows
    // only 20 and 10, so a finished event is not printed.
    Web().SetJson(
        QStringLiteral("/rest/eventos/servidor/SERVERKEY0001"),
        Json("[{'id':10,'categoria':{'id':5,'descricao':'Shows'},'organizador':{'id':6,'nome':'Org'},"
             "'nome':'Festival','cidade':'Brasilia','uf':'DF','situacao':'Aberto','ingressos':[]},"
             "{'id':20,'nome':'Feira','situacao':'Aberto'},{'id':30,'nome':'Antigo',"
             "'situacao':'Finalizado'}]"));
  }
};

// The key given as "-" comes from standard input, so the process list never
// shows it.
TEST_F(TSyncCliTest, RegisterReadsTheKeyFromStandardInput)
{
  SetCatalogue();
  // The argument "-" with the key and a newline on standard input; the stored row holds the key
  // without the newline.
  TCliRun lRun = Run({"server", "register", "-"}, "SERVERKEY0001\n");
  EXPECT_EQ(lRun.ExitCode, 0) << lRun.Err.toStdString();
  EXPECT_EQ(Rows("SELECT SER_ID, SER_APIKEY FROM SERVIDOR"), Expect({{3, "SERVERKEY0001"}}));

  // Run again with no input at all: the program must refuse with exit code 1 rather than register
  // an empty key.
  lRun = Run({"server", "register", "-"});
  EXPECT_EQ(lRun.ExitCode, 1);
  EXPECT_TRUE(lRun.Err.contains(QStringLiteral("Nenhuma chave foi lida da entrada padrão!")))
      << lRun.Err.toStdString();
}

TEST_F(TSyncCliTest, RegisterSynchroniseListAndUpload)
{
  SetCatalogue();
  // The key given directly on the command line registers the same row as the "-" form.
  TCliRun lRun = Run({"server", "register", "SERVERKEY0001"});
  EXPECT_EQ(lRun.ExitCode, 0) << lRun.Err.toStdString();
  EXPECT_EQ(Rows("SELECT SER_ID, SER_APIKEY FROM SERVIDOR"), Expect({{3, "SERVERKEY0001"}}));

  lRun = Run({"sync", "catalogue"});
  EXPECT_EQ(lRun.ExitCode, 0) << lRun.Err.toStdString();

  lRun = Run({"events"});
  EXPECT_EQ(lRun.ExitCode, 0) << lRun.Err.toStdString();
  // One line per event, fields separated by tabs: id, name, situation, category, organiser, city,
  // state. Event 20 has none of the last four, so its line ends in four empty fields, six tabs in
  // all. The expected text puts 20 before 10.
  EXPECT_EQ(lRun.Out,
            QStringLiteral("20\tFeira\tAberto\t\t\t\t\n10\tFestival\tAberto\tShows\tOrg\tBrasilia\tDF\n"));

  // A sale of event 10 for ticket kind 100 that the upload must send; the check after the upload
  // expects its VEN_ONLINE to be 1.
  Exec("INSERT INTO VENDA VALUES (1, 1, 100, 10, 'V1', 10, 'Meia', '2024-02-01 10:00:00', 'PDV', 0, 0, NULL, "
       "0)");
  // The ticket kind the sale refers to, inserted with an explicit column list.
  Exec(
      "INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, ING_VLR_MEIA, ING_VLR_OUTRO, "
      "ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO) VALUES (100, 10, 'Pista', 1, 1, 1, 'A', 1, 1, "
      "0)");
  lRun = Run({"sync", "upload", "10"});
  EXPECT_EQ(lRun.ExitCode, 0) << lRun.Err.toStdString();
  EXPECT_EQ(lRun.Out, QStringLiteral("Upload efetuado com sucesso!\n"));
  EXPECT_EQ(Scalar("SELECT VEN_ONLINE FROM VENDA"), 1);

  // No sales are configured for event 10 on the web simulator, and the download still exits 0 with
  // the success line.
  lRun = Run({"sync", "download", "10"});
  EXPECT_EQ(lRun.ExitCode, 0) << lRun.Err.toStdString();
  EXPECT_EQ(lRun.Out, QStringLiteral("Download efetuado com sucesso!\n"))
      << "no sale on the web system is no error";
}

TEST_F(TSyncCliTest, FailuresPrintTheWindowsSentenceAndAreLogged)
{
  // A pending cash movement of event 10 with CAX_ONLINE 0, and the web simulator answering 500
  // with body "recusado" to its upload, so the upload fails at that request.
  SeedCatalogue();
  SeedServidor();
  Exec("INSERT INTO CAIXA VALUES (1, 1, 10, '2024-01-05 09:03:07', 1, 100, 'Sangria', 0)");
  Web().SetResponse(QStringLiteral("/rest/caixa/add"), 500, "recusado");

  const TCliRun lRun = Run({"sync", "upload", "10"});
  EXPECT_EQ(lRun.ExitCode, 1);
  // A failure prints nothing on standard output; the whole message goes to standard error with the
  // web error body appended after "Erro: ".
  EXPECT_TRUE(lRun.Out.isEmpty());
  EXPECT_TRUE(
      lRun.Err.contains("Não foi possível fazer o upload: Erro interno do servidor web! Erro: recusado"))
      << lRun.Err.toStdString();
  // The log line carries the method name TServerSynchronizeView.BtnUploadClick, so a failure from
  // the command line is logged under the same name as from the windowed program.
  EXPECT_TRUE(
      QString::fromUtf8(Folder().ReadFile(QStringLiteral("Logs/Logs.txt")))
          .contains("TServerSynchronizeView.BtnUploadClick: Erro interno do servidor web! Erro: recusado"));
  // The refused cash movement stays offline, so the next upload sends it again.
  EXPECT_EQ(Scalar("SELECT CAX_ONLINE FROM CAIXA"), 0);
}

// One refused command line: the arguments, the exit code expected and a fragment the error text
// must contain. Name is what PrintTo prints for the case.
struct TRefusedCase
{
  const char* Name;
  QStringList Args;
  int ExitCode;
  const char* Err;
};

// googletest finds this overload by argument lookup and uses it wherever it prints the parameter,
// so failures show the case name instead of raw bytes.
void PrintTo(const TRefusedCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class TSyncCliRefusalTest : public TSyncCliTest, public testing::WithParamInterface<TRefusedCase>
{
};

// Event 20 is set to Finalizado so that uploading it counts as a closed event, and event 99 is
// never seeded. An empty request list proves that each refusal happens before the program contacts
// the web system.
TEST_P(TSyncCliRefusalTest, RefusesWithoutTouchingTheWebSystem)
{
  SeedCatalogue();
  Exec("UPDATE EVENTO SET EVE_SITUACAO = 'Finalizado' WHERE EVE_ID = 20");
  const TCliRun lRun = Run(GetParam().Args);
  EXPECT_EQ(lRun.ExitCode, GetParam().ExitCode);
  EXPECT_TRUE(lRun.Err.contains(QString::fromUtf8(GetParam().Err))) << lRun.Err.toStdString();
  EXPECT_TRUE(Web().Requests().isEmpty());
}

// Exit code 2 marks usage errors, a missing argument or an event id that is not a number; exit
// code 1 marks an event that is unknown or not open.
INSTANTIATE_TEST_SUITE_P(
    Commands, TSyncCliRefusalTest,
    testing::Values(
        TRefusedCase{
            "RegisterWithoutKey", {"server", "register"}, 2, "Uso: vaduserver-cli server register APIKEY"},
        TRefusedCase{"UploadWithoutEvent", {"sync", "upload"}, 2, "Uso: vaduserver-cli sync upload EVENT_ID"},
        TRefusedCase{"DownloadOfAWord", {"sync", "download", "dez"}, 2, "Uso: vaduserver-cli sync download"},
        TRefusedCase{"DownloadOfAnUnknownEvent",
                     {"sync", "download", "99"},
                     1,
                     "ATENÇÃO! Você deve selecionar um evento ***Aberto***!"},
        TRefusedCase{"UploadOfAClosedEvent",
                     {"sync", "upload", "20"},
                     1,
                     "ATENÇÃO! Você deve selecionar um evento ***Aberto***!"}),
    TCaseName());

// The properties file is rewritten whole with only the database path, its password and an internet
// check on port 1 of the local machine, so the check fails and the program must stop with exit
// code 1 before any web request.
TEST_F(TSyncCliTest, NoInternetStopsBeforeTheWebSystem)
{
  SeedCatalogue();
  Folder().WriteFile(
      QStringLiteral("VaduServer.properties"),
      "Server.Database=" + DatabasePath().toUtf8() +
          "\r\nServer.DatabasePassword=plovudrin\r\nServer.InternetCheckUrl=http://127.0.0.1:1/\r\n");
  const TCliRun lRun = Run({"sync", "upload", "10"});
  EXPECT_EQ(lRun.ExitCode, 1);
  EXPECT_TRUE(lRun.Err.contains("ATENÇÃO! Não existe comunicação com a Internet! Tente mais tarde!"))
      << lRun.Err.toStdString();
  EXPECT_TRUE(Web().Requests().isEmpty());
}

// VaduWeb.properties points the web system at port 1 while the internet check keeps its own
// address, so the check passes and the following web call fails to connect.
TEST_F(TSyncCliTest, AnUnreachableWebSystemIsExplainedOnTheNextLineAndInTheLog)
{
  SeedCatalogue();
  // The internet check still reaches the stand-in; the web system's port is closed.
  Folder().WriteFile(QStringLiteral("VaduWeb.properties"), "Web.Host=127.0.0.1\r\nWeb.Port=1\r\n");
  const TCliRun lRun = Run({"sync", "upload", "10"});
  EXPECT_EQ(lRun.ExitCode, 1);
  // Splitting with SkipEmptyParts keeps blank lines from sitting between the warning and its
  // cause, which must be the very next entry.
  const QStringList lLines = lRun.Err.split(u'\n', Qt::SkipEmptyParts);
  qsizetype lWarning = -1;
  // The first line ending with the warning is taken; endsWith lets the line carry a prefix before
  // the warning text.
  for (qsizetype i = 0; i < lLines.size() && lWarning < 0; ++i)
    if (lLines.at(i).endsWith(QStringLiteral("ATENÇÃO! O servidor Web está fora do ar! Tente mais tarde!")))
      lWarning = i;
  ASSERT_GE(lWarning, 0) << lRun.Err.toStdString();
  ASSERT_GT(lLines.size(), lWarning + 1) << lRun.Err.toStdString();
  const QString lCause = lLines.at(lWarning + 1);
  EXPECT_TRUE(lCause.startsWith(QStringLiteral("Causa: "))) << lRun.Err.toStdString();
  // "Causa: " is 7 characters, so more than 10 means at least 4 characters of actual cause follow
  // it.
  EXPECT_GT(lCause.size(), 10);
  const QString lLog = QString::fromUtf8(Folder().ReadFile(QStringLiteral("Logs/Logs.txt")));
  // mid(7) drops the "Causa: " prefix, so the log must hold exactly the cause text that was
  // printed, after the TStatusResource.Online method name.
  EXPECT_TRUE(lLog.contains(QStringLiteral("TStatusResource.Online: ") + lCause.mid(7)))
      << lLog.toStdString();
}
