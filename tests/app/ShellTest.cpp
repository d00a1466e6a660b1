// The desktop program against real Firebird files and the stand-in web
// system: start-up, the main window, the database dialog, the link actions and
// the synchronisation window. Messages go to a recording appender that answers
// the questions from each test's script.

#include "app/AutoSynchronizer.h"
#include "app/DataSetModel.h"
#include "app/PendenciasModel.h"
#include "app/ServerDatabaseConfigView.h"
#include "app/ServerPainelView.h"
#include "app/ServerPrincipalView.h"
#include "app/ServerSynchronizeView.h"
#include "app/Startup.h"
#include "app/WebStatusMonitor.h"
#include "common/Clock.h"
#include "common/Conversions.h"
#include "common/ProgramLocale.h"
#include "common/StopSignals.h"
#include "config/PropertiesFile.h"
#include "db/FirebirdShutdown.h"
#include "db/schema/DatabaseCreator.h"
#include "db/ServerDatabase.h"
#include "logging/Logger.h"
#include "support/RecordingAppender.h"
#include "support/TempProgramFolder.h"
#include "support/web/WebSimulator.h"
#include "sync/ServerServidorBC.h"
#include "update/UpdateNotice.h"
#include "views/FileVersion.h"
#include "views/HelpView.h"
#include "views/InstanceActivation.h"
#include "views/Platform.h"
#include "views/Preloader.h"
#include "views/TerminationSignals.h"
#include "web/Connectivity.h"
#include "widgets/RecordNavigator.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <csignal>
#include <optional>
#include <stdexcept>

#include <unistd.h>

// Registers TWebStatus with Qt's meta-type system, which QTest needs to use it as a data column in
// WebStatusText_data.
Q_DECLARE_METATYPE(TWebStatus)

namespace
{
// The key of server 7: PrepareSynchronization stores it in SERVIDOR and serves it in the
// simulator's server and catalogue paths, so these must stay equal.
const QByteArray CServerKey = "0123456789abcdef0123456789abcdef";
// The open event 41 as the web system lists it, with its ticket kind 411.
const QByteArray CFestival =
    "{\"id\":41,\"nome\":\"Festival\",\"situacao\":\"Aberto\",\"ingressos\":[{\"id\":411,\"descricao\":"
    "\"Pista\",\"vlrNormal\":80,\"vlrMeia\":40,\"vlrOutro\":60,\"situacao\":\"Ativo\",\"bilheteria\":true,"
    "\"qtde\":100}],\"fichas\":[],\"camarotes\":[]}";

// One box the start-up code asked to show, recorded by the handler set in init in place of a real
// message box.
struct TStartupBox
{
  QString Text;
  TStartupBoxIcon Icon;
  QString Caption;
};

// Records every target it is given, in order; OpenDocument answers with Result, so a test can make
// the desktop refuse, while StartProgram always succeeds.
class TRecordingLauncher final : public IShellLauncher
{
public:
  bool OpenDocument(const QString& pTarget) override
  {
    Opened.append(pTarget);
    return Result;
  }
  bool StartProgram(const QString& pProgram, const QStringList&) override
  {
    Opened.append(pProgram);
    return true;
  }
  QStringList Opened;
  bool Result = true;
};

// A small MDI child to count windows with.
class TProbeView final : public TServerBaseMDIChildView
{
  Q_OBJECT

public:
  using TServerBaseMDIChildView::TServerBaseMDIChildView;
};

// Runs pAction on the next modal dialog of type T as soon as it is shown; the
// watch ends with pOwner (the test's fixture) if no dialog comes.
template <typename T> void OnNextDialog(QObject* pOwner, std::function<void(T&)> pAction)
{
  // Polls instead of waiting for a signal, since the dialog runs its own event loop inside the
  // call under test; the timer keeps firing in that nested loop.
  auto* lTimer = new QTimer(pOwner);
  lTimer->setInterval(20);
  QObject::connect(lTimer, &QTimer::timeout, [lTimer, pAction] {
    if (auto* lDialog = qobject_cast<T*>(QApplication::activeModalWidget()))
    {
      // Stopped before the action runs, so a dialog that stays up, or a second loop the action
      // opens, does not get the action again 20 ms later.
      lTimer->stop();
      lTimer->deleteLater();
      pAction(*lDialog);
    }
  });
  lTimer->start();
}

// Ends every line, the last one included, with CR LF.
QByteArray PropertiesLines(const QList<QByteArray>& pLines)
{
  QByteArray lText;
  for (const QByteArray& lLine : pLines)
    lText += lLine + "\r\n";
  return lText;
}

// What the program's main() installs before its windows: the database
// library's signal handlers with the program's own in front of them, and the
// windows' reaction to a stop request.
void InstallProgramSignalHandling()
{
  // The three calls are made in this order; the SIGTERM tests call this before they raise the
  // signal.
  KeepConnectionsOnSignals();
  InstallStopSignals();
  QuitOnTerminationSignals();
}
} // namespace

// Private slots run in declaration order, each between init and cleanup; a _data slot feeds the
// rows of the test with the same name.
class TShellTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void init();
  void cleanup();

  void SecondInstanceIsRefusedBeforeAnythingElse();
  void SecondStartBringsTheRunningWindowForward();
  void DefaultDatabasePath_data();
  void DefaultDatabasePath();
  void MissingPropertiesFileEndsWithExitCode1();
  void StoredDatabaseOpensWithoutTheDialog();
  void SuccessfulTestThenCancelStops();
  void DialogLeftWithoutTestStops();
  void ConcluirNeedsASuccessfulTestAndSavesTheEdit();
  void ConcluirSaysWhenOnlyTheAdministratorMaySave();
  void LockThatCannotBeTakenIsNotASecondInstance();
  void SigtermClosesTheStartupDialog();

  void Caption_data();
  void Caption();
  void ClockReadsPtBrOnAMachineInCUtf8();
  void ANewerVersionIsOfferedWithoutBlockingTheWindow();
  void ShowChildViewOpensOneWindowPerClass();
  void LinkActions_data();
  void LinkActions();
  void ActionFailureIsShownLoggedAndTheProgramGoesOn_data();
  void ActionFailureIsShownLoggedAndTheProgramGoesOn();
  void NoActionStartsWhileOneRuns();

  void SynchronizeWithoutOpenEventCallsNothing();
  void PendingColumnsShowOnABoxOfficeLaptop();
  void AnswerNoMakesNoCall();
  void DownloadSuccessNamesTheEventAndKeepsTheWindowOpen();
  void UploadNamesTheEventAndItsRowsAndKeepsTheWindowOpen();
  void UploadFailureKeepsTheWindowOpenAndLogs();
  void AnEventNoLongerOpenIsListedWhileItHasOfflineRowsAndOnlyUploaded();
  void InitialSynchronizationOpensTheWindow();
  void InitialSynchronizationWithTheWebSystemDownOpensTheWindowReadOnly();
  void SynchronizeAllNowRunsEveryOpenEventAfterOneQuestion();
  void SynchronizeAllNowListsWhatFailed();
  void WebStatusText_data();
  void WebStatusText();
  void StatusStripTurnsRedWhileTheWebSystemIsDown();
  void SlowUploadKeepsTheWindowAliveWithProgressAndCancel();
  void CancelledUploadLeavesTheUnsentKindsOfflineAndCountsShowThem();
  void CancelledDownloadStoresNothing();
  void HeldUploadEndsSoonAfterACancel_data();
  void HeldUploadEndsSoonAfterACancel();
  void IdleCancelarClosesTheSynchronisationWindow();
  void AutomaticSynchronizationUploadsARowInsertedMeanwhile();
  void InitialSynchronizationFailureOpensTheWindowAndSaysWhy();
  void UploadWithNothingPendingAsksAndSendsNothing();
  void ClosingWithPendingRows_data();
  void ClosingWithPendingRows();
  void ClosingDuringASynchronizationClosesWhenItEnds();
  void BoardShowsTheNightAndTheLastFailure();
  void StripKeepsTheLastPendingFigureWithTheReason();
  void EveryActionIsReachedByKeyboard();

private:
  // The database file sits in the test's own program folder, so each test gets a fresh path.
  QString DatabasePath() const { return FFolder->FilePath(QStringLiteral("VADUSERVER.FDB")); }
  void WriteServerProperties(const QList<QByteArray>& pExtra = {});
  void CreateDatabase(const QString& pPath);
  void Exec(const QString& pSql);
  // A main window with a database holding one open event, the web system up.
  // The web status strip checks every pWebStatusSeconds; off by default.
  void PrepareSynchronization(bool pWithOpenEvent, int pWebStatusSeconds = 0);
  // The main window's first show (update check, server step) has ended.
  void WaitForFormShow();
  // The web system's catalogue: one point of sale and the events pEventos.
  void PublishCatalogue(const QByteArray& pEventos);
  // Answers "Sim" to "Sincronizar Dados"; the synchronisation window it
  // opened, or nullptr. No message but the question may come.
  TServerSynchronizeView* SynchronizeFromTheMainWindow();
  // Answers "Sim", clicks pButton and presses the busy window's "Cancelar"
  // pDelayMs later; the last message must be the cancel warning and the
  // window must stay open.
  // With pAfterPath, the delay counts from the web system's receiving it.
  void ClickAndCancel(const QPointer<TServerSynchronizeView>& pView, QAbstractButton* pButton, int pDelayMs,
                      const QString& pExpected, const QString& pAfterPath = QString());
  QString LogText() const;

  std::unique_ptr<TTempProgramFolder> FFolder;
  std::unique_ptr<QTemporaryDir> FRuntime;
  std::unique_ptr<TWebSimulator> FWeb;
  std::shared_ptr<TRecordingAppender> FAppender;
  // Start-up boxes in the order they were asked for; cleared in init.
  QList<TStartupBox> FBoxes;
  std::unique_ptr<TServerPrincipalView> FPrincipal;
  // Owns a test's polling and delayed timers; reset first in cleanup so none of them fires against
  // objects already freed.
  std::unique_ptr<QObject> FWatchers;
};

void TShellTest::init()
{
  // Each test gets a fresh program folder and a fresh runtime folder, the latter exported as
  // XDG_RUNTIME_DIR so per-user runtime files of one test do not reach the next.
  FFolder = std::make_unique<TTempProgramFolder>();
  FRuntime = std::make_unique<QTemporaryDir>();
  qputenv("XDG_RUNTIME_DIR", FRuntime->path().toLocal8Bit());
  // Installed before anything can show a message, so every box is recorded and answered from the
  // test's script.
  FAppender = TRecordingAppender::Install();
  FWatchers = std::make_unique<QObject>();
  FBoxes.clear();
  // Start-up boxes go to FBoxes instead of the screen; cleanup removes this handler.
  SetStartupBoxHandler([this](const QString& pText, TStartupBoxIcon pIcon, const QString& pCaption) {
    FBoxes.append({pText, pIcon, pCaption});
  });
  // Configured after the program folder exists; LogText reads Logs/Logs.txt from that folder.
  ConfigureLogger();
}

void TShellTest::cleanup()
{
  // Timers first, then the main window, then what FreeServerServidorBC and FreeServerConnection
  // release, then the simulator and the logger; the folder goes last, after everything that may
  // still write into it.
  FWatchers.reset();
  FPrincipal.reset();
  FreeServerServidorBC();
  FreeServerConnection();
  FWeb.reset();
  ReleaseLogger();
  SetStartupBoxHandler({});
  SetShellLauncher({});
  // A SIGTERM test leaves a stop request behind; it is cleared so the next test starts without
  // one.
  ClearStopRequest();
  FFolder.reset();
  // A stop signal's exit makes every later event loop (a modal box's) return
  // at once; the application's loop, run once, ends that.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
}

void TShellTest::WriteServerProperties(const QList<QByteArray>& pExtra)
{
  // Every properties file starts with the database path and its user and password; the pExtra
  // lines follow them.
  QList<QByteArray> lLines{"Server.Database=" + DatabasePath().toUtf8(), "Server.DatabaseUser=SYSDBA",
                           "Server.DatabasePassword=plovudrin"};
  lLines += pExtra;
  FFolder->WriteFile(QStringLiteral("VaduServer.properties"), PropertiesLines(lLines));
}

void TShellTest::CreateDatabase(const QString& pPath)
{
  CreateBaseDatabase(pPath, QStringLiteral("SYSDBA"), QStringLiteral("plovudrin"));
}

void TShellTest::Exec(const QString& pSql)
{
  // Runs through the program's own connection. A failed QVERIFY2 here returns from Exec only, so a
  // caller carries on after a failing statement.
  QSqlQuery lQuery(ServerConnection().Database());
  QVERIFY2(lQuery.exec(pSql), qPrintable(lQuery.lastError().text()));
}

void TShellTest::ClickAndCancel(const QPointer<TServerSynchronizeView>& pView, QAbstractButton* pButton,
                                int pDelayMs, const QString& pExpected, const QString& pAfterPath)
{
  // Clicks the Cancelar of the busy window shared through Preloader.
  const auto lCancel = [] { QTest::mouseClick(Preloader::View()->BtnCancelar, Qt::LeftButton); };
  // Without pAfterPath the delay counts from now, that is from just before the click below starts
  // the work.
  if (pAfterPath.isEmpty())
    QTimer::singleShot(pDelayMs, FWatchers.get(), lCancel);
  else
  {
    auto* lWatch = new QTimer(FWatchers.get());
    // Polls the simulator's request list every 20 ms; once pAfterPath appears, it stops polling
    // and schedules the cancel pDelayMs later.
    connect(lWatch, &QTimer::timeout, [this, lWatch, lCancel, pDelayMs, pAfterPath] {
      for (const auto& lRequest : FWeb->Requests())
        if (lRequest.Path == pAfterPath)
        {
          lWatch->stop();
          QTimer::singleShot(pDelayMs, FWatchers.get(), lCancel);
          return;
        }
    });
    lWatch->start(20);
  }
  // The Yes answers the confirmation the click asks; the checks that follow run once the click has
  // returned with the work ended, cancelled or not.
  FAppender->AnswerNext(TResponse::reYes);
  QTest::mouseClick(pButton, Qt::LeftButton);

  // Told in the window, not in a box; only the question was asked.
  QCOMPARE(FAppender->Entries().size(), 1);
  QVERIFY2(!pView.isNull(), "the window stays open");
  QCOMPARE(pView->LblResultado->text(), pExpected);
}

QString TShellTest::LogText() const
{
  // The whole log file as UTF-8; callers search it for the method names the program writes with
  // each error.
  return QString::fromUtf8(FFolder->ReadFile(QStringLiteral("Logs/Logs.txt")));
}

// ---- start-up ----

void TShellTest::SecondInstanceIsRefusedBeforeAnythingElse()
{
  // The file is read back at the end: a refused second start must not write anything into it.
  FFolder->WriteFile(QStringLiteral("VaduServer.properties"), "Server.StatusBar=x\r\n");
  // The test holds the lock, as a running copy would, so PrepareStartup finds it taken.
  auto lFirst = TSingleInstance::TryAcquire(QStringLiteral("VaduServer"));
  QVERIFY(lFirst);
  std::unique_ptr<TSingleInstance> lLock;
  QCOMPARE(PrepareStartup(lLock), TStartupOutcome::soAlreadyRunning);
  // On refusal the out-parameter stays empty: this start holds no lock.
  QVERIFY(!lLock);
  QCOMPARE(FBoxes.size(), 1);
  QCOMPARE(
      FBoxes[0].Text,
      QStringLiteral("ATENÇÃO! O sistema já se encontra em execução! Impossível abrir outra instância."));
  QCOMPARE(FBoxes[0].Caption, QStringLiteral("ATENÇÃO"));
  QCOMPARE(FBoxes[0].Icon, TStartupBoxIcon::Information);
  QCOMPARE(FFolder->ReadFile(QStringLiteral("VaduServer.properties")), QByteArray("Server.StatusBar=x\r\n"));
}

void TShellTest::SecondStartBringsTheRunningWindowForward()
{
  FFolder->WriteFile(QStringLiteral("VaduServer.properties"), "Server.StatusBar=x\r\n");
  auto lFirst = TSingleInstance::TryAcquire(QStringLiteral("VaduServer"));
  QVERIFY(lFirst);
  int lActivated = 0;
  // A listener in this process acts as the running copy's window; its callback counts the requests
  // to come forward.
  const TInstanceActivation lRunning(QStringLiteral("VaduServer"), [&lActivated] { ++lActivated; });
  QVERIFY(lRunning.IsListening());
  std::unique_ptr<TSingleInstance> lLock;
  QCOMPARE(PrepareStartup(lLock), TStartupOutcome::soAlreadyRunning);
  QVERIFY(!lLock);
  // When a running copy answers, the second start shows no box at all.
  QVERIFY(FBoxes.isEmpty());
  // QTRY: the request reaches the listener through the event loop, after PrepareStartup has
  // returned.
  QTRY_COMPARE(lActivated, 1);
  QCOMPARE(FFolder->ReadFile(QStringLiteral("VaduServer.properties")), QByteArray("Server.StatusBar=x\r\n"));
}

void TShellTest::DefaultDatabasePath_data()
{
  QTest::addColumn<QByteArray>("Content");
  QTest::addColumn<bool>("ExpectDefault");
  // A missing key and an empty value both get the default path in the program folder; any other
  // value is kept even when its file does not exist.
  QTest::newRow("key missing") << QByteArray("// comentário\r\nServer.AppName=Festival\r\n") << true;
  QTest::newRow("empty value") << QByteArray("Server.Database=\r\nServer.AppName=Festival\r\n") << true;
  QTest::newRow("other path kept, even a missing file")
      << QByteArray("Server.Database=/nao/existe/BANCO.FDB\r\nServer.AppName=Festival\r\n") << false;
}

void TShellTest::DefaultDatabasePath()
{
  QFETCH(QByteArray, Content);
  QFETCH(bool, ExpectDefault);
  FFolder->WriteFile(QStringLiteral("VaduServer.properties"), Content);
  // Edits the properties file in place, so the file is loaded again to see the result; the other
  // key, Server.AppName, must survive the edit.
  TServerDatabaseConfigView::SettingDefaultConfiguration();
  TPropertiesFile lFile;
  lFile.LoadFromFile(FFolder->FilePath(QStringLiteral("VaduServer.properties")));
  const QString lExpected = ExpectDefault ? FFolder->Path() + QStringLiteral("VADUSERVER.FDB")
                                          : QStringLiteral("/nao/existe/BANCO.FDB");
  QCOMPARE(lFile.GetPropertyItem(QStringLiteral("Server.Database")), lExpected);
  QCOMPARE(lFile.GetPropertyItem(QStringLiteral("Server.AppName")), QStringLiteral("Festival"));
}

void TShellTest::MissingPropertiesFileEndsWithExitCode1()
{
  // No properties file was written, so the run stops at once with exit code 1 and one error box
  // naming the missing file.
  QCOMPARE(RunVaduServer(*qApp), 1);
  QCOMPARE(FBoxes.size(), 1);
  QCOMPARE(FBoxes[0].Icon, TStartupBoxIcon::Error);
  QCOMPARE(FBoxes[0].Text, QStringLiteral("EPropertiesFileNotFound: File ") +
                               FFolder->FilePath(QStringLiteral("VaduServer.properties")) +
                               QStringLiteral(" not found!"));
}

void TShellTest::StoredDatabaseOpensWithoutTheDialog()
{
  CreateDatabase(DatabasePath());
  WriteServerProperties();
  bool lDialogShown = false;
  // Watches for the configuration dialog and rejects it if it appears; the flag shows it never
  // did.
  OnNextDialog<TServerDatabaseConfigView>(FWatchers.get(),
                                          [&lDialogShown](TServerDatabaseConfigView& pDialog) {
                                            lDialogShown = true;
                                            pDialog.done(QDialog::Rejected);
                                          });
  std::unique_ptr<TSingleInstance> lLock;
  // A stored path that opens lets start-up go on holding the lock, with no box.
  QCOMPARE(PrepareStartup(lLock), TStartupOutcome::soRun);
  QVERIFY(lLock);
  QVERIFY(!lDialogShown);
  QVERIFY(FBoxes.isEmpty());
}

void TShellTest::SuccessfulTestThenCancelStops()
{
  CreateDatabase(DatabasePath());
  // The stored path does not exist; the dialog is pointed at the real database, tested with
  // success and then cancelled, with Yes to the confirmation.
  const QByteArray lStored = "Server.Database=/nao/existe/BANCO.FDB\r\nServer.DatabasePassword=plovudrin\r\n";
  FFolder->WriteFile(QStringLiteral("VaduServer.properties"), lStored);
  // Yes answers the cancel confirmation, the only box expected.
  FAppender->AnswerNext(TResponse::reYes);
  QString lResultado;
  OnNextDialog<TServerDatabaseConfigView>(FWatchers.get(), [&](TServerDatabaseConfigView& pDialog) {
    pDialog.EdtDatabase->setText(DatabasePath());
    QTest::mouseClick(pDialog.BtnChecar, Qt::LeftButton);
    lResultado = pDialog.LblResultado->text();
    QTest::mouseClick(pDialog.BtnCancelar, Qt::LeftButton);
  });
  std::unique_ptr<TSingleInstance> lLock;
  // The stored path still does not open: the program must not go on with it.
  QCOMPARE(PrepareStartup(lLock), TStartupOutcome::soNoDatabase);
  QCOMPARE(FBoxes.size(), 1);
  // The test's outcome is in the dialog; the only box is the question.
  QCOMPARE(lResultado, QStringLiteral("Conexão com o banco de dados realizada com sucesso!"));
  QCOMPARE(FAppender->Texts(),
           QStringList{QStringLiteral("Tem certeza que deseja cancelar a configuração?")});
  QCOMPARE(FAppender->Entries().at(0).DefaultFocus, TResponse::reNo);
  // A successful test alone saves nothing: the file is byte for byte as written.
  QCOMPARE(FFolder->ReadFile(QStringLiteral("VaduServer.properties")), lStored);
}

void TShellTest::DialogLeftWithoutTestStops()
{
  FFolder->WriteFile(QStringLiteral("VaduServer.properties"), "Server.Database=/nao/existe/BANCO.FDB\r\n");
  // Answers for the two cancel confirmations in turn: No keeps the dialog, Yes leaves it.
  FAppender->AnswerNext(TResponse::reNo);
  FAppender->AnswerNext(TResponse::reYes);
  QString lMotivo;
  QString lEditado;
  QString lShown;
  OnNextDialog<TServerDatabaseConfigView>(FWatchers.get(), [&](TServerDatabaseConfigView& pDialog) {
    // The reason label is read only while visible, so a hidden label counts as no reason.
    lMotivo = pDialog.LblMotivo->isVisible() ? pDialog.LblMotivo->text() : QString();
    // The edit is expected to start with the stored path.
    lEditado = pDialog.EdtDatabase->text();
    // A path that does not exist, so Checar fails.
    pDialog.EdtDatabase->setText(QStringLiteral("/tmp/nao-existe.FDB"));
    QTest::mouseClick(pDialog.BtnChecar, Qt::LeftButton);
    lShown = pDialog.LblResultado->text();
    QTest::mouseClick(pDialog.BtnCancelar, Qt::LeftButton); // "No": stays open
    QVERIFY(pDialog.isVisible());
    QTest::mouseClick(pDialog.BtnCancelar, Qt::LeftButton);
  });
  std::unique_ptr<TSingleInstance> lLock;
  QCOMPARE(PrepareStartup(lLock), TStartupOutcome::soNoDatabase);
  // The dialog says why it appeared; a failed test says its cause in Portuguese
  // and the log keeps the database client's own text.
  QVERIFY2(lMotivo.startsWith(QStringLiteral("O banco de dados configurado em Server.Database não pôde ser "
                                             "aberto: /nao/existe/BANCO.FDB\n")),
           qPrintable(lMotivo));
  QCOMPARE(lEditado, QStringLiteral("/nao/existe/BANCO.FDB"));
  QVERIFY2(lShown.startsWith(QStringLiteral("Não foi possível fazer uma conexão com o banco de dados!\n")) &&
               lShown.contains(QStringLiteral("Confira")),
           qPrintable(lShown));
  // The log keeps the failed check under its method name; the database client's text follows the
  // colon.
  QVERIFY(LogText().contains(QStringLiteral("TServerDatabaseConfigView.BtnChecarClick: ")));
  QCOMPARE(FBoxes.size(), 1);
  QCOMPARE(FBoxes[0].Text,
           QStringLiteral("ATENÇÃO! Não foi possível se conectar com o banco de dados do servidor "
                          "local! Impossível abrir o sistema."));
  QCOMPARE(FBoxes[0].Icon, TStartupBoxIcon::Error);
}

void TShellTest::ConcluirNeedsASuccessfulTestAndSavesTheEdit()
{
  CreateDatabase(DatabasePath());
  FFolder->WriteFile(QStringLiteral("VaduServer.properties"),
                     "// banco\r\nServer.Database=/velho/BANCO.FDB\r\nServer.DatabasePassword=plovudrin\r\n");
  // The dialog is built directly, outside start-up, and driven by clicks.
  TServerDatabaseConfigView lDialog;
  lDialog.EdtDatabase->setText(DatabasePath());
  // Concluir before any Checar is refused inside the dialog and leaves the file as it was.
  QTest::mouseClick(lDialog.BtnConcluir, Qt::LeftButton);
  QCOMPARE(lDialog.LblResultado->text(),
           QStringLiteral("Você deve primeiro checar a conexão com o banco de dados!"));
  QVERIFY(FFolder->ReadFile(QStringLiteral("VaduServer.properties")).contains("/velho/BANCO.FDB"));

  QTest::mouseClick(lDialog.BtnChecar, Qt::LeftButton);
  QVERIFY(lDialog.Connected());
  // A path changed after the test, then failing its own test, is not saved;
  // nor is an emptied edit.
  lDialog.EdtDatabase->setText(QStringLiteral("/outro/BANCO.FDB"));
  // A Checar on a path that does not open undoes the earlier success: Concluir is refused below
  // both for that path and for an emptied edit.
  QTest::mouseClick(lDialog.BtnChecar, Qt::LeftButton);
  QVERIFY(lDialog.LblResultado->text().startsWith(
      QStringLiteral("Não foi possível fazer uma conexão com o banco de dados!")));
  for (const QString& lText : {QStringLiteral("/outro/BANCO.FDB"), QString()})
  {
    lDialog.EdtDatabase->setText(lText);
    QTest::mouseClick(lDialog.BtnConcluir, Qt::LeftButton);
    QCOMPARE(lDialog.LblResultado->text(),
             QStringLiteral("Você deve primeiro checar a conexão com o banco de dados!"));
    QVERIFY(!lDialog.Configured());
    QVERIFY(FFolder->ReadFile(QStringLiteral("VaduServer.properties")).contains("/velho/BANCO.FDB"));
  }
  // The path that opened is saved.
  lDialog.EdtDatabase->setText(DatabasePath());
  // No new Checar is made: Concluir accepts the path that opened earlier, and the dialog ends
  // accepted.
  QTest::mouseClick(lDialog.BtnConcluir, Qt::LeftButton);
  QCOMPARE(lDialog.LblResultado->text(), QStringLiteral("Configuração realizada com sucesso!"));
  QCOMPARE(lDialog.result(), int(QDialog::Accepted));
  QVERIFY(lDialog.Configured());
  QVERIFY2(FAppender->Entries().isEmpty(), "every outcome is inside the dialog: no box to click away");
  // Only the Server.Database value changes; the comment line, the other key, their order and the
  // CR LF endings stay as written.
  QCOMPARE(FFolder->ReadFile(QStringLiteral("VaduServer.properties")),
           QByteArray("// banco\r\nServer.Database=") + DatabasePath().toUtf8() +
               QByteArray("\r\nServer.DatabasePassword=plovudrin\r\n"));
}

void TShellTest::ConcluirSaysWhenOnlyTheAdministratorMaySave()
{
  // Switching the effective user needs root; elsewhere the test is skipped.
  if (::geteuid() != 0)
    QSKIP("saves as another user: needs root");
  CreateDatabase(DatabasePath());
  const QByteArray lSettings = "Server.Database=/velho/BANCO.FDB\r\nServer.DatabasePassword=plovudrin\r\n";
  FFolder->WriteFile(QStringLiteral("VaduServer.properties"), lSettings);
  TServerDatabaseConfigView lDialog;
  lDialog.EdtDatabase->setText(DatabasePath());
  QTest::mouseClick(lDialog.BtnChecar, Qt::LeftButton);
  QVERIFY(lDialog.Connected());
  // An operator of an installed copy, whose settings are root's.
  QCOMPARE(::seteuid(65534), 0);
  QTest::mouseClick(lDialog.BtnConcluir, Qt::LeftButton);
  QCOMPARE(::seteuid(0), 0);
  // The refusal is a message naming the key and value to write and the file to write them in; the
  // dialog stays unconfigured and the file unchanged.
  QCOMPARE(FAppender->Texts().last(),
           QStringLiteral("ATENÇÃO! Somente o administrador do sistema pode alterar o banco de dados deste "
                          "computador. Peça a ele que grave Server.Database=%1 em %2.")
               .arg(DatabasePath(), FFolder->FilePath(QStringLiteral("VaduServer.properties"))));
  QVERIFY(!lDialog.Configured());
  QCOMPARE(FFolder->ReadFile(QStringLiteral("VaduServer.properties")), lSettings);
}

void TShellTest::LockThatCannotBeTakenIsNotASecondInstance()
{
  WriteServerProperties();
  // Something that is no lock file sits where the lock belongs.
  QVERIFY(QDir().mkpath(TSingleInstance::LockFilePath(QStringLiteral("VaduServer"))));
  QCOMPARE(RunVaduServer(*qApp), 1);
  QCOMPARE(FBoxes.size(), 1);
  QVERIFY2(FBoxes[0].Text.startsWith(
               QStringLiteral("ESingleInstanceException: Não foi possível criar o arquivo de "
                              "bloqueio ") +
               TSingleInstance::LockFilePath(QStringLiteral("VaduServer"))),
           qPrintable(FBoxes[0].Text));
  QCOMPARE(FBoxes[0].Icon, TStartupBoxIcon::Error);
}

void TShellTest::SigtermClosesTheStartupDialog()
{
  FFolder->WriteFile(QStringLiteral("VaduServer.properties"), "Server.Database=/nao/existe/BANCO.FDB\r\n");
  // The program's handlers are installed before the dialog, whose watch raises SIGTERM in this
  // process once the dialog is up.
  InstallProgramSignalHandling();
  bool lDialogShown = false;
  OnNextDialog<TServerDatabaseConfigView>(FWatchers.get(), [&lDialogShown](TServerDatabaseConfigView&) {
    lDialogShown = true;
    kill(getpid(), SIGTERM); // the system shuts down
  });
  // Should the dialog stay, the test ends it instead of hanging.
  QTimer::singleShot(10000, FWatchers.get(), [] {
    if (auto* lDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      lDialog->done(QDialog::Accepted);
  });
  std::unique_ptr<TSingleInstance> lLock;
  // A stop signal gives its own outcome, with no question, no box and no modal window left.
  QCOMPARE(PrepareStartup(lLock), TStartupOutcome::soTerminated);
  QVERIFY(lDialogShown);
  QVERIFY(FAppender->Texts().isEmpty());
  QVERIFY(FBoxes.isEmpty());
  QVERIFY(!QApplication::activeModalWidget());
}

// ---- main window ----

void TShellTest::Caption_data()
{
  QTest::addColumn<QByteArray>("AppName");
  QTest::addColumn<QString>("Caption");
  // The caption is the configured name, a bar and a fixed suffix; an empty name leaves the caption
  // starting with a blank and a bar.
  QTest::newRow("with name") << QByteArray("Festival") << QStringLiteral("Festival | Vadu | Servidor Local");
  QTest::newRow("empty name") << QByteArray() << QStringLiteral(" | Vadu | Servidor Local");
}

void TShellTest::Caption()
{
  QFETCH(QByteArray, AppName);
  QFETCH(QString, Caption);
  // A real database, so FormShow's server step can open it.
  CreateDatabase(DatabasePath());
  // No internet: the server step only opens the database.
  WriteServerProperties({"Server.AppName=" + AppName, "Server.StatusBar=Bilheteria central",
                         "Server.InternetCheckUrl=http://127.0.0.1:1/",
                         "Server.AppLogo=/nao/existe/logo.png"});
  FPrincipal = std::make_unique<TServerPrincipalView>();
  // The constructor sets only the fixed caption; FormShow adds the configured name.
  QCOMPARE(FPrincipal->windowTitle(), QStringLiteral("Vadu | Servidor Local"));
  FPrincipal->FormShow();
  QCOMPARE(FPrincipal->windowTitle(), Caption);
  // The version panel is checked against the executable's own version and against the version
  // compiled in; both must agree.
  QCOMPARE(FPrincipal->StatusBarPanels[1]->text(),
           ExecutableVersionCaption(QCoreApplication::applicationFilePath()));
  QCOMPARE(FPrincipal->StatusBarPanels[1]->text(), QStringLiteral("Versão: " VADU_VERSION_TEXT));
  QCOMPARE(FPrincipal->StatusBarPanels[2]->text(), QStringLiteral("Bilheteria central"));
  // A logo path that does not exist leaves the MDI area without a logo and shows no message.
  QVERIFY(FPrincipal->MdiArea->Logo().isNull());
  QVERIFY(ServerDatabase() != nullptr);
  QVERIFY(FAppender->Texts().isEmpty());
}

// The offer comes after the window is ready (its version shown) as a strip,
// with no box or modal window in the way.
void TShellTest::ANewerVersionIsOfferedWithoutBlockingTheWindow()
{
  PrepareSynchronization(false);
  // Answers the version check with a version far above the build's, so an update is offered.
  FWeb->SetJson(QStringLiteral("/rest/versao/VaduServer"),
                "{\"versao\":\"99.0.0.0\",\"link\":\"https://127.0.0.1:1/instalador.deb\"}");
  WaitForFormShow();
  // The offer arrives after the first show has ended, so this waits for it.
  QTRY_VERIFY(FPrincipal->UpdateNotice->isVisible());
  QCOMPARE(FPrincipal->StatusBarPanels[1]->text(), QStringLiteral("Versão: " VADU_VERSION_TEXT));
  QVERIFY2(FPrincipal->UpdateNotice->LblOferta->text().contains(QStringLiteral("Versão Nova: 99.0.0.0")),
           qPrintable(FPrincipal->UpdateNotice->LblOferta->text()));
  QVERIFY(FAppender->Entries().isEmpty());
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  // Mais tarde only hides the strip.
  QTest::mouseClick(FPrincipal->UpdateNotice->BtnMaisTarde, Qt::LeftButton);
  QVERIFY(!FPrincipal->UpdateNotice->isVisible());
}

// The suite runs under C.UTF-8, as servers and containers do; the program
// sets its own locale at start.
void TShellTest::ClockReadsPtBrOnAMachineInCUtf8()
{
  // Restores the C locale and the real clock however the test ends.
  const auto lRestore = qScopeGuard([] {
    QLocale::setDefault(QLocale::c());
    SetClock({});
  });
  SetClock([] { return TextToDateTime(QStringLiteral("13/12/2026 23:41:05")); });
  UseProgramLocale();
  FPrincipal = std::make_unique<TServerPrincipalView>();
  // The clock slot is called directly instead of waiting for its timer.
  FPrincipal->TmrDataHoraTimer();
  QCOMPARE(FPrincipal->StatusBarPanels[0]->text(), QStringLiteral("Data e Hora Atual: 13/12/2026 23:41:05"));
}

void TShellTest::ShowChildViewOpensOneWindowPerClass()
{
  FPrincipal = std::make_unique<TServerPrincipalView>();
  FPrincipal->show();
  // ShowChildView keeps one window per class: the second call returns the first window and adds no
  // subwindow.
  QPointer<TProbeView> lFirst = FPrincipal->ShowChildView<TProbeView>();
  QVERIFY(lFirst);
  QCOMPARE(FPrincipal->ShowChildView<TProbeView>(), lFirst.data());
  QCOMPARE(FPrincipal->MdiArea->subWindowList().size(), 1);
  QCOMPARE(FPrincipal->MdiArea->activeSubWindow()->widget(), lFirst.data());

  lFirst->close();
  // QTRY: the child and its subwindow are deleted later, not at close.
  QTRY_VERIFY(lFirst.isNull());
  QTRY_COMPARE(FPrincipal->MdiArea->subWindowList().size(), 0);
  // Once the first is gone, the same call makes a new window.
  QPointer<TProbeView> lSecond = FPrincipal->ShowChildView<TProbeView>();
  QVERIFY(lSecond);
  QCOMPARE(FPrincipal->MdiArea->subWindowList().size(), 1);
}

void TShellTest::LinkActions_data()
{
  // Columns: which action (Fale Conosco or WebSite), whether the internet check answers, the
  // configured link, what the launcher returns, what it must be given and the message expected.
  QTest::addColumn<bool>("FaleConosco");
  QTest::addColumn<bool>("Internet");
  QTest::addColumn<QByteArray>("Link");
  QTest::addColumn<bool>("Opens");
  QTest::addColumn<QString>("Opened");
  QTest::addColumn<QString>("Message");
  const QString lNoInternet =
      QStringLiteral("ATENÇÃO! Não existe comunicação com a Internet! Tente mais tarde!");
  QTest::newRow("contato: opens the link")
      << true << true << QByteArray("mailto:contato@vadu.example") << true
      << QStringLiteral("mailto:contato@vadu.example") << QString();
  QTest::newRow("contato: mail address without scheme")
      << true << true << QByteArray("contato@vadu.example") << true
      << QStringLiteral("mailto:contato@vadu.example") << QString();
  QTest::newRow("contato: empty link") << true << true << QByteArray() << true << QString()
                                       << QStringLiteral("Nenhuma informação de contato foi configurada!");
  QTest::newRow("contato: no internet comes first")
      << true << false << QByteArray("mailto:contato@vadu.example") << true << QString() << lNoInternet;
  QTest::newRow("website: opens the link") << false << true << QByteArray("https://vadu.example/") << true
                                           << QStringLiteral("https://vadu.example/") << QString();
  QTest::newRow("website: address without scheme") << false << true << QByteArray("www.vadu.example") << true
                                                   << QStringLiteral("http://www.vadu.example") << QString();
  QTest::newRow("website: the desktop cannot open it")
      << false << true << QByteArray("www.vadu.example") << false << QStringLiteral("http://www.vadu.example")
      << QStringLiteral("Não foi possível abrir o endereço \"www.vadu.example\"!");
  QTest::newRow("website: empty link") << false << true << QByteArray() << true << QString()
                                       << QStringLiteral("Nenhuma informação de WebSite foi configurada!");
  QTest::newRow("website: no internet, empty link")
      << false << false << QByteArray() << true << QString() << lNoInternet;
}

void TShellTest::LinkActions()
{
  QFETCH(bool, FaleConosco);
  QFETCH(bool, Internet);
  QFETCH(QByteArray, Link);
  QFETCH(bool, Opens);
  QFETCH(QString, Opened);
  QFETCH(QString, Message);
  FWeb = std::make_unique<TWebSimulator>();
  // With internet up the check points at the simulator's status path; down, at a port where
  // nothing answers.
  const QByteArray lCheckUrl = Internet
                                   ? "http://127.0.0.1:" + QByteArray::number(FWeb->Port()) + "/rest/status"
                                   : "http://127.0.0.1:1/";
  WriteServerProperties({"Server.InternetCheckUrl=" + lCheckUrl,
                         (FaleConosco ? "Server.LinkContato=" : "Server.WebSite=") + Link});
  auto lLauncher = std::make_shared<TRecordingLauncher>();
  lLauncher->Result = Opens;
  SetShellLauncher(lLauncher);
  // No show is needed: the action is triggered directly.
  FPrincipal = std::make_unique<TServerPrincipalView>();
  (FaleConosco ? FPrincipal->ActFaleConosco : FPrincipal->ActWebSite)->trigger();
  // An empty expectation means the launcher was never called, or no message was shown.
  QCOMPARE(lLauncher->Opened, Opened.isEmpty() ? QStringList() : QStringList{Opened});
  QCOMPARE(FAppender->Texts(), Message.isEmpty() ? QStringList() : QStringList{Message});
}

void TShellTest::ActionFailureIsShownLoggedAndTheProgramGoesOn_data()
{
  QTest::addColumn<QString>("Action");
  QTest::addColumn<QString>("Shown");
  QTest::addColumn<QString>("Logged");
  QTest::newRow("dashboard, database gone")
      << QStringLiteral("ActDashboard") << QStringLiteral("Não foi possível abrir o dashboard: ")
      << QStringLiteral("TServerPrincipalView.ActDashboardExecute: ");
  QTest::newRow("fale conosco, launcher fails")
      << QStringLiteral("ActFaleConosco")
      << QStringLiteral("Não foi possível abrir o link de contato: sem navegador")
      << QStringLiteral("TServerPrincipalView.ActFaleConoscoExecute: sem navegador");
}

void TShellTest::ActionFailureIsShownLoggedAndTheProgramGoesOn()
{
  QFETCH(QString, Action);
  QFETCH(QString, Shown);
  QFETCH(QString, Logged);
  // OpenDocument throws, so the contact action fails with an exception; StartProgram reports
  // failure without one.
  class TFailingLauncher final : public IShellLauncher
  {
  public:
    bool OpenDocument(const QString&) override { throw std::runtime_error("sem navegador"); }
    bool StartProgram(const QString&, const QStringList&) override { return false; }
  };
  // Set before the window exists, so every launch in this test fails.
  SetShellLauncher(std::make_shared<TFailingLauncher>());
  FWeb = std::make_unique<TWebSimulator>();
  // The database of the run went away (a server that stopped, a file removed).
  FFolder->WriteFile(
      QStringLiteral("VaduServer.properties"),
      PropertiesLines(
          {"Server.Database=/nao/existe/BANCO.FDB", "Server.DatabasePassword=plovudrin",
           "Server.LinkContato=https://vadu.example/contato",
           "Server.InternetCheckUrl=http://127.0.0.1:" + QByteArray::number(FWeb->Port()) + "/rest/status"}));
  FPrincipal = std::make_unique<TServerPrincipalView>();
  FPrincipal->show();
  // Found by object name, the text given in the data column.
  auto* lAction = FPrincipal->findChild<QAction*>(Action);
  QVERIFY(lAction);
  // Triggered twice: a failure must leave the action working for the next try, each try giving
  // exactly one error message.
  for (int lTry = 0; lTry < 2; ++lTry)
  {
    FAppender->Clear();
    lAction->trigger();
    QCOMPARE(FAppender->Entries().size(), 1);
    QVERIFY2(FAppender->Entries().first().Text.startsWith(Shown),
             qPrintable(FAppender->Entries().first().Text));
    QCOMPARE(FAppender->Entries().first().Severity, TSeverity::svError);
  }
  // The log holds the action's method name, and for the launcher the exception's text.
  QVERIFY2(LogText().contains(Logged), qPrintable(LogText()));
  QVERIFY(FPrincipal->isVisible());
  // The failed dashboard opens no child window and the main window stays shown.
  QVERIFY(FPrincipal->MdiArea->subWindowList().isEmpty());
}

void TShellTest::NoActionStartsWhileOneRuns()
{
  // Clicks queued while "WebSite" runs reach the other actions in its middle.
  class TClickingLauncher final : public IShellLauncher
  {
  public:
    explicit TClickingLauncher(TServerPrincipalView& pView) : FView(pView) {}
    bool OpenDocument(const QString&) override
    {
      // These triggers come while WebSite's action is still running; neither may start, and
      // neither shows a message.
      FView.ActDashboard->trigger();
      FView.ActSincronizarDados->trigger();
      return true;
    }
    bool StartProgram(const QString&, const QStringList&) override { return false; }

  private:
    TServerPrincipalView& FView;
  };
  FWeb = std::make_unique<TWebSimulator>();
  // A real database, so the dashboard can open once the site action has ended.
  CreateDatabase(DatabasePath());
  WriteServerProperties(
      {"Server.WebSite=https://vadu.example/",
       "Server.InternetCheckUrl=http://127.0.0.1:" + QByteArray::number(FWeb->Port()) + "/rest/status"});
  FPrincipal = std::make_unique<TServerPrincipalView>();
  FPrincipal->show();
  // Set after the window exists, since the launcher triggers the window's actions.
  SetShellLauncher(std::make_shared<TClickingLauncher>(*FPrincipal));
  FPrincipal->ActWebSite->trigger();
  QVERIFY(FAppender->Texts().isEmpty());
  QVERIFY(FPrincipal->MdiArea->subWindowList().isEmpty());
  // Once it ended, the next action runs.
  FPrincipal->ActDashboard->trigger();
  QCOMPARE(FPrincipal->MdiArea->subWindowList().size(), 1);
}

// ---- synchronisation ----

void TShellTest::PrepareSynchronization(bool pWithOpenEvent, int pWebStatusSeconds)
{
  // The simulator comes first, as its port goes into the properties written below.
  FWeb = std::make_unique<TWebSimulator>();
  CreateDatabase(DatabasePath());
  QList<QByteArray> lSettings{"Server.InternetCheckUrl=http://127.0.0.1:" + QByteArray::number(FWeb->Port()) +
                                  "/rest/status",
                              "Server.WebStatusSeconds=" + QByteArray::number(pWebStatusSeconds)};
  WriteServerProperties(lSettings);
  FWeb->Configure(*FFolder);
  // Server 7 with the key the simulator serves below, and point of sale 1 for the sales.
  Exec(QStringLiteral("INSERT INTO SERVIDOR (SER_ID, SER_DESCRICAO, SER_SERIAL, SER_APIKEY) "
                      "VALUES (7, 'Servidor', 'S1', '%1')")
           .arg(QString::fromLatin1(CServerKey)));
  Exec(QStringLiteral("INSERT INTO PONTO_VENDA (POV_ID, POV_DESCRICAO, POV_SITUACAO, POV_EXCLUIDO) "
                      "VALUES (1, 'Bilheteria', 'Ativo', 0)"));
  // Event 40 is always present and finished, so the open-event lists have something to leave out.
  Exec(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) "
                      "VALUES (40, 'Show Encerrado', 'Finalizado', 0)"));
  if (pWithOpenEvent)
  {
    // With pWithOpenEvent: open event 41, its ticket kind 411 and one sale with VEN_ONLINE 0, the
    // offline row the upload tests count as pending.
    Exec(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_LOCAL, EVE_SITUACAO, EVE_EXCLUIDO) "
                        "VALUES (41, 'Festival', 'Arena', 'Aberto', 0)"));
    Exec(QStringLiteral(
        "INSERT INTO INGRESSO (ING_ID, ING_EVE_ID, ING_DESCRICAO, ING_VLR_NORMAL, ING_VLR_MEIA, "
        "ING_VLR_OUTRO, ING_SITUACAO, ING_BILHETERIA, ING_QTDE, ING_EXCLUIDO) "
        "VALUES (411, 41, 'Pista', 80, 40, 60, 'Ativo', 1, 100, 0)"));
    Exec(QStringLiteral(
        "INSERT INTO VENDA (VEN_ID, VEN_POV_ID, VEN_ING_ID, VEN_EVE_ID, VEN_EAN, VEN_VALOR, "
        "VEN_TIPO, VEN_DTHR, VEN_ORIGEM, VEN_ONLINE, VEN_CHECKIN) VALUES "
        "(NEXT VALUE FOR SEQ_VEN_ID, 1, 411, 41, 'EAN1', 80, 'Inteira', '2026-12-01 20:00:00', "
        "'Bilheteria', 0, 0)"));
  }
  // The server lookup answers with the same id, serial and key as the SERVIDOR row.
  FWeb->SetJson(QStringLiteral("/rest/servidor/") + QString::fromLatin1(CServerKey),
                "{\"id\":7,\"descricao\":\"Servidor\",\"serial\":\"S1\",\"apikey\":\"" + CServerKey +
                    "\",\"equipamentos\":[]}");
  FPrincipal = std::make_unique<TServerPrincipalView>();
  // Showing the window starts its first show; tests that need it finished call WaitForFormShow.
  FPrincipal->show();
}

void TShellTest::SynchronizeWithoutOpenEventCallsNothing()
{
  PrepareSynchronization(false);
  // Opened directly, without Sincronizar Dados and its question.
  auto* lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  // The finished event 40 has no offline row here, so the grid is empty.
  QCOMPARE(lView->Model()->rowCount(), 0);
  QTest::mouseClick(lView->BtnDownload, Qt::LeftButton);
  QTest::mouseClick(lView->BtnUpload, Qt::LeftButton);
  const QString lWarning = QStringLiteral("ATENÇÃO! Você deve selecionar um evento ***Aberto***!");
  // Both buttons warn with the same text and send no request at all.
  QCOMPARE(FAppender->Texts(), QStringList({lWarning, lWarning}));
  QCOMPARE(FAppender->Entries().first().Severity, TSeverity::svWarn);
  QVERIFY(FWeb->Requests().isEmpty());
}

// A 1366x768 screen: the offline counts and the last times are on screen,
// beside the event's name, none of them cut.
void TShellTest::PendingColumnsShowOnABoxOfficeLaptop()
{
  PrepareSynchronization(true);
  WaitForFormShow();
  FPrincipal->resize(1366, 768);
  auto* lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  QTableView* lGrid = lView->GrdEventos;
  const QHeaderView* lHeader = lGrid->horizontalHeader();
  // Columns past the data model's own hold the pending counts and last times.
  const int lFirst = lView->Model()->columnCount();
  QVERIFY(lGrid->model()->columnCount() > lFirst);
  for (int lColumn = lFirst; lColumn < lGrid->model()->columnCount(); ++lColumn)
  {
    const QString lCaption = lGrid->model()->headerData(lColumn, Qt::Horizontal).toString();
    // Each such column must end inside the viewport and be at least as wide as its caption.
    QVERIFY2(lHeader->sectionViewportPosition(lColumn) + lHeader->sectionSize(lColumn) <=
                 lGrid->viewport()->width(),
             qPrintable(lCaption));
    QVERIFY2(lHeader->sectionSize(lColumn) >= lHeader->fontMetrics().horizontalAdvance(lCaption),
             qPrintable(lCaption));
  }
}

void TShellTest::AnswerNoMakesNoCall()
{
  PrepareSynchronization(true);
  auto* lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  // The open event 41 is the only row.
  QCOMPARE(lView->Model()->rowCount(), 1);
  // Two No answers, one per question; neither button may send a request.
  FAppender->AnswerNext(TResponse::reNo);
  FAppender->AnswerNext(TResponse::reNo);
  QTest::mouseClick(lView->BtnDownload, Qt::LeftButton);
  QTest::mouseClick(lView->BtnUpload, Qt::LeftButton);
  QCOMPARE(
      FAppender->Texts(),
      QStringList({QStringLiteral("ATENÇÃO! Tem certeza que deseja fazer o download das vendas do evento "
                                  "\"Festival\"?"),
                   QStringLiteral("ATENÇÃO! Tem certeza que deseja fazer o upload do evento \"Festival\"?\n\n"
                                  "Registros pendentes a enviar: 1 (Vendas 1).")}));
  // Questions default to No, so Enter alone does not start a transfer.
  QCOMPARE(FAppender->Entries().first().DefaultFocus, TResponse::reNo);
  QVERIFY(FWeb->Requests().isEmpty());
}

void TShellTest::DownloadSuccessNamesTheEventAndKeepsTheWindowOpen()
{
  PrepareSynchronization(true);
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  // No sale of the event on the web system: 404, which is no failure.
  QTest::mouseClick(lView->BtnDownload, Qt::LeftButton);
  QCOMPARE(FAppender->Entries().size(), 1); // the question; the result is in the window
  QCOMPARE(lView->LblResultado->text(),
           QStringLiteral("Download efetuado com sucesso!\n\nEvento \"Festival\"."));
  // A short wait lets a deferred close happen before the window is checked.
  QTest::qWait(50);
  QVERIFY2(!lView.isNull() && lView->isVisible(), "the next event needs no new Sincronizar");
  QStringList lPaths;
  for (const auto& lRequest : FWeb->Requests())
    lPaths.append(lRequest.Path);
  QVERIFY(lPaths.contains(QStringLiteral("/rest/servidor/") + QString::fromLatin1(CServerKey)));
  QVERIFY(lPaths.contains(QStringLiteral("/rest/venda/evento/41")));
}

void TShellTest::UploadNamesTheEventAndItsRowsAndKeepsTheWindowOpen()
{
  PrepareSynchronization(true);
  // Two cash rows of event 41 join its one sale: 3 pending, as the question and the result read.
  Exec(QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 41, '2026-12-01 20:00:00', 1, 100, 'Sangria', 0)"));
  Exec(QStringLiteral("INSERT INTO CAIXA VALUES (2, 1, 41, '2026-12-01 21:00:00', 1, 50, 'Suprimento', 0)"));
  // The first show holds the synchronisation lock while it runs, so the upload waits for it to
  // end.
  WaitForFormShow();
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  FAppender->AnswerNext(TResponse::reYes);
  QTest::mouseClick(lView->BtnUpload, Qt::LeftButton);
  const QList<TRecordingAppender::TEntry> lEntries = FAppender->Entries();
  QCOMPARE(lEntries.size(), 1);
  QCOMPARE(lEntries[0].Text,
           QStringLiteral("ATENÇÃO! Tem certeza que deseja fazer o upload do evento \"Festival\"?"
                          "\n\nRegistros pendentes a enviar: 3 (Vendas 1, Caixas 2)."));
  QCOMPARE(lEntries[0].DefaultFocus, TResponse::reNo);
  QCOMPARE(lView->LblResultado->text(),
           QStringLiteral("Upload efetuado com sucesso!\n\nEvento \"Festival\": 3 registros "
                          "enviados; pendentes agora: 0."));
  QTest::qWait(50);
  QVERIFY(!lView.isNull() && lView->isVisible());
  // The pending counts are read again after the upload.
  QCOMPARE(lView->PendenciasModel()->Pendencias(0)->TotalOffline(), 0);
}

void TShellTest::UploadFailureKeepsTheWindowOpenAndLogs()
{
  PrepareSynchronization(true);
  // The web system's text repeats what the program's sentence says.
  FWeb->SetResponse(QStringLiteral("/rest/venda/add"), 500, "Erro interno: NullPointerException");
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  FAppender->AnswerNext(TResponse::reYes);
  QTest::mouseClick(lView->BtnUpload, Qt::LeftButton);
  QCOMPARE(FAppender->Entries().size(), 1);
  QCOMPARE(
      lView->LblResultado->text(),
      QStringLiteral("Não foi possível fazer o upload: Erro interno do servidor web: NullPointerException"));
  QTest::qWait(50);
  QVERIFY(!lView.isNull());
  // The busy window is gone after the failure.
  QVERIFY(!Preloader::View()->isVisible());
  QVERIFY(LogText().contains(QStringLiteral("TServerSynchronizeView.BtnUploadClick: ")));
  QSqlQuery lQuery(ServerConnection().Database());
  // The refused sale stays offline, marked 0.
  QVERIFY(lQuery.exec(QStringLiteral("SELECT VEN_ONLINE FROM VENDA")) && lQuery.next());
  QCOMPARE(lQuery.value(0).toInt(), 0);
}

// The promoter closed event 40 on the web system while a till still held a
// cash movement of it: the window lists it, with its state, beside the open
// event; its rows go up, its sales are not downloaded.
void TShellTest::AnEventNoLongerOpenIsListedWhileItHasOfflineRowsAndOnlyUploaded()
{
  PrepareSynchronization(true);
  // An offline cash row of the finished event 40 puts it on the list, as the second row.
  Exec(QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 40, '2026-12-01 23:50:00', 1, 100, 'Sangria', 0)"));
  WaitForFormShow();
  // Requests of the first show are cleared, so the checks below see only this window's calls.
  FWeb->ClearRequests();
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  // Both events: 41 open, 40 finished with its cash row.
  QCOMPARE(lView->Model()->rowCount(), 2);
  QCOMPARE(lView->Model()->FieldValue(1, QStringLiteral("EVE_NOME")).toString(),
           QStringLiteral("Show Encerrado"));
  QCOMPARE(lView->Model()->FieldValue(1, QStringLiteral("EVE_SITUACAO")).toString(),
           QStringLiteral("Finalizado"));
  QCOMPARE(lView->PendenciasModel()->Pendencias(1)->TotalOffline(), 1);

  // The navigator walks the grid and adds nothing: the events come from the web system.
  auto* lNavigator = lView->findChild<TRecordNavigator*>(QStringLiteral("Navigator"));
  QVERIFY(lNavigator);
  QVERIFY(!lNavigator->findChild<QAction*>(QStringLiteral("Append"))->isEnabled());
  // Last goes to row 1; Next from the last row stays there.
  lNavigator->findChild<QAction*>(QStringLiteral("Last"))->trigger();
  QCOMPARE(lView->GrdEventos->currentIndex().row(), 1);
  lNavigator->findChild<QAction*>(QStringLiteral("Next"))->trigger();
  QCOMPARE(lView->GrdEventos->currentIndex().row(), 1);
  // Download on the finished event is refused with the open-event warning and makes no request.
  QTest::mouseClick(lView->BtnDownload, Qt::LeftButton);
  QCOMPARE(FAppender->Texts(),
           QStringList{QStringLiteral("ATENÇÃO! Você deve selecionar um evento ***Aberto***!")});
  QVERIFY(FWeb->Requests().isEmpty());

  FAppender->AnswerNext(TResponse::reYes);
  QTest::mouseClick(lView->BtnUpload, Qt::LeftButton);
  const QList<TRecordingAppender::TEntry> lEntries = FAppender->Entries();
  // The download warning and the upload question: two entries.
  QCOMPARE(lEntries.size(), 2);
  QCOMPARE(lEntries[1].Text,
           QStringLiteral("ATENÇÃO! Tem certeza que deseja fazer o upload do evento \"Show Encerrado\"?"
                          "\n\nRegistros pendentes a enviar: 1 (Caixas 1)."));
  QCOMPARE(lView->LblResultado->text(),
           QStringLiteral("Upload efetuado com sucesso!\n\nEvento \"Show Encerrado\": 1 registro "
                          "enviado; pendentes agora: 0."));
  QStringList lPaths;
  for (const auto& lRequest : FWeb->Requests())
    lPaths.append(lRequest.Path);
  QCOMPARE(lPaths.count(QStringLiteral("/rest/caixa/add")), 1);
  QVERIFY2(!lPaths.contains(QStringLiteral("/rest/venda/add")), "the open event's sale is its own");
  QVERIFY(!lPaths.contains(QStringLiteral("/rest/venda/evento/40")));
  // With nothing left offline the finished event has no counts any more.
  const TEventoPendencias* lEncerrado = lView->PendenciasModel()->Pendencias(1);
  // Pendencias(1) may be null once the finished event has nothing offline, while event 41's sale
  // is still pending.
  QVERIFY(!lEncerrado || lEncerrado->TotalOffline() == 0);
  QCOMPARE(lView->PendenciasModel()->Pendencias(0)->TotalOffline(), 1);
}

void TShellTest::InitialSynchronizationOpensTheWindow()
{
  PrepareSynchronization(false);
  // The first show's server step holds the synchronisation lock while it runs.
  WaitForFormShow();
  // Event 50 exists only on the web system; the window lists it after the synchronisation has
  // downloaded the catalogue.
  PublishCatalogue(
      "[{\"id\":50,\"nome\":\"Feira\",\"situacao\":\"Aberto\",\"local\":\"Parque\",\"ingressos\":[],"
      "\"fichas\":[],\"camarotes\":[]}]");
  TServerSynchronizeView* lView = SynchronizeFromTheMainWindow();
  QVERIFY(lView);
  QCOMPARE(lView->Model()->rowCount(), 1);
  QCOMPARE(lView->Model()->FieldValue(0, QStringLiteral("EVE_NOME")).toString(), QStringLiteral("Feira"));
}

void TShellTest::InitialSynchronizationWithTheWebSystemDownOpensTheWindowReadOnly()
{
  PrepareSynchronization(true);
  WaitForFormShow();
  // Forces the web server check to report it down; the guard restores the real check.
  SetWebServerCheck([] { return false; });
  const auto lRestore = qScopeGuard([] { SetWebServerCheck({}); });
  // Only the question: the warning is inside the window, not in a box.
  TServerSynchronizeView* lView = SynchronizeFromTheMainWindow();
  QVERIFY(lView);
  QVERIFY(lView->LblAviso->isVisible());
  QVERIFY2(lView->LblAviso->text().startsWith(
               QStringLiteral("ATENÇÃO! O servidor Web está fora do ar! Tente mais tarde!")),
           qPrintable(lView->LblAviso->text()));
  // All three transfer buttons are disabled while the window is read-only.
  for (QPushButton* lButton : {lView->BtnDownload, lView->BtnUpload, lView->BtnSincronizarTudo})
    QVERIFY2(!lButton->isEnabled(), qPrintable(lButton->text()));
  // What waits to be sent is there to see.
  QCOMPARE(lView->Model()->rowCount(), 1);
  // Offline[0] counts event 41's offline sales: 1.
  QCOMPARE(lView->PendenciasModel()->Pendencias(0)->Offline[0], 1);

  // The web system is back: the window works again.
  lView->ShowOnline();
  QVERIFY(!lView->LblAviso->isVisible());
  QVERIFY(lView->BtnUpload->isEnabled());
}

void TShellTest::SynchronizeAllNowRunsEveryOpenEventAfterOneQuestion()
{
  PrepareSynchronization(true);
  // A second open event, 42, with one offline cash row: 2 pending rows across 2 events, as the
  // single question says.
  Exec(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) "
                      "VALUES (42, 'Feira', 'Aberto', 0)"));
  Exec(QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 42, '2026-12-01 20:00:00', 1, 100, 'Sangria', 0)"));
  WaitForFormShow();
  PublishCatalogue("[" + CFestival +
                   ",{\"id\":42,\"nome\":\"Feira\",\"situacao\":\"Aberto\",\"ingressos\":[],"
                   "\"fichas\":[],\"camarotes\":[]}]");
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  FAppender->AnswerNext(TResponse::reYes);
  QTest::mouseClick(lView->BtnSincronizarTudo, Qt::LeftButton);
  const QList<TRecordingAppender::TEntry> lEntries = FAppender->Entries();
  QCOMPARE(lEntries.size(), 1);
  QCOMPARE(lEntries[0].Text,
           QStringLiteral("ATENÇÃO! Tem certeza que deseja sincronizar agora os 2 eventos abertos?"
                          "\n\nRegistros pendentes a enviar: 2. As vendas de cada evento são baixadas "
                          "em seguida."));
  QCOMPARE(lEntries[0].DefaultFocus, TResponse::reNo);
  QCOMPARE(lView->LblResultado->text(),
           QStringLiteral("Sincronização de todos os eventos efetuada com sucesso!\n"
                          "Pendentes agora: 0."));
  QStringList lPaths;
  for (const auto& lRequest : FWeb->Requests())
    lPaths.append(lRequest.Path);
  // Both uploads and both events' sale downloads were requested.
  for (const QString& lPath :
       {QStringLiteral("/rest/venda/add"), QStringLiteral("/rest/caixa/add"),
        QStringLiteral("/rest/venda/evento/41"), QStringLiteral("/rest/venda/evento/42")})
    QVERIFY2(lPaths.contains(lPath), qPrintable(lPath));
  QVERIFY(!lView.isNull() && lView->isVisible());
  QCOMPARE(lView->PendenciasModel()->Pendencias(0)->TotalOffline(), 0);
}

void TShellTest::SynchronizeAllNowListsWhatFailed()
{
  PrepareSynchronization(true);
  WaitForFormShow();
  PublishCatalogue("[" + CFestival + "]");
  // Only the sales upload fails; the result lists the failing event and step and ends with the
  // count still pending.
  FWeb->SetResponse(QStringLiteral("/rest/venda/add"), 500, "falha interna");
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  FAppender->AnswerNext(TResponse::reYes);
  QTest::mouseClick(lView->BtnSincronizarTudo, Qt::LeftButton);
  QCOMPARE(FAppender->Entries().size(), 1);
  const QString lLast = lView->LblResultado->text();
  QVERIFY2(
      lLast.startsWith(QStringLiteral("Não foi possível sincronizar tudo:\nEvento 41 (Festival) upload: ")),
      qPrintable(lLast));
  QVERIFY2(lLast.endsWith(QStringLiteral("Pendentes agora: 1.")), qPrintable(lLast));
  QVERIFY(LogText().contains(
      QStringLiteral("TServerSynchronizeView.BtnSincronizarTudoClick: Evento 41 (Festival) upload: ")));
}

void TShellTest::WebStatusText_data()
{
  QTest::addColumn<TWebStatus>("Status");
  QTest::addColumn<QString>("Text");
  // lNow is the time the text is built at; ProximaTentativa a minute later shows only in the
  // offline row.
  const QDateTime lNow(QDate(2026, 12, 13), QTime(23, 45));
  TWebStatus lOnline;
  lOnline.Checked = true;
  lOnline.Online = true;
  lOnline.Pendentes = 0;
  lOnline.UltimoEnvio = QDateTime(QDate(2026, 12, 13), QTime(23, 41, 10));
  lOnline.ProximaTentativa = lNow.addSecs(60);
  QTest::newRow("online, nothing offline")
      << lOnline << QStringLiteral("Sistema web: online • Tudo enviado ao sistema web • Último envio 23:41");
  TWebStatus lOnePending = lOnline;
  lOnePending.Pendentes = 1;
  QTest::newRow("online, one row offline")
      << lOnePending << QStringLiteral("Sistema web: online • Pendentes: 1 • Último envio 23:41");
  TWebStatus lOffline = lOnline;
  lOffline.Online = false;
  // 12345 is printed with the pt_BR thousands separator.
  lOffline.Pendentes = 12345;
  lOffline.ProximaTentativa = QDateTime(QDate(2026, 12, 13), QTime(23, 46, 30));
  QTest::newRow("offline, with the next try and pt_BR thousands")
      << lOffline
      << QStringLiteral(
             "Sistema web: offline • Pendentes: 12.345 • Último envio 23:41 • Nova tentativa às 23:46");
  TWebStatus lYesterday = lOnline;
  // An upload from the day before gets its day and month; one from the same day shows only the
  // time.
  lYesterday.UltimoEnvio = QDateTime(QDate(2026, 12, 12), QTime(22, 5));
  QTest::newRow("last upload yesterday")
      << lYesterday
      << QStringLiteral("Sistema web: online • Tudo enviado ao sistema web • Último envio 12/12 22:05");
  // A default TWebStatus is unchecked: unknown state, unknown count and no complete upload.
  QTest::newRow("before the first check, nothing known")
      << TWebStatus() << QStringLiteral("Sistema web: verificando... • Pendentes: ? • Nenhum envio completo");
}

void TShellTest::WebStatusText()
{
  QFETCH(TWebStatus, Status);
  QFETCH(QString, Text);
  // The text depends on the program locale, set back to C afterwards.
  UseProgramLocale();
  const auto lRestore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
  QCOMPARE(::WebStatusText(Status, QDateTime(QDate(2026, 12, 13), QTime(23, 45))), Text);
}

void TShellTest::StatusStripTurnsRedWhileTheWebSystemIsDown()
{
  // A status check every 600 s with the clock at 23:40, so the next try reads 23:50.
  PrepareSynchronization(true, 600);
  SetClock([] { return QDateTime(QDate(2026, 12, 13), QTime(23, 40)); });
  const auto lRestoreClock = qScopeGuard([] { SetClock({}); });
  SetWebServerCheck([] { return false; });
  const auto lRestore = qScopeGuard([] { SetWebServerCheck({}); });
  // Set before the first show, so the first check's signal is not missed.
  QSignalSpy lChanged(FPrincipal->WebStatusMonitor(), &TWebStatusMonitor::Changed);
  WaitForFormShow();
  // The first check's Changed, after the first show; up to 20 s.
  QTRY_COMPARE_WITH_TIMEOUT(lChanged.count(), 1, 20000);
  QCOMPARE(FPrincipal->LblWebStatus->text(),
           QStringLiteral(
               "Sistema web: offline • Pendentes: 1 • Nenhum envio completo • Nova tentativa às 23:50"));
  // Red while down; back online the style sheet is cleared.
  QVERIFY(FPrincipal->LblWebStatus->styleSheet().contains(QStringLiteral("#c62828")));

  // At 1366 pixels, with the automatic synchronisation's panel and a long
  // text of the settings, no panel is cut: each shows its whole text, or
  // gives up room elided with the whole text in its tooltip.
  FPrincipal->LblSincronizacao->SetText(
      QStringLiteral("Sincronização automática: 13/12/2026 23:35:00 FALHOU: Catálogo: o servidor Web não "
                     "respondeu | Pendentes: 1"));
  FPrincipal->LblSincronizacao->show();
  // Panel 2 is expected to be an elided label; a reference dynamic_cast throws if it is not.
  dynamic_cast<TElidedLabel&>(*FPrincipal->StatusBarPanels[2])
      .SetText(QStringLiteral("Vadu Servidor Local • Festival de Verão • Palco"));
  FPrincipal->showNormal();
  FPrincipal->resize(1366, 768);
  // Waits until the layout has given the status bar the window's full width.
  QTRY_COMPARE(FPrincipal->statusBar()->width(), 1366);
  // Each visible label of the status bar either fits whole or is an elided label carrying its
  // tooltip.
  for (QLabel* lPanel : FPrincipal->statusBar()->findChildren<QLabel*>())
  {
    if (!lPanel->isVisible())
      continue;
    // A pixel or two of the text's advance is the font's bearing, not text.
    const bool lWhole =
        lPanel->contentsRect().width() + 2 >= lPanel->fontMetrics().horizontalAdvance(lPanel->text());
    const bool lElided = dynamic_cast<TElidedLabel*>(lPanel) != nullptr;
    QVERIFY2(lWhole || (lElided && !lPanel->toolTip().isEmpty()), qPrintable(lPanel->text()));
  }

  // Back: a window opened meanwhile read-only works again, the strip is plain.
  auto* lView = FPrincipal->ShowSynchronizeView();
  lView->ShowOffline(QStringLiteral("ATENÇÃO! O servidor Web está fora do ar! Tente mais tarde!"));
  SetWebServerCheck([] { return true; });
  // With the check now answering, CheckNow gives the second Changed; the strip and the read-only
  // window follow it.
  FPrincipal->WebStatusMonitor()->CheckNow();
  QTRY_COMPARE_WITH_TIMEOUT(lChanged.count(), 2, 20000);
  QCOMPARE(FPrincipal->LblWebStatus->text(),
           QStringLiteral("Sistema web: online • Pendentes: 1 • Nenhum envio completo"));
  QVERIFY(FPrincipal->LblWebStatus->styleSheet().isEmpty());
  QVERIFY(lView->BtnUpload->isEnabled());
  QVERIFY(!lView->LblAviso->isVisible());
}

void TShellTest::PublishCatalogue(const QByteArray& pEventos)
{
  // The events path carries the same server key as PrepareSynchronization's SERVIDOR row.
  FWeb->SetJson(QStringLiteral("/rest/ponto-venda/all"),
                "[{\"id\":1,\"descricao\":\"Bilheteria\",\"situacao\":\"Ativo\"}]");
  FWeb->SetJson(QStringLiteral("/rest/eventos/servidor/") + QString::fromLatin1(CServerKey), pEventos);
}

TServerSynchronizeView* TShellTest::SynchronizeFromTheMainWindow()
{
  // Yes to the question Sincronizar Dados asks; any other message, text or window count returns
  // nullptr after printing the messages seen.
  FAppender->AnswerNext(TResponse::reYes);
  FPrincipal->ActSincronizarDados->trigger();
  if (FAppender->Texts().size() != 1 ||
      !FAppender->Texts().first().startsWith(QStringLiteral(
          "ATENÇÃO! Deseja baixar agora do sistema web os pontos de venda e os eventos, e abrir a "
          "janela de sincronização?\n\nNada é enviado ao sistema web nesta etapa")) ||
      FPrincipal->MdiArea->subWindowList().size() != 1)
  {
    qWarning() << "messages:" << FAppender->Texts();
    return nullptr;
  }
  // The only subwindow must be the synchronisation window; qobject_cast yields nullptr otherwise.
  return qobject_cast<TServerSynchronizeView*>(FPrincipal->MdiArea->subWindowList().first()->widget());
}

void TShellTest::WaitForFormShow()
{
  // The caption changes once FormShow has run; the Preloader must then go idle, ending the server
  // step.
  QTRY_VERIFY(FPrincipal->windowTitle() != QStringLiteral("Vadu | Servidor Local"));
  QTRY_VERIFY(!Preloader::IsBusy());
}

void TShellTest::SlowUploadKeepsTheWindowAliveWithProgressAndCancel()
{
  PrepareSynchronization(true);
  WaitForFormShow();
  // The web system accepts the sales but trickles its answer for a second.
  FWeb->SetResponse(QStringLiteral("/rest/venda/add"), 200, QByteArray(400, ' '),
                    {{"X-Websim-Trickle-Ms", "20"}});
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  int lTicks = 0;
  // Counts 20 ms ticks while the upload runs; more than 20 shows the event loop kept turning
  // during the click.
  QTimer lTicker;
  connect(&lTicker, &QTimer::timeout, [&lTicks] { ++lTicks; });
  lTicker.start(20);
  bool lBusyShown = false;
  bool lCancelShown = false;
  bool lModal = false;
  // Samples the busy window at 400 ms, while the upload is still being answered.
  QTimer::singleShot(400, FWatchers.get(), [&] {
    lBusyShown = Preloader::View()->isVisible();
    lCancelShown = Preloader::View()->BtnCancelar->isVisible() && Preloader::View()->BtnCancelar->isEnabled();
    lModal = Preloader::View()->isModal();
  });
  FAppender->AnswerNext(TResponse::reYes);
  QTest::mouseClick(lView->BtnUpload, Qt::LeftButton);

  // The click returned after the upload ended successfully.
  QVERIFY(lView->LblResultado->text().startsWith(QStringLiteral("Upload efetuado com sucesso!")));
  QVERIFY(lBusyShown);
  QVERIFY(lCancelShown);
  QVERIFY2(lModal, "nothing else starts while the work runs");
  QVERIFY2(lTicks > 20, qPrintable(QStringLiteral("%1 ticks").arg(lTicks)));
  QVERIFY(!Preloader::View()->isVisible());
}

void TShellTest::CancelledUploadLeavesTheUnsentKindsOfflineAndCountsShowThem()
{
  PrepareSynchronization(true);
  Exec(QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 41, '2026-12-01 20:00:00', 1, 100, 'Sangria', 0)"));
  WaitForFormShow();
  FWeb->SetResponse(QStringLiteral("/rest/venda/add"), 200, QByteArray(400, ' '),
                    {{"X-Websim-Trickle-Ms", "20"}});
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  TPendenciasModel* lCounts = lView->PendenciasModel();
  const int lFirstCount = lView->Model()->columnCount();
  // The pending columns start right after the data model's: sales first, the next one holding the
  // cash row's 1.
  QCOMPARE(lCounts->headerData(lFirstCount, Qt::Horizontal).toString(), QStringLiteral("Vendas Offline"));
  QCOMPARE(lCounts->data(lCounts->index(0, lFirstCount)).toLongLong(), 1);
  QCOMPARE(lCounts->data(lCounts->index(0, lFirstCount + 1)).toLongLong(), 1);

  // Cancels 100 ms after the sales request reached the simulator: the sale is accepted, the cash
  // row is never sent.
  ClickAndCancel(
      lView, lView->BtnUpload, 100,
      QStringLiteral("Operação cancelada: 1 de 2 registros chegou ao sistema web; 1 continua pendente."),
      QStringLiteral("/rest/venda/add"));
  // A failure inside ClickAndCancel returns only from it, so the test stops here by hand.
  if (QTest::currentTestFailed())
    return;
  QSqlQuery lQuery(ServerConnection().Database());
  // Two subqueries over the one-row RDB$DATABASE read both flags in one row.
  QVERIFY(lQuery.exec(QStringLiteral("SELECT (SELECT VEN_ONLINE FROM VENDA), (SELECT CAX_ONLINE FROM CAIXA) "
                                     "FROM RDB$DATABASE")) &&
          lQuery.next());
  QCOMPARE(lQuery.value(0).toInt(), 1); // accepted before the cancel
  QCOMPARE(lQuery.value(1).toInt(), 0); // never sent
  QStringList lPaths;
  for (const auto& lRequest : FWeb->Requests())
    lPaths.append(lRequest.Path);
  QVERIFY(!lPaths.contains(QStringLiteral("/rest/caixa/add")));
  // The counts were read again after the action.
  QCOMPARE(lCounts->data(lCounts->index(0, lFirstCount)).toLongLong(), 0);
  QCOMPARE(lCounts->data(lCounts->index(0, lFirstCount + 1)).toLongLong(), 1);
  QCOMPARE(lCounts->data(lCounts->index(0, lFirstCount + 5)).toString(), QString()); // no complete upload
}

void TShellTest::CancelledDownloadStoresNothing()
{
  PrepareSynchronization(true);
  WaitForFormShow();
  // 120 sales of the event, sent slowly enough to press "Cancelar" meanwhile.
  QByteArray lVendas = "[";
  // 120 sale records of event 41, each with its own EAN, make a body long enough to trickle.
  for (int lIndex = 0; lIndex < 120; ++lIndex)
    lVendas += QByteArray(lIndex ? "," : "") +
               "{\"eventoId\":41,\"ingressoId\":411,\"pontoVendaId\":1,\"ean\":\"W" +
               QByteArray::number(lIndex) +
               "\",\"valor\":80,\"tipo\":\"Inteira\",\"dtHr\":\"01/12/2026 20:00:00\",\"checkin\":false,"
               "\"origem\":\"Site\",\"qtdeEntrada\":0}";
  lVendas += "]";
  FWeb->SetResponse(QStringLiteral("/rest/venda/evento/41"), 200, lVendas,
                    {{"Content-Type", "application/json"}, {"X-Websim-Trickle-Ms", "1"}});
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  // Cancelled 300 ms after the click, during the download.
  ClickAndCancel(lView, lView->BtnDownload, 300, QStringLiteral("Operação cancelada pelo usuário."));
  if (QTest::currentTestFailed())
    return;
  QSqlQuery lQuery(ServerConnection().Database());
  QVERIFY(lQuery.exec(QStringLiteral("SELECT COUNT(*) FROM VENDA")) && lQuery.next());
  QCOMPARE(lQuery.value(0).toInt(), 1); // only the sale that was there before
}

void TShellTest::HeldUploadEndsSoonAfterACancel_data()
{
  QTest::addColumn<QString>("Stop");
  // Three ways to stop: the busy window's button, SIGTERM, and the synchronisation window's own
  // Cancelar.
  QTest::newRow("Cancelar") << QStringLiteral("busy");
  QTest::newRow("SIGTERM") << QStringLiteral("sigterm");
  // The synchronisation window's own button, behind the busy window.
  QTest::newRow("synchronisation window's Cancelar") << QStringLiteral("window");
}

// The web system holds the cash movements' list: the busy window's "Cancelar"
// or the system's SIGTERM ends the upload within seconds, not after the read
// time-out; the ticket sales it accepted are online, the held list offline.
void TShellTest::HeldUploadEndsSoonAfterACancel()
{
  QFETCH(QString, Stop);
  PrepareSynchronization(true);
  Exec(QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 41, '2026-12-01 20:00:00', 1, 100, 'Sangria', 0)"));
  WaitForFormShow();
  // The cash upload gets no answer for 120000 ms; the sales, sent before it, are answered.
  FWeb->SetResponse(QStringLiteral("/rest/caixa/add"), 200, QByteArray(), {{"X-Websim-Delay-Ms", "120000"}});
  // Only the SIGTERM row installs the program's handlers.
  if (Stop == QLatin1String("sigterm"))
    InstallProgramSignalHandling();
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  // Fires 1500 ms after scheduling, while the upload is held.
  QTimer::singleShot(1500, FWatchers.get(), [Stop, lView] {
    if (Stop == QLatin1String("sigterm"))
      kill(getpid(), SIGTERM);
    else if (Stop == QLatin1String("window"))
      lView->BtnCancelar->click();
    else
      QTest::mouseClick(Preloader::View()->BtnCancelar, Qt::LeftButton);
  });
  FAppender->AnswerNext(TResponse::reYes);
  QElapsedTimer lTimer;
  lTimer.start();
  QTest::mouseClick(lView->BtnUpload, Qt::LeftButton);
  // Held for two minutes: only the cancel ends the upload this soon.
  QVERIFY2(lTimer.elapsed() < 20000, "the upload went on after the cancel");
  QVERIFY(!Preloader::View()->isVisible());
  QSqlQuery lQuery(ServerConnection().Database());
  QVERIFY(lQuery.exec(QStringLiteral("SELECT (SELECT VEN_ONLINE FROM VENDA), (SELECT CAX_ONLINE FROM CAIXA) "
                                     "FROM RDB$DATABASE")) &&
          lQuery.next());
  // Sales accepted before the stop are online; the held cash row stays offline.
  QCOMPARE(lQuery.value(0).toInt(), 1);
  QCOMPARE(lQuery.value(1).toInt(), 0);
  // Only the window's own Cancelar is checked to leave the window open.
  if (Stop == QLatin1String("window"))
    QVERIFY2(!lView.isNull() && lView->isVisible(), "a cancel leaves the window open");
}

// With nothing running the synchronisation window's "Cancelar" closes it.
void TShellTest::IdleCancelarClosesTheSynchronisationWindow()
{
  PrepareSynchronization(true);
  WaitForFormShow();
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  QVERIFY(lView);
  QTest::mouseClick(lView->BtnCancelar, Qt::LeftButton);
  // QTRY: the window may be deleted or only hidden.
  QTRY_VERIFY(lView.isNull() || !lView->isVisible());
}

void TShellTest::AutomaticSynchronizationUploadsARowInsertedMeanwhile()
{
  PrepareSynchronization(false);
  WaitForFormShow();
  // Catalogue and rows appear after the first show, so the automatic run is the first to send
  // them.
  PublishCatalogue("[{\"id\":41,\"nome\":\"Festival\",\"situacao\":\"Aberto\",\"ingressos\":[],"
                   "\"fichas\":[],\"camarotes\":[]}]");
  Exec(QStringLiteral("INSERT INTO EVENTO (EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO) "
                      "VALUES (41, 'Festival', 'Aberto', 0)"));
  // A point of sale records a cash movement while the program runs.
  Exec(QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 41, '2026-12-01 20:00:00', 1, 100, 'Sangria', 0)"));

  QSignalSpy lFinished(FPrincipal->AutoSynchronizer(), &TAutoSynchronizer::Finished);
  // RunNow reports true when a run starts; Finished marks its end.
  QVERIFY(FPrincipal->AutoSynchronizer()->RunNow());
  QTRY_COMPARE_WITH_TIMEOUT(lFinished.count(), 1, 60000);

  // The first run succeeds and the cash row is now online.
  QCOMPARE(int(FPrincipal->AutoSynchronizer()->LastResult().Result), int(TSynchronizeResult::srDone));
  QSqlQuery lQuery(ServerConnection().Database());
  QVERIFY(lQuery.exec(QStringLiteral("SELECT CAX_ONLINE FROM CAIXA")) && lQuery.next());
  QCOMPARE(lQuery.value(0).toInt(), 1);
  QVERIFY2(FAppender->Entries().isEmpty(), "no box waits for a click");
  const QString lStatus = FPrincipal->LblSincronizacao->text();
  // The status bar's text names the automatic run, says OK and ends with the pending count 0.
  QVERIFY2(lStatus.startsWith(QStringLiteral("Sincronização automática: ")) &&
               lStatus.contains(QStringLiteral(" OK")) && lStatus.endsWith(QStringLiteral("Pendentes: 0")),
           qPrintable(lStatus));
  QVERIFY(FPrincipal->LblSincronizacao->isVisible());

  // A failing run is logged and shown in the status bar only.
  FWeb->SetResponse(QStringLiteral("/rest/ponto-venda/all"), 500, "fora");
  QVERIFY(FPrincipal->AutoSynchronizer()->RunNow());
  QTRY_COMPARE_WITH_TIMEOUT(lFinished.count(), 2, 60000);
  // Still no box: an automatic run reports only in the status bar and the log.
  QVERIFY(FAppender->Entries().isEmpty());
  QVERIFY2(FPrincipal->LblSincronizacao->text().contains(QStringLiteral("FALHOU: Catálogo: ")),
           qPrintable(FPrincipal->LblSincronizacao->text()));
  QVERIFY(LogText().contains(QStringLiteral("TServerAutoSynchronize.Catálogo: ")));
}

// A 500 on the catalogue: the synchronisation window still opens, says why
// inside it, and the rows waiting to go up are reachable.
void TShellTest::InitialSynchronizationFailureOpensTheWindowAndSaysWhy()
{
  PrepareSynchronization(true);
  WaitForFormShow();
  // The catalogue download fails; the question asked is still the one expected, and its text ends
  // by saying where the pending row waits.
  FWeb->SetResponse(QStringLiteral("/rest/ponto-venda/all"), 500, "Erro interno: banco fora");
  TServerSynchronizeView* lView = SynchronizeFromTheMainWindow();
  QVERIFY(lView);
  QVERIFY2(FAppender->Texts().first().endsWith(
               QStringLiteral("1 registro pendente fica à espera do \"Upload\" ou do \"Sincronizar tudo "
                              "agora\" da janela.")),
           qPrintable(FAppender->Texts().first()));
  // The window opens anyway, explains the failure and shows the local list, with the upload still
  // available.
  QCOMPARE(lView->LblResultado->text(),
           QStringLiteral("Não foi possível sincronizar os dados: Erro interno do servidor web: banco fora\n"
                          "A lista abaixo é a deste computador."));
  QVERIFY(lView->BtnUpload->isEnabled());
  QCOMPARE(lView->Model()->rowCount(), 1);
  QVERIFY(LogText().contains(QStringLiteral("TServerPrincipalView.ActSincronizarDadosExecute: ")));
}

void TShellTest::UploadWithNothingPendingAsksAndSendsNothing()
{
  PrepareSynchronization(true);
  // Every sale is already online: nothing is pending.
  Exec(QStringLiteral("UPDATE VENDA SET VEN_ONLINE = 1"));
  WaitForFormShow();
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowChildView<TServerSynchronizeView>();
  const int lRequests = FWeb->Requests().size();
  QTest::mouseClick(lView->BtnUpload, Qt::LeftButton);
  // With nothing pending the upload asks no question and sends nothing.
  QVERIFY2(FAppender->Entries().isEmpty(), "no question, no box");
  // The request count before and after shows that nothing was sent.
  QCOMPARE(FWeb->Requests().size(), lRequests);
  QCOMPARE(
      lView->LblResultado->text(),
      QStringLiteral("Evento \"Festival\": nenhum registro pendente neste computador; nada foi enviado."));
}

void TShellTest::ClosingWithPendingRows_data()
{
  QTest::addColumn<QString>("Button");
  QTest::addColumn<bool>("Closed");
  QTest::addColumn<int>("Online");
  // Three answers to the closing question: stay open, close leaving the sale offline, or send it
  // and then close.
  QTest::newRow("Cancelar keeps the program open") << QStringLiteral("Cancelar") << false << 0;
  QTest::newRow("Fechar mesmo assim closes, the row waits")
      << QStringLiteral("Fechar mesmo assim") << true << 0;
  QTest::newRow("Enviar agora e fechar sends the row first")
      << QStringLiteral("Enviar agora e fechar") << true << 1;
}

void TShellTest::ClosingWithPendingRows()
{
  QFETCH(QString, Button);
  QFETCH(bool, Closed);
  QFETCH(int, Online);
  PrepareSynchronization(true);
  WaitForFormShow();
  QString lAsked;
  // Clicks the box button whose text equals Button and keeps the question's text.
  OnNextDialog<QMessageBox>(FWatchers.get(), [&lAsked, Button](QMessageBox& pBox) {
    lAsked = pBox.text();
    for (QAbstractButton* lButton : pBox.buttons())
      if (lButton->text() == Button)
        lButton->click();
  });
  // close() returns only after the watch has answered the box.
  FPrincipal->close();
  QCOMPARE(lAsked,
           QStringLiteral("ATENÇÃO! 1 registro ainda não chegou ao sistema web:\n"
                          "Evento \"Festival\": 1 registro (Vendas 1)\n\nDeseja enviá-lo antes de fechar?"));
  // The window is hidden only when the chosen button closes.
  QCOMPARE(FPrincipal->isVisible(), !Closed);
  QSqlQuery lQuery(ServerConnection().Database());
  QVERIFY(lQuery.exec(QStringLiteral("SELECT VEN_ONLINE FROM VENDA")) && lQuery.next());
  QCOMPARE(lQuery.value(0).toInt(), Online);
}

void TShellTest::ClosingDuringASynchronizationClosesWhenItEnds()
{
  PrepareSynchronization(true);
  WaitForFormShow();
  PublishCatalogue("[" + CFestival + "]");
  // The automatic synchronisation is held by the web system for a while.
  FWeb->SetResponse(QStringLiteral("/rest/venda/add"), 200, QByteArray(), {{"X-Websim-Delay-Ms", "1500"}});
  QSignalSpy lFinished(FPrincipal->AutoSynchronizer(), &TAutoSynchronizer::Finished);
  QVERIFY(FPrincipal->AutoSynchronizer()->RunNow());
  QString lAsked;
  OnNextDialog<QMessageBox>(FWatchers.get(), [&lAsked](QMessageBox& pBox) {
    lAsked = pBox.text();
    for (QAbstractButton* lButton : pBox.buttons())
      if (lButton->text() == QStringLiteral("Fechar ao terminar"))
        lButton->click();
  });
  FPrincipal->close();
  QVERIFY2(lAsked.startsWith(QStringLiteral("Uma sincronização está em andamento. O programa fecha assim que "
                                            "ela terminar a etapa atual.")),
           qPrintable(lAsked));
  QVERIFY2(FPrincipal->isVisible(), "open while the run goes on");
  // Up to 60 s for the held run to finish.
  QTRY_COMPARE_WITH_TIMEOUT(lFinished.count(), 1, 60000);
  QTRY_VERIFY(!FPrincipal->isVisible());
  QSqlQuery lQuery(ServerConnection().Database());
  QVERIFY(lQuery.exec(QStringLiteral("SELECT VEN_ONLINE FROM VENDA")) && lQuery.next());
  // The held sale was still sent: the run finished its step before the window closed.
  QCOMPARE(lQuery.value(0).toInt(), 1);
}

// The main window's free area is the board: the open event and a finished one
// that still holds a row, tonight's figures, and after a failed upload the
// failure with its time; a row opens onto its pending rows and last errors.
void TShellTest::BoardShowsTheNightAndTheLastFailure()
{
  // The clock is set to the evening of the inserted rows, so they count as tonight's and the
  // failure time reads 23:30.
  SetClock([] { return QDateTime(QDate(2026, 12, 1), QTime(23, 30)); });
  const auto lRestoreClock = qScopeGuard([] { SetClock({}); });
  UseProgramLocale();
  const auto lRestoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
  PrepareSynchronization(true);
  // Event 40 gets an offline cash row; event 41 gets a cash row counted in its cash figures but
  // not among its pending rows.
  Exec(QStringLiteral("INSERT INTO CAIXA VALUES (1, 1, 40, '2026-12-01 19:00:00', 2, 50, 'Troco', 0)"));
  Exec(QStringLiteral("INSERT INTO CAIXA VALUES (2, 1, 41, '2026-12-01 19:30:00', 1, 200, 'Abertura', 1)"));
  WaitForFormShow();
  TServerPainelView* lPainel = FPrincipal->Painel;
  QVERIFY(lPainel->isVisible());
  // QTRY: the board fills after its first read.
  QTRY_VERIFY(lPainel->Painel().has_value());
  QTreeWidget* lGrid = lPainel->GrdPainel;
  QCOMPARE(lGrid->topLevelItemCount(), 2);
  QTreeWidgetItem* lFestival = lGrid->topLevelItem(0);
  QCOMPARE(lFestival->text(TServerPainelView::coEvento), QStringLiteral("Festival"));
  // Each board cell holds a total and its breakdown on separate lines.
  QCOMPARE(lFestival->text(TServerPainelView::coPendentes), QStringLiteral("1 no total\nVendas 1"));
  QCOMPARE(lFestival->text(TServerPainelView::coUltimoEnvio), QStringLiteral("Nunca"));
  QCOMPARE(lFestival->text(TServerPainelView::coIngressos), QStringLiteral("1 no total\nBilheteria 1"));
  QCOMPARE(lFestival->text(TServerPainelView::coCheckin), QStringLiteral("Feitos 0\nPendentes 1"));
  QCOMPARE(lFestival->text(TServerPainelView::coCaixa),
           QStringLiteral("Suprimentos R$ 200,00\nSangrias R$ 0,00"));
  QTreeWidgetItem* lEncerrado = lGrid->topLevelItem(1);
  QCOMPARE(lEncerrado->text(TServerPainelView::coSituacao), QStringLiteral("Finalizado"));
  QCOMPARE(lEncerrado->text(TServerPainelView::coPendentes), QStringLiteral("1 no total\nCaixas 1"));

  // The upload fails: the board says so after the run, with the cause once.
  FWeb->SetResponse(QStringLiteral("/rest/venda/add"), 500, "Erro interno: recusado");
  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowSynchronizeView();
  FAppender->AnswerNext(TResponse::reYes);
  QTest::mouseClick(lView->BtnUpload, Qt::LeftButton);
  // The board updates after the run, giving the time and the cause once.
  QTRY_COMPARE(lGrid->topLevelItem(0)->text(TServerPainelView::coUltimoResultado),
               QStringLiteral("Falhou às 23:30: Erro interno do servidor web: recusado"));
  lFestival = lGrid->topLevelItem(0);
  // The event's child rows: its last error by kind, then each pending row.
  QStringList lDetails;
  for (int i = 0; i < lFestival->childCount(); ++i)
    lDetails.append(lFestival->child(i)->text(0));
  QCOMPARE(lDetails,
           QStringList({QStringLiteral("Último erro de Vendas (23:30): Erro interno do servidor web: "
                                       "recusado"),
                        QStringLiteral("Vendas • 01/12/2026 20:00:00 • Bilheteria • R$ 80,00 • "
                                       "Inteira Pista (EAN1)")}));
}

// The database stops answering the strip's check: the figure read before
// stays, with its time and why it is not newer, instead of "?".
void TShellTest::StripKeepsTheLastPendingFigureWithTheReason()
{
  SetClock([] { return QDateTime(QDate(2026, 12, 13), QTime(23, 40)); });
  const auto lRestoreClock = qScopeGuard([] { SetClock({}); });
  PrepareSynchronization(true, 600);
  QSignalSpy lChanged(FPrincipal->WebStatusMonitor(), &TWebStatusMonitor::Changed);
  WaitForFormShow();
  // The first figure is read with the clock at 23:40.
  QTRY_COMPARE_WITH_TIMEOUT(lChanged.count(), 1, 20000);
  QVERIFY2(FPrincipal->LblWebStatus->text().contains(QStringLiteral("Pendentes: 1 •")),
           qPrintable(FPrincipal->LblWebStatus->text()));

  // The strip's query no longer runs.
  Exec(QStringLiteral("ALTER TABLE EVENTO ALTER EVE_EXCLUIDO TO EVE_EXCLUIDO_FORA"));
  FPrincipal->WebStatusMonitor()->CheckNow();
  QTRY_COMPARE_WITH_TIMEOUT(lChanged.count(), 2, 20000);
  // The earlier figure stays, with the time it was read and the reason it is not newer.
  QVERIFY2(FPrincipal->LblWebStatus->text().contains(
               QStringLiteral("Pendentes: 1 às 23:40, banco de dados sem resposta")),
           qPrintable(FPrincipal->LblWebStatus->text()));
}

void TShellTest::EveryActionIsReachedByKeyboard()
{
  PrepareSynchronization(true);
  WaitForFormShow();
  // The menu shows its keys.
  QCOMPARE(FPrincipal->NbiSincronizarDados->text(), QStringLiteral("Sincronizar Dados\nAlt+S"));
  QCOMPARE(FPrincipal->NbiDashboard->text(), QStringLiteral("Dashboard\nAlt+D"));

  QPointer<TServerSynchronizeView> lView = FPrincipal->ShowSynchronizeView();
  // The main window is made active so the key clicks reach it.
  FPrincipal->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(FPrincipal.get()));
  QStringList lMnemonics;
  // Each button must have a mnemonic and a :focus style; the four mnemonics must differ, and none
  // may equal a main window action's shortcut.
  for (QPushButton* lButton :
       {lView->BtnCancelar, lView->BtnDownload, lView->BtnUpload, lView->BtnSincronizarTudo})
  {
    const QKeySequence lMnemonic = QKeySequence::mnemonic(lButton->text());
    QVERIFY2(!lMnemonic.isEmpty(), qPrintable(lButton->text()));
    lMnemonics.append(lMnemonic.toString());
    QVERIFY2(lButton->styleSheet().contains(QStringLiteral(":focus")), qPrintable(lButton->text()));
  }
  lMnemonics.removeDuplicates();
  QCOMPARE(lMnemonics.size(), 4);
  for (QAction* lAction : FPrincipal->actions())
    QVERIFY2(!lMnemonics.contains(lAction->shortcut().toString()), qPrintable(lAction->text()));

  // Tab leaves the grid for the buttons.
  lView->GrdEventos->setFocus();
  QTest::keyClick(lView->GrdEventos, Qt::Key_Tab);
  // Tab from the grid lands on Cancelar first.
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(lView->BtnCancelar));
  // Alt+U runs the upload from the keyboard (a mnemonic clicks a moment later).
  FAppender->AnswerNext(TResponse::reNo);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
  QTRY_COMPARE(FAppender->Texts().size(), 1);
  QVERIFY(FAppender->Texts().first().startsWith(
      QStringLiteral("ATENÇÃO! Tem certeza que deseja fazer o upload")));

  // F1 opens the operator's help.
  QString lHelp;
  // Reads the help text and closes the dialog; the text must name a key and a closing choice.
  OnNextDialog<THelpView>(FWatchers.get(), [&lHelp](THelpView& pHelp) {
    lHelp = pHelp.TxtAjuda->toPlainText();
    pHelp.reject();
  });
  // F1 from the grid opens the help as a modal dialog, which the watch answers.
  QTest::keyClick(lView->GrdEventos, Qt::Key_F1);
  QVERIFY2(lHelp.contains(QStringLiteral("Alt+S")) && lHelp.contains(QStringLiteral("Enviar agora e fechar")),
           qPrintable(lHelp));
}

// QTEST_MAIN builds the application and runs the slots above; the moc file supplies the Q_OBJECT
// classes defined in this file.
QTEST_MAIN(TShellTest)
#include "ShellTest.moc"
