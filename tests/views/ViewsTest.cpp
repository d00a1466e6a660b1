// The base windows' pieces: message boxes, the busy window and its checks,
// the platform layer (single instance, file version, launcher seam).

#include "common/Exception.h"
#include "common/ProgramLocale.h"
#include "support/RawHttpPeer.h"
#include "support/TempProgramFolder.h"
#include "views/BaseViews.h"
#include "views/FileVersion.h"
#include "views/MessageAppender.h"
#include "views/Platform.h"
#include "views/Preloader.h"
#include "views/ViewAction.h"
#include "web/Connectivity.h"
#include "widgets/ScreenFit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace
{
// Accepts the box shown next with Enter, as a user pressing the default button would.
void PressEnterOnNextBox()
{
  // Fires once the box's modal loop runs events. If no box is modal by then, nothing is pressed.
  QTimer::singleShot(0, [] {
    auto* lBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (lBox)
      QTest::keyClick(lBox, Qt::Key_Return);
  });
}
} // namespace

// A QtTest class: each private slot is a test, and each _data slot supplies the rows for the slot
// of the same name.
class TViewsTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void MessageBoxLook_data();
  void MessageBoxLook();
  void QuestionEnterAnswersTheDefault_data();
  void QuestionEnterAnswersTheDefault();
  void QuestionLeftWithoutAnswerIsNo_data();
  void QuestionLeftWithoutAnswerIsNo();

  void RunHidesTheBusyWindowAfterAFailure();
  void RunShowsTheWindowWhileTheProcedureRuns();
  void RunWithEmptyTextKeepsThePreviousText();
  void ChecksAnswerFalseWhenNothingAnswers();
  void ActionIsNotReenteredWhileOneRuns();
  void ClickWhileTheBusyWindowShowsIsDropped();

  void SecondLockIsRefused();
  void KilledHolderDoesNotBlock();
  void LockFileThatCannotBeCreatedRaises();

  void FileVersionOfAProgramAndOfOtherFiles();
  void VersionCaptionOfAFileWithoutVersion();

  void MdiChildDestroysItselfWhenClosed();
  void QtOwnDialogsSpeakPortuguese();

  void FitOnScreenKeepsTheWindowWhole_data();
  void FitOnScreenKeepsTheWindowWhole();
};

void TViewsTest::MessageBoxLook_data()
{
  QTest::addColumn<int>("Severity");
  QTest::addColumn<int>("Icon");
  QTest::newRow("info") << int(TSeverity::svInfo) << int(QMessageBox::Information);
  QTest::newRow("warn") << int(TSeverity::svWarn) << int(QMessageBox::Warning);
  QTest::newRow("error") << int(TSeverity::svError) << int(QMessageBox::Critical);
  // Fatal gets the same Critical icon as error.
  QTest::newRow("fatal looks like error") << int(TSeverity::svFatal) << int(QMessageBox::Critical);
}

void TViewsTest::MessageBoxLook()
{
  QFETCH(int, Severity);
  QFETCH(int, Icon);
  TServerMessageAppender lAppender;
  const auto lMessage = NewMessage(QStringLiteral("linha 1\nlinha 2"), TSeverity(Severity));
  auto lBox = lAppender.NewMessageBox(*lMessage);
  QCOMPARE(int(lBox->icon()), Icon);
  QCOMPARE(lBox->windowTitle(), QStringLiteral("Vadu | Servidor Local"));
  QCOMPARE(lBox->text(), QStringLiteral("linha 1\nlinha 2"));
  // The box has one button, and it is also the default.
  QCOMPARE(lBox->buttons().size(), 1);
  QCOMPARE(lBox->defaultButton(), lBox->buttons().first());
}

void TViewsTest::QuestionEnterAnswersTheDefault_data()
{
  QTest::addColumn<int>("DefaultFocus");
  QTest::newRow("default yes") << int(TResponse::reYes);
  QTest::newRow("default no") << int(TResponse::reNo);
}

void TViewsTest::QuestionEnterAnswersTheDefault()
{
  QFETCH(int, DefaultFocus);
  TServerMessageAppender lAppender;
  const auto lQuestion = NewQuestion(QStringLiteral("Continuar?"), TResponse(DefaultFocus));
  // The icon is checked on a separate box, before Append shows its own.
  QCOMPARE(int(lAppender.NewQuestionBox(*lQuestion)->icon()), int(QMessageBox::Question));
  PressEnterOnNextBox();
  // Append waits while the box is modal, and the queued Enter answers it.
  lAppender.Append(*lQuestion);
  QCOMPARE(int(lQuestion->Response()), DefaultFocus);
}

void TViewsTest::QuestionLeftWithoutAnswerIsNo_data()
{
  QTest::addColumn<QString>("Way");
  QTest::newRow("escape") << QStringLiteral("escape");
  QTest::newRow("window closed") << QStringLiteral("close");
  QTest::newRow("box hidden, as when the program ends") << QStringLiteral("hide");
}

void TViewsTest::QuestionLeftWithoutAnswerIsNo()
{
  QFETCH(QString, Way);
  TServerMessageAppender lAppender;
  // The default button is "Sim": leaving the box must not take it.
  const auto lQuestion = NewQuestion(QStringLiteral("Continuar?"), TResponse::reYes);
  QTimer::singleShot(0, [Way] {
    auto* lBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!lBox)
      return;
    if (Way == QStringLiteral("escape"))
      QTest::keyClick(lBox, Qt::Key_Escape);
    else if (Way == QStringLiteral("close"))
      lBox->close();
    else
      lBox->hide();
  });
  lAppender.Append(*lQuestion);
  // All three ways must give reNo, although the default is reYes.
  QCOMPARE(int(lQuestion->Response()), int(TResponse::reNo));
}

void TViewsTest::RunHidesTheBusyWindowAfterAFailure()
{
  bool lRaised = false;
  try
  {
    // Run must let the exception pass to its caller.
    Preloader::Run([] { throw Exception(QStringLiteral("Falhou!")); }, QStringLiteral("Fazendo download..."));
  }
  catch (const Exception& lError)
  {
    lRaised = lError.Message() == QStringLiteral("Falhou!");
  }
  QVERIFY(lRaised);
  QVERIFY(!Preloader::View()->isVisible());
  // Even after a failure, the busy window is hidden and the wait cursor is removed.
  QVERIFY(!QApplication::overrideCursor());
}

void TViewsTest::RunShowsTheWindowWhileTheProcedureRuns()
{
  bool lVisible = false;
  Qt::CursorShape lCursor = Qt::ArrowCursor;
  QString lText;
  Preloader::Run(
      [&] {
        lVisible = Preloader::View()->isVisible();
        // With no override cursor, this records the arrow cursor.
        lCursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        lText = Preloader::View()->LblPreloader->text();
      },
      QStringLiteral("Fazendo upload..."));
  QVERIFY(lVisible);
  QCOMPARE(lCursor, Qt::WaitCursor);
  QCOMPARE(lText, QStringLiteral("Fazendo upload..."));
  QVERIFY(!Preloader::View()->isVisible());
  QVERIFY(!QApplication::overrideCursor());
}

void TViewsTest::RunWithEmptyTextKeepsThePreviousText()
{
  Preloader::Run([] {}, QStringLiteral("Sincronizando dados iniciais..."));
  QString lText;
  // An empty text must leave the label as the previous Run set it.
  Preloader::Run([&] { lText = Preloader::View()->LblPreloader->text(); }, QString());
  QCOMPARE(lText, QStringLiteral("Sincronizando dados iniciais..."));
}

void TViewsTest::ChecksAnswerFalseWhenNothingAnswers()
{
  TTempProgramFolder lFolder;
  const QByteArray lPort = QByteArray::number(ClosedPort());
  // Both property files point at the same port, so neither check gets an answer.
  lFolder.WriteFile(QStringLiteral("VaduServer.properties"),
                    "Server.InternetCheckUrl=http://127.0.0.1:" + lPort + "/\r\n");
  lFolder.WriteFile(QStringLiteral("VaduWeb.properties"),
                    "Web.Host=http://127.0.0.1\r\nWeb.Port=" + lPort + "\r\nWeb.AppPath=/vadu\r\n");
  // An empty check and one that throws must both give false, and the check is left empty again at
  // the end.
  SetWebServerCheck({});
  QVERIFY(!Preloader::IsConnectedInternet());
  QVERIFY(!Preloader::WebServerOnline());
  SetWebServerCheck([]() -> bool { throw Exception(QStringLiteral("sem resposta")); });
  QVERIFY(!Preloader::WebServerOnline());
  SetWebServerCheck({});
  // Neither failed check may leave the busy window showing.
  QVERIFY(!Preloader::View()->isVisible());
}

void TViewsTest::ActionIsNotReenteredWhileOneRuns()
{
  QStringList lRuns;
  const bool lDone = RunViewAction(QStringLiteral("TProbe.First"), QString(), [&lRuns] {
    lRuns.append(QStringLiteral("first"));
    // A shortcut delivered while the first action still runs.
    const bool lSecond = RunViewAction(QStringLiteral("TProbe.Second"), QString(),
                                       [&lRuns] { lRuns.append(QStringLiteral("second")); });
    // QVERIFY inside the lambda returns only from the lambda, but it still fails the test.
    QVERIFY(!lSecond);
    QVERIFY(IsViewActionRunning());
  });
  QVERIFY(lDone);
  QCOMPARE(lRuns, QStringList{QStringLiteral("first")});
  QVERIFY(!IsViewActionRunning());
  // Once the first action has ended, the same second action runs.
  QVERIFY(RunViewAction(QStringLiteral("TProbe.Second"), QString(),
                        [&lRuns] { lRuns.append(QStringLiteral("second")); }));
  QCOMPARE(lRuns, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

void TViewsTest::ClickWhileTheBusyWindowShowsIsDropped()
{
  QWidget lWindow;
  auto* lButton = new QPushButton(QStringLiteral("Dashboard"), &lWindow);
  lButton->setGeometry(10, 10, 120, 30);
  lWindow.resize(300, 100);
  lWindow.show();
  QVERIFY(QTest::qWaitForWindowExposed(&lWindow));
  QSignalSpy lClicked(lButton, &QPushButton::clicked);
  Preloader::Run(
      [&] {
        // A click that reaches the window system while the work runs.
        QTest::mouseClick(lWindow.windowHandle(), Qt::LeftButton, {}, lButton->geometry().center());
        QCoreApplication::processEvents();
      },
      QStringLiteral("Fazendo download..."));
  QCOMPARE(lClicked.count(), 0);
  // The same click after Run must reach the button once.
  QTest::mouseClick(lWindow.windowHandle(), Qt::LeftButton, {}, lButton->geometry().center());
  QCOMPARE(lClicked.count(), 1);
}

void TViewsTest::SecondLockIsRefused()
{
  QTemporaryDir lRuntime;
  // Points the runtime folder at a temporary one, and the path check shows the lock file lands
  // there.
  qputenv("XDG_RUNTIME_DIR", lRuntime.path().toLocal8Bit());
  auto lFirst = TSingleInstance::TryAcquire(QStringLiteral("VaduServer"));
  QVERIFY(lFirst);
  QVERIFY(TSingleInstance::LockFilePath(QStringLiteral("VaduServer")).startsWith(lRuntime.path()));
  // The same process is refused while the first lock is held.
  QVERIFY(!TSingleInstance::TryAcquire(QStringLiteral("VaduServer")));
  lFirst.reset();
  QVERIFY(TSingleInstance::TryAcquire(QStringLiteral("VaduServer")));
}

void TViewsTest::KilledHolderDoesNotBlock()
{
  QTemporaryDir lRuntime;
  qputenv("XDG_RUNTIME_DIR", lRuntime.path().toLocal8Bit());
  const QString lLockFile = TSingleInstance::LockFilePath(QStringLiteral("VaduServer"));
  // Another process takes the same advisory lock, as a running copy would;
  // without forking, so killing it kills the holder of the lock.
  QProcess lHolder;
  // flock --no-fork holds an exclusive lock and runs sleep in the same process, so killing it
  // drops the lock.
  lHolder.start(QStringLiteral("flock"), {QStringLiteral("--no-fork"), QStringLiteral("-x"), lLockFile,
                                          QStringLiteral("sleep"), QStringLiteral("60")});
  QVERIFY(lHolder.waitForStarted());
  // Polls for up to 5 s, since flock needs time to create and lock the file.
  QTRY_VERIFY_WITH_TIMEOUT(
      QFile::exists(lLockFile) && !TSingleInstance::TryAcquire(QStringLiteral("VaduServer")), 5000);
  lHolder.kill();
  lHolder.waitForFinished();
  // The advisory lock ends with its holder's process, so a fresh attempt succeeds.
  QTRY_VERIFY_WITH_TIMEOUT(TSingleInstance::TryAcquire(QStringLiteral("VaduServer")) != nullptr, 5000);
}

void TViewsTest::LockFileThatCannotBeCreatedRaises()
{
  const QString lName = QStringLiteral("VaduServerLockTest");
  // A folder at the lock file's path cannot be opened as a file.
  QVERIFY(QDir().mkpath(TSingleInstance::LockFilePath(lName)));
  try
  {
    TSingleInstance::TryAcquire(lName);
    // TryAcquire must throw here, because returning null would mean a second instance.
    QFAIL("a lock file that cannot be opened is no second instance");
  }
  catch (const ESingleInstanceException& lError)
  {
    QVERIFY2(lError.Message().contains(TSingleInstance::LockFilePath(lName)), qPrintable(lError.Message()));
  }
  // The folder is outside any temporary folder, so it is removed by hand.
  QDir(TSingleInstance::LockFilePath(lName)).removeRecursively();
}

void TViewsTest::FileVersionOfAProgramAndOfOtherFiles()
{
  TFileVersion lVersion;
  // The test binary carries the build's version.
  QVERIFY(GetFileVersion(QCoreApplication::applicationFilePath(), lVersion));
  QCOMPARE(lVersion.Major, quint16(VADU_VERSION_MAJOR));
  QCOMPARE(lVersion.Minor, quint16(VADU_VERSION_MINOR));
  QCOMPARE(lVersion.Release, quint16(VADU_VERSION_PATCH));
  QCOMPARE(lVersion.Build, quint16(VADU_VERSION_TWEAK));
  QCOMPARE(ExecutableVersion(QCoreApplication::applicationFilePath()), QStringLiteral(VADU_VERSION_TEXT));

  QTemporaryDir lDir;
  const QString lPlain = lDir.filePath(QStringLiteral("plain.bin"));
  QFile lFile(lPlain);
  QVERIFY(lFile.open(QIODevice::WriteOnly));
  lFile.write(QByteArray(4096, 'x'));
  lFile.close();
  for (const QString& lName :
       {lPlain, lDir.filePath(QStringLiteral("missing.exe")), QStringLiteral("/bin/sh")})
  {
    // Filled with ones first, so a zero sum shows that failure resets every field.
    lVersion = {1, 1, 1, 1};
    QVERIFY2(!GetFileVersion(lName, lVersion), qPrintable(lName));
    QCOMPARE(lVersion.Major + lVersion.Minor + lVersion.Release + lVersion.Build, 0);
  }
}

void TViewsTest::VersionCaptionOfAFileWithoutVersion()
{
  // A file without a version is captioned with zeros.
  QCOMPARE(ExecutableVersionCaption(QStringLiteral("/bin/sh")), QStringLiteral("Versão: 0.0.0.0"));
  QCOMPARE(ExecutableVersionCaption(QCoreApplication::applicationFilePath()),
           QStringLiteral("Versão: ") + QStringLiteral(VADU_VERSION_TEXT));
}

void TViewsTest::MdiChildDestroysItselfWhenClosed()
{
  QPointer<TServerBaseMDIChildView> lView = new TServerBaseMDIChildView();
  lView->show();
  QTest::keyClick(lView, Qt::Key_Escape);
  // QTRY_VERIFY waits, since the deletion may come through the event loop.
  QTRY_VERIFY(lView.isNull());
}

// File dialogs, page set-up and standard buttons come from Qt itself.
void TViewsTest::QtOwnDialogsSpeakPortuguese()
{
  QVERIFY(InstallQtTranslations());
  QDialogButtonBox lButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QCOMPARE(lButtons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
  // Qt's own contexts, such as QFileDialog, are translated too.
  QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
}

void TViewsTest::FitOnScreenKeepsTheWindowWhole_data()
{
  QTest::addColumn<QRect>("wanted");
  QTest::addColumn<QRect>("fitted");
  // A box-office laptop: 1366 x 768 with a task bar of 40 pixels at the bottom.
  QTest::newRow("inside stays") << QRect(100, 100, 280, 460) << QRect(100, 100, 280, 460);
  // 1250 + 280 = 1530 is past 1366, so x becomes 1366 - 280 = 1086.
  QTest::newRow("past the right edge") << QRect(1250, 40, 280, 460) << QRect(1086, 40, 280, 460);
  // 500 + 460 = 960 is past 728, so y becomes 728 - 460 = 268.
  QTest::newRow("past the bottom") << QRect(300, 500, 280, 460) << QRect(300, 268, 280, 460);
  QTest::newRow("left of the screen") << QRect(-50, -20, 280, 460) << QRect(0, 0, 280, 460);
  // A height of 900 is cut to 728 at y 0, and x is pulled back to 1086 as in the right-edge case.
  QTest::newRow("taller than the screen") << QRect(1200, 10, 280, 900) << QRect(1086, 0, 280, 728);
}

void TViewsTest::FitOnScreenKeepsTheWindowWhole()
{
  QFETCH(QRect, wanted);
  QFETCH(QRect, fitted);
  // 768 minus the 40-pixel task bar gives a height of 728.
  const QRect lScreen(0, 0, 1366, 728);
  QCOMPARE(FitOnScreen(wanted, lScreen), fitted);
  // Whatever the row, the fitted rectangle lies wholly on the screen.
  QVERIFY(lScreen.contains(FitOnScreen(wanted, lScreen)));
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TViewsTest)
#include "ViewsTest.moc"
