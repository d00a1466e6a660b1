/*
 * Implements the process-wide busy window and the two ways of running work under it. Run executes
 * work on the GUI thread after painting the window. RunInBackground executes work on a new thread
 * while the GUI thread keeps pumping events, and the work's step reports come back to the window
 * as queued calls. MarkBusy and HideBusyWindow bracket both paths, so IsBusy and the cursor are
 * restored whether the work returns or throws. The view's FProgress is set only between
 * BeginBackgroundWork and EndBackgroundWork, and CancelWork relies on it.
 */
#include "views/Preloader.h"

#include "common/Progress.h"
#include "views/Resources.h"
#include "web/Connectivity.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <exception>
#include <memory>

TPreloaderView::TPreloaderView(QWidget* pParent)
    : QWidget(pParent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  InitViewResources();
  setObjectName(QStringLiteral("TPreloaderView"));
  // The height is 100 when idle and 150 while background work shows its progress line and button.
  setFixedSize(412, 100);
  // While it shows, clicks and keys on the other windows are dropped: nothing
  // else starts in the middle of the work.
  setWindowModality(Qt::ApplicationModal);

  auto* lPnlPreloader = new QFrame(this);
  lPnlPreloader->setObjectName(QStringLiteral("PnlPreloader"));
  lPnlPreloader->setFrameShape(QFrame::Box);
  lPnlPreloader->setStyleSheet(
      QStringLiteral("#PnlPreloader { background: white; border: 1px solid #8c96a5; }"));
  auto* lOuter = new QVBoxLayout(this);
  lOuter->setContentsMargins(0, 0, 0, 0);
  lOuter->addWidget(lPnlPreloader);

  auto* lPanel3 = new QLabel(QStringLiteral("Execução de Processamento"), lPnlPreloader);
  lPanel3->setObjectName(QStringLiteral("Panel3"));
  lPanel3->setFixedHeight(23);
  lPanel3->setAlignment(Qt::AlignCenter);
  lPanel3->setStyleSheet(
      QStringLiteral("background: #7d8796; color: white; font-weight: bold; font-size: 10pt;"));

  auto* lPanel2 = new QFrame(lPnlPreloader);
  lPanel2->setObjectName(QStringLiteral("Panel2"));
  lPanel2->setStyleSheet(QStringLiteral("#Panel2 { background: #f0f2f5; border: 2px solid #d5dae1; }"));

  auto* lImage1 = new QLabel(lPanel2);
  lImage1->setObjectName(QStringLiteral("Image1"));
  lImage1->setFixedWidth(75);
  lImage1->setAlignment(Qt::AlignCenter);
  lImage1->setPixmap(QPixmap(QStringLiteral(":/icons/preloader.png")));

  const QString lTextStyle = QStringLiteral("color: #5a5f66; font-weight: bold; font-size: 12pt;");
  auto* lLabel1 = new QLabel(QStringLiteral("Aguarde alguns instantes..."), lPanel2);
  lLabel1->setObjectName(QStringLiteral("Label1"));
  lLabel1->setAlignment(Qt::AlignCenter);
  lLabel1->setStyleSheet(lTextStyle);
  LblPreloader = new QLabel(QStringLiteral("Processando..."), lPanel2);
  LblPreloader->setObjectName(QStringLiteral("LblPreloader"));
  LblPreloader->setAlignment(Qt::AlignCenter);
  LblPreloader->setStyleSheet(lTextStyle);

  LblProgresso = new QLabel(lPanel2);
  LblProgresso->setObjectName(QStringLiteral("LblProgresso"));
  LblProgresso->setAlignment(Qt::AlignCenter);
  LblProgresso->setStyleSheet(QStringLiteral("color: #5a5f66; font-size: 10pt;"));
  LblProgresso->hide();
  BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), lPanel2);
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  // Without auto-default, pressing Enter in the window does not trigger Cancelar.
  BtnCancelar->setAutoDefault(false);
  BtnCancelar->hide();
  connect(BtnCancelar, &QPushButton::clicked, this, &TPreloaderView::CancelWork);

  auto* lTexts = new QVBoxLayout;
  lTexts->addWidget(lLabel1);
  lTexts->addWidget(LblPreloader);
  lTexts->addWidget(LblProgresso);
  lTexts->addWidget(BtnCancelar, 0, Qt::AlignHCenter);
  auto* lPanel2Layout = new QHBoxLayout(lPanel2);
  lPanel2Layout->setContentsMargins(2, 2, 2, 2);
  lPanel2Layout->addWidget(lImage1);
  lPanel2Layout->addLayout(lTexts, 1);

  auto* lInner = new QVBoxLayout(lPnlPreloader);
  lInner->setContentsMargins(1, 1, 1, 1);
  lInner->setSpacing(0);
  lInner->addWidget(lPanel3);
  lInner->addWidget(lPanel2, 1);
}

void TPreloaderView::BeginBackgroundWork(TProgress& pProgress)
{
  // The pointer is only valid until EndBackgroundWork, which RunInBackground calls while the
  // progress object still exists.
  FProgress = &pProgress;
  LblProgresso->clear();
  LblProgresso->show();
  BtnCancelar->setEnabled(true);
  BtnCancelar->show();
  setFixedSize(412, 150);
}

bool TPreloaderView::CancelWork()
{
  // The answer is false outside RunInBackground, so a stray click or call does nothing.
  if (!FProgress)
    return false;
  FProgress->Cancel();
  // The button stays disabled and the line keeps "Cancelando..." until the work returns. ShowStep
  // stops overwriting the line once the progress reports cancellation.
  BtnCancelar->setEnabled(false);
  LblProgresso->setText(QStringLiteral("Cancelando..."));
  return true;
}

void TPreloaderView::EndBackgroundWork()
{
  FProgress = nullptr;
  LblProgresso->hide();
  BtnCancelar->hide();
  setFixedSize(412, 100);
}

void TPreloaderView::ShowStep(const QString& pStep, qint64 pDone, qint64 pTotal)
{
  // An empty step keeps the current text and only updates the count.
  if (!pStep.isEmpty())
    LblPreloader->setText(pStep);
  if (FProgress && FProgress->IsCancelled())
    return;
  // For example, pDone 3 and pTotal 10 show "3 de 10". A total of 0 or less clears the line for
  // steps that count nothing.
  LblProgresso->setText(pTotal > 0 ? QStringLiteral("%1 de %2").arg(pDone).arg(pTotal) : QString());
}

namespace
{
// Read by IsBusy and written only on the GUI thread through MarkBusy.
bool GBusy = false;

std::unique_ptr<TPreloaderView>& ViewSlot()
{
  static std::unique_ptr<TPreloaderView> lView;
  return lView;
}

void CenterOnScreen(QWidget& pWidget)
{
  if (QScreen* lScreen = QGuiApplication::primaryScreen())
  {
    QRect lGeometry = pWidget.geometry();
    lGeometry.moveCenter(lScreen->availableGeometry().center());
    pWidget.move(lGeometry.topLeft());
  }
}

// The busy window counts as up until the returned guard goes (nested runs
// restore the outer state).
auto MarkBusy()
{
  const bool lWasBusy = GBusy;
  GBusy = true;
  // The guard restores the previous value, so a nested run leaves GBusy true for the outer one.
  return qScopeGuard([lWasBusy] { GBusy = lWasBusy; });
}

void HideBusyWindow(TPreloaderView& pView)
{
  pView.hide();
  // Override cursors stack, so every level is popped, including any set outside the busy window.
  while (QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
}
} // namespace

void Preloader::Create()
{
  if (!ViewSlot())
    ViewSlot() = std::make_unique<TPreloaderView>();
}

void Preloader::Release()
{
  ViewSlot().reset();
}

TPreloaderView* Preloader::View()
{
  Create();
  return ViewSlot().get();
}

void Preloader::Run(const std::function<void()>& pProcedure, const QString& pText)
{
  TPreloaderView& lView = *View();
  const auto lBusy = MarkBusy();
  if (!pText.isEmpty())
  {
    lView.LblPreloader->setText(pText);
    // Events are processed so the new text is laid out before the window is painted.
    QCoreApplication::processEvents();
  }
  CenterOnScreen(lView);
  lView.show();
  // repaint paints at once, because pProcedure then blocks the GUI thread and no paint event would
  // be handled until it returns.
  lView.repaint();
  lView.raise();
  // An existing override cursor is kept rather than stacked. HideBusyWindow clears all levels
  // anyway.
  if (!QApplication::overrideCursor())
    QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  try
  {
    pProcedure();
  }
  catch (...)
  {
    // The window is hidden before the exception leaves. lBusy then restores the busy flag as the
    // stack unwinds.
    HideBusyWindow(lView);
    throw;
  }
  HideBusyWindow(lView);
}

void Preloader::RunInBackground(const std::function<void(const TProgress& pProgress)>& pWork,
                                const QString& pText)
{
  TPreloaderView& lView = *View();
  const auto lBusy = MarkBusy();
  if (!pText.isEmpty())
    lView.LblPreloader->setText(pText);
  TProgress lProgress;
  // Reports arrive on the worker thread; the window shows them on its own.
  QPointer<TPreloaderView> lTarget(&lView);
  lProgress.SetStepHandler([lTarget](const QString& pStep, qint64 pDone, qint64 pTotal) {
    // Using the view as the context object makes the queued lambda run on the view's thread, the
    // GUI thread, whichever thread reported the step.
    QMetaObject::invokeMethod(
        lTarget.data(),
        [lTarget, pStep, pDone, pTotal] {
          if (lTarget)
            lTarget->ShowStep(pStep, pDone, pTotal);
        },
        Qt::QueuedConnection);
  });
  lView.BeginBackgroundWork(lProgress);
  CenterOnScreen(lView);
  lView.show();
  lView.raise();
  if (!QApplication::overrideCursor())
    QApplication::setOverrideCursor(Qt::BusyCursor);

  std::exception_ptr lError;
  // The lambda captures locals by reference. This is sound because the thread is joined before
  // this function returns.
  std::unique_ptr<QThread> lThread(QThread::create([&pWork, &lProgress, &lError] {
    const TProgressScope lScope(lProgress);
    try
    {
      pWork(lProgress);
    }
    catch (...)
    {
      // The exception is stored and rethrown on the calling thread after the join. The join makes
      // the worker's write visible to that thread.
      lError = std::current_exception();
    }
  }));
  // The thread's end posts an event, which wakes the wait below. A local
  // event loop would not do: once the application was asked to quit, every new
  // loop returns at once.
  bool lFinished = false;
  // finished is emitted on the worker thread, so this lambda is queued to the GUI thread. Its
  // arrival wakes the WaitForMoreEvents wait.
  QObject::connect(lThread.get(), &QThread::finished, &lView, [&lFinished] { lFinished = true; });
  lThread->start();
  while (!lFinished)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  // finished can arrive slightly before the thread has fully exited, so wait() completes the join
  // before the QThread is destroyed.
  lThread->wait();
  lThread.reset();
  // Reports still queued must not reach a progress that is gone.
  QCoreApplication::sendPostedEvents(&lView, QEvent::MetaCall);
  lView.EndBackgroundWork();
  HideBusyWindow(lView);
  if (lError)
    std::rethrow_exception(lError);
}

bool Preloader::CancelBackgroundWork()
{
  return View()->CancelWork();
}

bool Preloader::IsBusy()
{
  return GBusy;
}

// The checks never raise, so nothing leaves Run here.
bool Preloader::IsConnectedInternet()
{
  bool lResult = false;
  // No progress object is passed, and the log name makes a failed check be written to the log.
  Run([&lResult] { lResult = CheckInternet(nullptr, QStringLiteral("Preloader.IsConnectedInternet")); },
      CVerificandoInternet);
  return lResult;
}

bool Preloader::WebServerOnline()
{
  bool lResult = false;
  Run([&lResult] { lResult = CheckWebServer(); }, CVerificandoServidor);
  return lResult;
}
