/*
 * Builds and runs the local server's main window: a navigation column of Alt-key actions on the
 * left, an MDI area whose viewport holds the board (Painel) behind the child windows, and a status
 * bar with clock, version, configured text, auto-sync, web-status and backup panels. Work that
 * reads the configuration or the database waits for FormShow, which the first show event queues.
 * The auto synchronizer, the web monitor, the board and the synchronize window all report back
 * through SynchronizationEnded and WebStatusChanged, which re-read the board, the open synchronize
 * windows and the status labels. Closing runs through closeEvent, which may ask the operator,
 * upload offline rows, or wait for a running synchronisation with a polling timer before the real
 * close.
 */
#include "app/ServerPrincipalView.h"

#include "app/AutoSynchronizer.h"
#include "app/BackgroundSynchronization.h"
#include "app/BackupStrip.h"
#include "app/DashboardHook.h"
#include "app/ServerPainelView.h"
#include "app/ServerSynchronizeView.h"
#include "app/StartupServerRefresh.h"
#include "app/SynchronizeAllNow.h"
#include "app/WebStatusMonitor.h"
#include "common/Clock.h"
#include "common/MessageContext.h"
#include "common/OperatorMessage.h"
#include "common/StopSignals.h"
#include "config/ServerConfig.h"
#include "db/ServerDatabase.h"
#include "db/ServerSincronizacao.h"
#include "logging/Logger.h"
#include "sync/SynchronizeActions.h"
#include "sync/SynchronizeQuestions.h"
#include "update/UpdateCheck.h"
#include "update/UpdateNotice.h"
#include "views/FileVersion.h"
#include "views/HelpView.h"
#include "views/Platform.h"
#include "views/Preloader.h"
#include "views/Resources.h"
#include "views/ViewAction.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// Used as the window title, and again after the configured application name once FormShow has read
// the settings.
const QString CApplicationTitle = QStringLiteral("Vadu | Servidor Local");
} // namespace

// Only the viewport is repainted, so paintEvent draws the new logo; a null pixmap makes paintEvent
// draw no logo at all.
void TLogoMdiArea::SetLogo(const QPixmap& pLogo)
{
  FLogo = pLogo;
  viewport()->update();
}

// The widget is moved into the viewport and lowered below its siblings, so the MDI child windows
// paint above it; pWidget must not be null. After this it is resized only by viewportEvent.
void TLogoMdiArea::SetBackgroundWidget(QWidget* pWidget)
{
  FBackground = pWidget;
  FBackground->setParent(viewport());
  FBackground->setGeometry(viewport()->rect());
  FBackground->lower();
  FBackground->show();
}

bool TLogoMdiArea::viewportEvent(QEvent* pEvent)
{
  // Keeps the background widget filling the viewport on each resize; every event still goes on to
  // QMdiArea so its own handling of child windows is untouched.
  if (FBackground && pEvent->type() == QEvent::Resize)
    FBackground->setGeometry(viewport()->rect());
  return QMdiArea::viewportEvent(pEvent);
}

void TLogoMdiArea::paintEvent(QPaintEvent* pEvent)
{
  // The base class paints the area's background first, so the logo is drawn on top of it.
  QMdiArea::paintEvent(pEvent);
  if (FLogo.isNull())
    return;
  QPainter lPainter(viewport());
  QSize lSize = FLogo.size();
  // A logo larger than the viewport on either side is shrunk to fit, keeping its proportions; a
  // smaller one keeps its size and is never enlarged. For example, an 800x400 logo in a 600x700
  // viewport becomes 600x300 and is centred.
  if (lSize.width() > viewport()->width() || lSize.height() > viewport()->height())
    lSize.scale(viewport()->size(), Qt::KeepAspectRatio);
  QRect lTarget(QPoint(), lSize);
  lTarget.moveCenter(viewport()->rect().center());
  lPainter.setRenderHint(QPainter::SmoothPixmapTransform);
  lPainter.drawPixmap(lTarget, FLogo);
}

// Builds the widgets only; configuration, logo, database and synchronisation wait for FormShow.
TServerPrincipalView::TServerPrincipalView(QWidget* pParent) : QMainWindow(pParent)
{
  InitViewResources();
  setObjectName(QStringLiteral("TServerPrincipalView"));
  setWindowTitle(CApplicationTitle);
  setWindowIcon(QIcon(QStringLiteral(":/icons/aplicacao.png")));
  setWindowState(Qt::WindowMaximized);
  resize(1280, 800);

  MdiArea = new TLogoMdiArea(this);
  MdiArea->setObjectName(QStringLiteral("ImgLogo"));
  MdiArea->setBackground(QColor(0xf4, 0xf6, 0xf9));
  auto* lCentral = new QWidget(this);
  auto* lLayout = new QHBoxLayout(lCentral);
  lLayout->setContentsMargins(0, 0, 0, 0);
  lLayout->setSpacing(0);
  // Must come before addWidget below, since it creates dxNavBar1.
  CreateNavigation();
  lLayout->addWidget(dxNavBar1);
  UpdateNotice = new TUpdateNotice(lCentral);
  auto* lWorkArea = new QVBoxLayout;
  lWorkArea->setSpacing(0);
  lWorkArea->addWidget(UpdateNotice);
  lWorkArea->addWidget(MdiArea, 1);
  lLayout->addLayout(lWorkArea, 1);
  setCentralWidget(lCentral);
  // Created without a parent; SetBackgroundWidget reparents it into the MDI viewport.
  Painel = new TServerPainelView;
  MdiArea->SetBackgroundWidget(Painel);
  connect(Painel, &TServerPainelView::SincronizarTudo, this, &TServerPrincipalView::PainelSincronizarTudo);
  CreateStatusBar();
  FAutoSynchronizer = new TAutoSynchronizer(this);
  connect(FAutoSynchronizer, &TAutoSynchronizer::Finished, this,
          &TServerPrincipalView::AutoSynchronizationFinished);
  FWebStatus = new TWebStatusMonitor(this);
  connect(FWebStatus, &TWebStatusMonitor::Changed, this, &TServerPrincipalView::WebStatusChanged);

  // Not started here: CloseAfterSynchronization starts it, and it then polls CloseWhenIdle every
  // 200 ms until no synchronisation runs.
  FCloseTimer = new QTimer(this);
  FCloseTimer->setInterval(200);
  connect(FCloseTimer, &QTimer::timeout, this, &TServerPrincipalView::CloseWhenIdle);

  TmrDataHora = new QTimer(this);
  TmrDataHora->setObjectName(QStringLiteral("TmrDataHora"));
  TmrDataHora->setInterval(1000);
  connect(TmrDataHora, &QTimer::timeout, this, &TServerPrincipalView::TmrDataHoraTimer);
  // The first tick comes after one second; until then the clock panel shows its placeholder text.
  TmrDataHora->start();
}

// Creates an Alt+key action owned by the window and added to it, so the shortcut works while the
// window has focus. For caption "Dashboard" and Qt::Key_D the shortcut is Alt+D in native text,
// the icon text is "Dashboard", a line break and that key, and the tooltip is "Dashboard (Alt+D)".
QAction* TServerPrincipalView::NewAction(const QString& pName, const QString& pCaption, int pKey,
                                         const QString& pIcon, void (TServerPrincipalView::*pHandler)())
{
  auto* lAction = new QAction(QIcon(pIcon), pCaption, this);
  lAction->setObjectName(pName);
  lAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key(pKey)));
  // The menu shows its keys under each item.
  const QString lKey = lAction->shortcut().toString(QKeySequence::NativeText);
  lAction->setIconText(pCaption + u'\n' + lKey);
  lAction->setToolTip(QStringLiteral("%1 (%2)").arg(pCaption, lKey));
  connect(lAction, &QAction::triggered, this, pHandler);
  addAction(lAction);
  return lAction;
}

// The item is first parented to dxNavBar1, so CreateNavigation must create that frame before
// calling this. The default action supplies the text, icon, tooltip and trigger.
QToolButton* TServerPrincipalView::NewNavigationItem(const QString& pName, QAction* pAction)
{
  auto* lItem = new QToolButton(dxNavBar1);
  lItem->setObjectName(pName);
  lItem->setDefaultAction(pAction);
  lItem->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  lItem->setIconSize(QSize(24, 24));
  lItem->setAutoRaise(true);
  lItem->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  lItem->setCursor(Qt::PointingHandCursor);
  return lItem;
}

void TServerPrincipalView::CreateNavigation()
{
  dxNavBar1 = new QFrame(this);
  dxNavBar1->setObjectName(QStringLiteral("dxNavBar1"));
  dxNavBar1->setFixedWidth(193);
  // The rules select by object name, so the names given to the frames and the label below must
  // match these selectors.
  dxNavBar1->setStyleSheet(
      QStringLiteral("#dxNavBar1 { background: #e4e8ee; border-right: 1px solid #b9c1cc; }"
                     "#NbgMenuPrincipal { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 "
                     "#f7f8fa, stop:1 #d3d9e1);"
                     " border: 1px solid #b9c1cc; color: #2e3a4b; font-weight: bold; padding: 6px; }"
                     "#NbgItems { background: white; border: 1px solid #b9c1cc; border-top: none; }"
                     "#NbgItems QToolButton { font-size: 12pt; color: #1f3a60; padding: 4px; text-align: "
                     "left; border: none; }"
                     "#NbgItems QToolButton:hover { background: #e8eef7; }"));

  ActSincronizarDados =
      NewAction(QStringLiteral("ActSincronizarDados"), QStringLiteral("Sincronizar Dados"), Qt::Key_S,
                QStringLiteral(":/icons/sincronizar.png"), &TServerPrincipalView::ActSincronizarDadosExecute);
  ActDashboard =
      NewAction(QStringLiteral("ActDashboard"), QStringLiteral("Dashboard"), Qt::Key_D,
                QStringLiteral(":/icons/dashboard.png"), &TServerPrincipalView::ActDashboardExecute);
  ActFaleConosco =
      NewAction(QStringLiteral("ActFaleConosco"), QStringLiteral("Fale Conosco"), Qt::Key_F,
                QStringLiteral(":/icons/fale-conosco.png"), &TServerPrincipalView::ActFaleConoscoExecute);
  ActWebSite = NewAction(QStringLiteral("ActWebSite"), QStringLiteral("WebSite"), Qt::Key_W,
                         QStringLiteral(":/icons/website.png"), &TServerPrincipalView::ActWebSiteExecute);
  // F1 uses an application-wide shortcut context, so it works from any window of the program, not
  // only while this one has focus.
  ActAjuda = new QAction(QStringLiteral("Ajuda"), this);
  ActAjuda->setObjectName(QStringLiteral("ActAjuda"));
  ActAjuda->setShortcut(QKeySequence(Qt::Key_F1));
  ActAjuda->setShortcutContext(Qt::ApplicationShortcut);
  connect(ActAjuda, &QAction::triggered, this, &TServerPrincipalView::ActAjudaExecute);
  addAction(ActAjuda);
  ActSair = new QAction(QStringLiteral("Sair"), this);
  ActSair->setObjectName(QStringLiteral("ActSair"));
  ActSair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Goes through close(), so Ctrl+Q meets the same checks in closeEvent as the window's own close
  // button.
  connect(ActSair, &QAction::triggered, this, &QWidget::close);
  addAction(ActSair);

  NbgMenuPrincipal = new QLabel(QStringLiteral("Menu Principal"), dxNavBar1);
  NbgMenuPrincipal->setObjectName(QStringLiteral("NbgMenuPrincipal"));
  auto* lItems = new QFrame(dxNavBar1);
  lItems->setObjectName(QStringLiteral("NbgItems"));
  auto* lItemsLayout = new QVBoxLayout(lItems);
  lItemsLayout->setContentsMargins(2, 4, 2, 4);
  NbiSincronizarDados = NewNavigationItem(QStringLiteral("NbiSincronizarDados"), ActSincronizarDados);
  NbiDashboard = NewNavigationItem(QStringLiteral("NbiDashboard"), ActDashboard);
  NbiFaleConosco = NewNavigationItem(QStringLiteral("NbiFaleConosco"), ActFaleConosco);
  NbiWebSite = NewNavigationItem(QStringLiteral("NbiWebSite"), ActWebSite);
  // Moved into the white NbgItems frame so its style rules apply to them and its layout stacks
  // them.
  for (QToolButton* lItem : {NbiSincronizarDados, NbiDashboard, NbiFaleConosco, NbiWebSite})
  {
    lItem->setParent(lItems);
    lItemsLayout->addWidget(lItem);
  }

  auto* lLayout = new QVBoxLayout(dxNavBar1);
  lLayout->setContentsMargins(3, 3, 3, 3);
  lLayout->setSpacing(0);
  lLayout->addWidget(NbgMenuPrincipal);
  lLayout->addWidget(lItems);
  // The stretch keeps the group at the top of the column.
  lLayout->addStretch(1);
}

// The panels' order is fixed, because code elsewhere reaches them by index: 0 is the clock, 1 the
// version, 2 the configured status text.
void TServerPrincipalView::CreateStatusBar()
{
  struct TPanel
  {
    const char* Name;
    int Width;
    int MinWidth;
    QString Text;
  };
  const TPanel lPanels[] = {
      {"PnlDataHora", 210, 210, QStringLiteral("Data e Hora Atual: DD/MM/YYYY 00:00:00")},
      {"PnlVersao", 125, 125, QStringLiteral("Versão: 0.0.0.0")},
      {"PnlStatus", 365, 300, QString()},
  };
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->setSizeGripEnabled(false);
  // The first two panels get a minimum width of the larger of their table minimum and their
  // placeholder's size hint, so the longest expected text fits; panel 2 has no minimum and stretch
  // 1, so it takes what room is left.
  for (int lIndex = 0; lIndex < 3; ++lIndex)
  {
    // The free text of the settings gives up its room first, elided.
    QLabel* lPanel = lIndex == 2 ? new TElidedLabel(lPanels[lIndex].Text, statusBar())
                                 : new QLabel(lPanels[lIndex].Text, statusBar());
    lPanel->setObjectName(QString::fromLatin1(lPanels[lIndex].Name));
    lPanel->setAlignment(Qt::AlignCenter);
    if (lIndex != 2)
      lPanel->setMinimumWidth(std::max(lPanels[lIndex].MinWidth, lPanel->sizeHint().width()));
    lPanel->resize(lPanels[lIndex].Width, lPanel->height());
    lPanel->setFrameShape(QFrame::StyledPanel);
    statusBar()->addWidget(lPanel, lIndex == 2 ? 1 : 0);
    StatusBarPanels[lIndex] = lPanel;
  }
  // Permanent widgets sit at the right of the bar. This one stays hidden until
  // StartAutoSynchronization finds a positive interval.
  LblSincronizacao = new TElidedLabel(this);
  LblSincronizacao->setObjectName(QStringLiteral("LblSincronizacao"));
  LblSincronizacao->setFrameShape(QFrame::StyledPanel);
  LblSincronizacao->hide();
  statusBar()->addPermanentWidget(LblSincronizacao);
  LblWebStatus = new TElidedLabel(this);
  // Starts from a default TWebStatus, so the label has text before the monitor's first check.
  LblWebStatus->SetText(WebStatusText(TWebStatus(), Now()));
  LblWebStatus->setObjectName(QStringLiteral("LblWebStatus"));
  LblWebStatus->setFrameShape(QFrame::StyledPanel);
  statusBar()->addPermanentWidget(LblWebStatus);
  BackupStrip = new TBackupStrip(this);
  statusBar()->addPermanentWidget(BackupStrip);
}

void TServerPrincipalView::showEvent(QShowEvent* pEvent)
{
  QMainWindow::showEvent(pEvent);
  // FShown keeps FormShow to the first show; restoring the window from minimised shows it again.
  // The queued call lets this event return and the window paint before the slow steps run.
  if (!FShown)
  {
    FShown = true;
    QMetaObject::invokeMethod(this, &TServerPrincipalView::FormShow, Qt::QueuedConnection);
  }
}

void TServerPrincipalView::FormShow()
{
  const TServerConfig& lConfig = TServerConfig::Instance();
  setWindowTitle(lConfig.AppName() + QStringLiteral(" | ") + CApplicationTitle);
  // StatusBarPanels[2] was created as a TElidedLabel in CreateStatusBar, which makes the
  // static_cast on the next line valid.
  StatusBarPanels[1]->setText(ExecutableVersionCaption(QCoreApplication::applicationFilePath()));
  static_cast<TElidedLabel*>(StatusBarPanels[2])->SetText(lConfig.StatusBar());
  // The logo is loaded only when a path is set and the file exists; the board receives the same
  // pixmap the MDI area holds.
  if (!lConfig.AppLogo().isEmpty() && QFileInfo::exists(lConfig.AppLogo()))
  {
    MdiArea->SetLogo(QPixmap(lConfig.AppLogo()));
    Painel->SetLogo(MdiArea->Logo());
  }
  UpdateServer();
  // Before the checks of other threads: the board opens the database here.
  Painel->Refresh();
  // The next run shown on the board is read after Start, since the synchronizer only knows it once
  // started.
  StartAutoSynchronization();
  FWebStatus->Start(std::chrono::seconds(lConfig.WebStatusSeconds()));
  Painel->SetProximaSincronizacao(FAutoSynchronizer->NextRun());
  // The update offer comes last, so a slow check does not hold back the rest of the start.
  if (const std::optional<TUpdateOffer> lOffer = FindUpdateOffer(TVaduAplicacao::appServer))
    UpdateNotice->Offer(*lOffer);
}

// Start is called even for zero or negative minutes; the label is then left hidden. With 15
// minutes and 3 offline rows the label reads "Sincronização automática: a cada 15 min | Pendentes:
// 3".
void TServerPrincipalView::StartAutoSynchronization()
{
  const int lMinutes = TServerConfig::Instance().AutoSyncMinutes();
  FAutoSynchronizer->Start(lMinutes);
  if (lMinutes <= 0)
    return;
  QString lText = QStringLiteral("Sincronização automática: a cada %1 min").arg(lMinutes);
  try
  {
    lText += QStringLiteral(" | Pendentes: %1").arg(TotalOffline(FindPendenciasEventos(ServerConnection())));
  }
  catch (...)
  {
    // The count comes with the first run.
  }
  LblSincronizacao->SetText(lText);
  LblSincronizacao->show();
}

void TServerPrincipalView::AutoSynchronizationFinished()
{
  // The tooltip is replaced only when the last result carries a message, and then holds the label
  // text plus that message.
  LblSincronizacao->SetText(
      AutoSyncStatusText(FAutoSynchronizer->LastRun(), FAutoSynchronizer->LastResult()));
  if (!FAutoSynchronizer->LastResult().Message.isEmpty())
    LblSincronizacao->setToolTip(LblSincronizacao->text() + QStringLiteral("\n\n") +
                                 FAutoSynchronizer->LastResult().Message);
  LblSincronizacao->show();
  SynchronizationEnded();
}

void TServerPrincipalView::SynchronizationEnded()
{
  // Only child windows of class TServerSynchronizeView re-read their pending rows; other child
  // windows are left as they are.
  for (QMdiSubWindow* lSubWindow : MdiArea->subWindowList())
    if (auto* lView = qobject_cast<TServerSynchronizeView*>(lSubWindow->widget()))
      lView->RefreshPendencias();
  FWebStatus->CheckNow();
  Painel->SetProximaSincronizacao(FAutoSynchronizer->NextRun());
  Painel->Refresh();
}

void TServerPrincipalView::WebStatusChanged()
{
  const TWebStatus& lStatus = FWebStatus->Status();
  LblWebStatus->SetText(WebStatusText(lStatus, Now()));
  Painel->SetWebStatus(lStatus);
  Painel->SetProximaSincronizacao(FAutoSynchronizer->NextRun());
  // Red only after a check found the web system down; before the first check Checked is false and
  // the label keeps its normal style.
  const bool lOffline = lStatus.Checked && !lStatus.Online;
  LblWebStatus->setStyleSheet(lOffline ? QStringLiteral("QLabel { background: #c62828; color: white; }")
                                       : QString());
  // This also returns before the first check, while Online is still false.
  if (!lStatus.Online)
    return;
  // A window opened while the web system was down may work now.
  for (QMdiSubWindow* lSubWindow : MdiArea->subWindowList())
    if (auto* lView = qobject_cast<TServerSynchronizeView*>(lSubWindow->widget()))
      lView->ShowOnline();
}

// ShowChildView returns the already open window on later calls, so UniqueConnection keeps each
// signal from being connected again on every call and refreshing several times.
TServerSynchronizeView* TServerPrincipalView::ShowSynchronizeView()
{
  auto* lView = ShowChildView<TServerSynchronizeView>();
  connect(lView, &TServerSynchronizeView::ActionFinished, FWebStatus, &TWebStatusMonitor::CheckNow,
          Qt::UniqueConnection);
  connect(lView, &TServerSynchronizeView::ActionFinished, Painel, &TServerPainelView::Refresh,
          Qt::UniqueConnection);
  return lView;
}

void TServerPrincipalView::UpdateServer()
{
  // The database may not open: the main window stays, the user is told. No
  // action starts meanwhile.
  RunViewAction(QStringLiteral("TServerPrincipalView.FormShow"), QString(), [] { RunServerStep(); });
}

void TServerPrincipalView::TmrDataHoraTimer()
{
  // The date uses the system locale's short format; the time, in HH:mm:ss, is appended unless it
  // equals QTime(0, 0).
  const QDateTime lNow = Now();
  const QLocale lLocale;
  QString lText = lLocale.toString(lNow.date(), QLocale::ShortFormat);
  if (lNow.time() != QTime(0, 0))
    lText += u' ' + lLocale.toString(lNow.time(), QStringLiteral("HH:mm:ss"));
  StatusBarPanels[0]->setText(QStringLiteral("Data e Hora Atual: ") + lText);
}

// Looks for an open child whose exact class name matches pClass, in creation order, so a subclass
// of that class does not count. Only when none is found is pCreate called; either way the view is
// brought to the front.
TVaduBaseMDIChildView*
TServerPrincipalView::ShowChildView(const QMetaObject& pClass,
                                    const std::function<TVaduBaseMDIChildView*()>& pCreate)
{
  TVaduBaseMDIChildView* lView = nullptr;
  for (QMdiSubWindow* lSubWindow : MdiArea->subWindowList(QMdiArea::CreationOrder))
  {
    QWidget* lWidget = lSubWindow->widget();
    if (lWidget && qstrcmp(lWidget->metaObject()->className(), pClass.className()) == 0)
    {
      lView = static_cast<TVaduBaseMDIChildView*>(lWidget);
      break;
    }
  }
  if (!lView)
  {
    lView = pCreate();
    // Read before addSubWindow wraps the view, and applied to the sub-window instead, since that
    // frame is what the MDI area maximises.
    const bool lMaximized = lView->windowState().testFlag(Qt::WindowMaximized);
    QMdiSubWindow* lSubWindow = MdiArea->addSubWindow(lView);
    // Closing the sub-window deletes it, so the next call finds nothing and creates a new view.
    lSubWindow->setAttribute(Qt::WA_DeleteOnClose);
    lSubWindow->setWindowIcon(lView->windowIcon());
    lView->show();
    if (lMaximized)
      lSubWindow->showMaximized();
    else
      lSubWindow->show();
  }
  lView->BringToFront();
  return lView;
}

void TServerPrincipalView::ActSincronizarDadosExecute()
{
  RunViewAction(QStringLiteral("TServerPrincipalView.ActSincronizarDadosExecute"),
                QStringLiteral("Não foi possível sincronizar os dados: "), [this] {
                  // Stays -1 when the count cannot be read; the question text is then built
                  // without the count.
                  qint64 lPendentes = -1;
                  try
                  {
                    lPendentes = TotalOffline(FindPendenciasEventos(ServerConnection()));
                  }
                  catch (...)
                  {
                    // The question does without the count.
                  }
                  // The default answer is No; any answer other than Yes ends the action with
                  // nothing done.
                  if (MessageContext().Question(InitialSynchronizeQuestionText(lPendentes),
                                                TResponse::reNo) != TResponse::reYes)
                    return;
                  const auto lMakeAction = [](const TProgress* pProgress) {
                    return InitialSynchronizeAction(pProgress);
                  };
                  const TSynchronizeOutcome lOutcome = PerformSynchronizeInBackground(lMakeAction);
                  // Built with no progress only for its LogPrefix and FailureText, which are used
                  // in the result messages below.
                  const TSynchronizeAction lAction = lMakeAction(nullptr);
                  // Pending events are handled and the window raised and activated again, since
                  // the background run may have left focus elsewhere.
                  QCoreApplication::processEvents();
                  raise();
                  activateWindow();
                  // The window opens whatever the catalogue step did, and says it: the
                  // rows waiting to go up are reached from there.
                  TServerSynchronizeView* lView = ShowSynchronizeView();
                  switch (lOutcome.Result)
                  {
                  case TSynchronizeResult::srDone:
                    lView->ShowResultado(InitialSynchronizeDoneText(), TSeverity::svInfo);
                    break;
                  case TSynchronizeResult::srOffline:
                    lView->ShowOffline(lOutcome.Message);
                    break;
                  // A failure is logged in full while the operator sees the message passed through
                  // OperatorMessage, and is told the list below is the local one.
                  case TSynchronizeResult::srFailed:
                    Logger().Error(lAction.LogPrefix + lOutcome.Message);
                    lView->ShowResultado(lAction.FailureText + OperatorMessage(lOutcome.Message) +
                                             QStringLiteral("\nA lista abaixo é a deste computador."),
                                         TSeverity::svError);
                    break;
                  // These three outcomes share one warning: the outcome's message followed by a
                  // note that the catalogue was not updated.
                  case TSynchronizeResult::srBusy:
                  case TSynchronizeResult::srCancelled:
                  case TSynchronizeResult::srIncomplete:
                    Logger().Error(lAction.LogPrefix + lOutcome.Message);
                    lView->ShowResultado(lOutcome.Message + QStringLiteral(" O catálogo não foi atualizado."),
                                         TSeverity::svWarn);
                    break;
                  }
                  // The board is refreshed after every outcome except a declined question.
                  Painel->Refresh();
                });
}

void TServerPrincipalView::PainelSincronizarTudo()
{
  RunViewAction(QStringLiteral("TServerPrincipalView.PainelSincronizarTudo"),
                QStringLiteral("Não foi possível sincronizar tudo: "), [this] {
                  // When the report says nothing ran, neither the board's result nor the refresh
                  // of SynchronizationEnded happens.
                  const TSynchronizeAllReport lReport = SynchronizeAllNow();
                  if (!lReport.Ran)
                    return;
                  // The second argument is true for every severity other than svInfo.
                  Painel->ShowResultado(lReport.Text, lReport.Severity != TSeverity::svInfo);
                  SynchronizationEnded();
                });
}

void TServerPrincipalView::ActAjudaExecute()
{
  // A modal dialog on the stack; the action returns when the help is closed.
  THelpView lHelp(this);
  lHelp.exec();
}

bool TServerPrincipalView::SynchronizationRunning() const
{
  // True while the preloader reports busy or the automatic synchronizer is running; closeEvent and
  // CloseWhenIdle both use it.
  return Preloader::IsBusy() || FAutoSynchronizer->IsRunning();
}

void TServerPrincipalView::CloseWhenIdle()
{
  // Called by FCloseTimer every 200 ms; it keeps the timer running until no synchronisation is
  // left.
  if (SynchronizationRunning())
    return;
  FCloseTimer->stop();
  // Set before close() so that closeEvent lets this close through without asking again.
  FClosing = true;
  close();
}

namespace
{
// A question with the buttons pButtons, the first the default; the index of
// the one clicked, or the last (the one that changes nothing) when the box was
// closed otherwise.
int AskClose(QWidget* pParent, const QString& pText, const QStringList& pButtons)
{
  QMessageBox lBox(QMessageBox::Question, QStringLiteral("Vadu | Servidor Local"), pText,
                   QMessageBox::NoButton, pParent);
  lBox.setObjectName(QStringLiteral("MsgFechar"));
  QList<QPushButton*> lButtons;
  for (const QString& lText : pButtons)
    lButtons.append(
        lBox.addButton(lText, lText == pButtons.last() ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
  lBox.setDefaultButton(lButtons.first());
  lBox.setEscapeButton(lButtons.last());
  lBox.exec();
  const int lIndex = lButtons.indexOf(qobject_cast<QPushButton*>(lBox.clickedButton()));
  // A box closed without one of these buttons leaves clickedButton unmatched and index -1, which
  // becomes the last index; with three buttons the result is 2.
  return lIndex < 0 ? int(pButtons.size()) - 1 : lIndex;
}
} // namespace

bool TServerPrincipalView::CloseAfterSynchronization()
{
  const int lAnswer = AskClose(
      this,
      QStringLiteral("Uma sincronização está em andamento. O programa fecha assim que ela terminar a etapa "
                     "atual.\n\nSe preferir interromper: o que já chegou ao sistema web fica gravado e o "
                     "restante continua pendente."),
      {QStringLiteral("Fechar ao terminar"), QStringLiteral("Interromper e fechar"),
       QStringLiteral("Cancelar")});
  // 2 is Cancel: the window stays open and nothing is scheduled.
  if (lAnswer == 2)
    return false;
  if (lAnswer == 1)
  {
    // Interrupting asks both background works to stop; the close still waits through the timer for
    // them to end.
    Preloader::CancelBackgroundWork();
    FAutoSynchronizer->Cancel();
  }
  FCloseTimer->start();
  statusBar()->showMessage(QStringLiteral("O programa fecha ao fim da sincronização..."));
  return true;
}

bool TServerPrincipalView::CloseWithPendentes()
{
  QString lFalha;
  // Each pass re-reads the offline rows, so the loop ends when none remain, when the operator
  // closes anyway (true) or cancels (false), or when the rows cannot be read (true).
  for (;;)
  {
    QList<TEventoPendencias> lEventos;
    try
    {
      lEventos = FindPendenciasEventos(ServerConnection());
    }
    catch (...)
    {
      // Nothing can be counted nor sent: the program does not hold the operator.
      Logger().Error(QStringLiteral("TServerPrincipalView.FormClose: ") + CurrentExceptionMessage());
      return true;
    }
    if (TotalOffline(lEventos) == 0)
      return true;
    const int lAnswer = AskClose(this, lFalha + ClosePendentesText(lEventos),
                                 {QStringLiteral("Enviar agora e fechar"),
                                  QStringLiteral("Fechar mesmo assim"), QStringLiteral("Cancelar")});
    // 1 is "Fechar mesmo assim" and closes; 2, or the box closed otherwise, keeps the window open.
    if (lAnswer != 0)
      return lAnswer == 1;
    QStringList lFalhas;
    // Each event with offline rows is uploaded on its own; a failure is logged and collected, and
    // the remaining events are still sent.
    for (const TEventoPendencias& lEvento : lEventos)
    {
      if (lEvento.TotalOffline() == 0)
        continue;
      const qint64 lId = lEvento.EventoId;
      const TSynchronizeOutcome lOutcome = PerformSynchronizeInBackground(
          [lId](const TProgress* pProgress) { return UploadAction(lId, pProgress); });
      if (lOutcome.Result != TSynchronizeResult::srDone)
      {
        Logger().Error(QStringLiteral("TServerPrincipalView.FormClose: ") + lOutcome.Message);
        lFalhas.append(
            QStringLiteral("Evento \"%1\": %2").arg(lEvento.EventoNome, OperatorMessage(lOutcome.Message)));
      }
    }
    SynchronizationEnded();
    // The failures open the next question: two events with one failing give "O envio não
    // terminou:", that event's line and a blank line before the pending text.
    lFalha = lFalhas.isEmpty()
                 ? QString()
                 : QStringLiteral("O envio não terminou:\n") + lFalhas.join(u'\n') + QStringLiteral("\n\n");
  }
}

void TServerPrincipalView::closeEvent(QCloseEvent* pEvent)
{
  // FClosing marks a close already decided here or in CloseWhenIdle; a stop signal also closes at
  // once without asking.
  if (FClosing || StopRequested())
  {
    QMainWindow::closeEvent(pEvent);
    return;
  }
  // The event is ignored and the answer left to CloseAfterSynchronization; a later close, if
  // chosen, comes from CloseWhenIdle.
  if (SynchronizationRunning())
  {
    pEvent->ignore();
    CloseAfterSynchronization();
    return;
  }
  if (!CloseWithPendentes())
  {
    pEvent->ignore();
    return;
  }
  // Marks the close as decided, so a repeated close event is accepted without asking again.
  FClosing = true;
  QMainWindow::closeEvent(pEvent);
}

void TServerPrincipalView::ActDashboardExecute()
{
  RunViewAction(QStringLiteral("TServerPrincipalView.ActDashboardExecute"),
                QStringLiteral("Não foi possível abrir o dashboard: "), [this] { ShowDashboard(*this); });
}

// The Internet check comes first, so with no connection the operator gets that message even when
// no link is configured; an empty link is reported as a warning with pEmptyText.
void TServerPrincipalView::OpenLink(const QString& pLink, const QString& pEmptyText)
{
  if (!Preloader::IsConnectedInternet())
  {
    MessageContext().Show(QStringLiteral("ATENÇÃO! Não existe comunicação com a Internet! Tente mais tarde!"),
                          TSeverity::svError);
    return;
  }
  if (pLink.isEmpty())
  {
    MessageContext().Show(pEmptyText, TSeverity::svWarn);
    return;
  }
  if (!ShellLauncher().OpenDocument(LinkTarget(pLink)))
    MessageContext().Show(QStringLiteral("Não foi possível abrir o endereço \"%1\"!").arg(pLink),
                          TSeverity::svError);
}

void TServerPrincipalView::ActFaleConoscoExecute()
{
  RunViewAction(QStringLiteral("TServerPrincipalView.ActFaleConoscoExecute"),
                QStringLiteral("Não foi possível abrir o link de contato: "), [this] {
                  // The contact link comes from the settings; when it is empty the operator is
                  // told none was configured.
                  OpenLink(TServerConfig::Instance().LinkContato(),
                           QStringLiteral("Nenhuma informação de contato foi configurada!"));
                });
}

void TServerPrincipalView::ActWebSiteExecute()
{
  RunViewAction(QStringLiteral("TServerPrincipalView.ActWebSiteExecute"),
                QStringLiteral("Não foi possível abrir o WebSite: "), [this] {
                  // Same path as the contact link, with the configured website and its own empty
                  // text.
                  OpenLink(TServerConfig::Instance().WebSite(),
                           QStringLiteral("Nenhuma informação de WebSite foi configurada!"));
                });
}
