#pragma once

#include "views/BaseViews.h"
#include "widgets/ElidedLabel.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QTimer;
class QToolButton;
class TAutoSynchronizer;
class TServerPainelView;
class TServerSynchronizeView;
class TUpdateNotice;
class TWebStatusMonitor;
class TBackupStrip;

// The MDI area of the main window; it shows the configured logo centred
// behind the child windows.
class TLogoMdiArea final : public QMdiArea
{
  Q_OBJECT

public:
  using QMdiArea::QMdiArea;

  void SetLogo(const QPixmap& pLogo);
  const QPixmap& Logo() const { return FLogo; }
  // A widget that fills the area behind the child windows (the board).
  void SetBackgroundWidget(QWidget* pWidget);

protected:
  void paintEvent(QPaintEvent* pEvent) override;
  bool viewportEvent(QEvent* pEvent) override;

private:
  QPixmap FLogo;
  QWidget* FBackground = nullptr;
};

// The program's main window for the whole run: the navigation group "Menu
// Principal" with its four actions on the left, the MDI area with the logo,
// the status bar with the clock, the version and the configured text.
class TServerPrincipalView final : public QMainWindow
{
  Q_OBJECT

public:
  explicit TServerPrincipalView(QWidget* pParent = nullptr);

  // Opens the MDI child of class T once: an open one is brought to the front,
  // otherwise a new one is created inside the MDI area and shown.
  template <typename T> T* ShowChildView()
  {
    return static_cast<T*>(ShowChildView(T::staticMetaObject, [] { return new T(); }));
  }
  TVaduBaseMDIChildView* ShowChildView(const QMetaObject& pClass,
                                       const std::function<TVaduBaseMDIChildView*()>& pCreate);

  QFrame* dxNavBar1 = nullptr;
  QLabel* NbgMenuPrincipal = nullptr;
  QToolButton* NbiSincronizarDados = nullptr;
  QToolButton* NbiDashboard = nullptr;
  QToolButton* NbiFaleConosco = nullptr;
  QToolButton* NbiWebSite = nullptr;
  QAction* ActSincronizarDados = nullptr;
  QAction* ActDashboard = nullptr;
  QAction* ActFaleConosco = nullptr;
  QAction* ActWebSite = nullptr;
  // F1: the operator's help.
  QAction* ActAjuda = nullptr;
  // Ctrl+Q: closes the program, as the window's own close does.
  QAction* ActSair = nullptr;
  // The night at a glance, behind the child windows.
  TServerPainelView* Painel = nullptr;
  TLogoMdiArea* MdiArea = nullptr;
  // A newer version, offered without blocking anything.
  TUpdateNotice* UpdateNotice = nullptr;
  QLabel* StatusBarPanels[3] = {};
  // The last automatic synchronisation and the rows still offline; hidden
  // while it is turned off.
  TElidedLabel* LblSincronizacao = nullptr;
  // The web system's state, the rows still offline and the last upload;
  // red while the web system does not answer.
  TElidedLabel* LblWebStatus = nullptr;
  // The last good backup and a disk running low.
  TBackupStrip* BackupStrip = nullptr;
  QTimer* TmrDataHora = nullptr;
  TAutoSynchronizer* AutoSynchronizer() const { return FAutoSynchronizer; }
  TWebStatusMonitor* WebStatusMonitor() const { return FWebStatus; }
  // The synchronisation window, opened once; its actions refresh the strip.
  TServerSynchronizeView* ShowSynchronizeView();

public Q_SLOTS:
  // Runs once when the window is first shown (queued from the show event, so
  // the window is painted first): caption, version, status text, logo, the
  // server step, then the update check, whose offer is a strip in the window.
  void FormShow();
  void TmrDataHoraTimer();
  void ActSincronizarDadosExecute();
  void ActDashboardExecute();
  void ActFaleConoscoExecute();
  void ActWebSiteExecute();
  void ActAjudaExecute();
  void PainelSincronizarTudo();

protected:
  void showEvent(QShowEvent* pEvent) override;
  // Rows still offline or a synchronisation running: the operator decides
  // before the program ends (a stop signal closes at once).
  void closeEvent(QCloseEvent* pEvent) override;

private:
  void CreateNavigation();
  void CreateStatusBar();
  QAction* NewAction(const QString& pName, const QString& pCaption, int pKey, const QString& pIcon,
                     void (TServerPrincipalView::*pHandler)());
  QToolButton* NewNavigationItem(const QString& pName, QAction* pAction);
  void OpenLink(const QString& pLink, const QString& pEmptyText);
  void UpdateServer();
  void StartAutoSynchronization();
  void AutoSynchronizationFinished();
  void WebStatusChanged();
  bool SynchronizationRunning() const;
  // Closing while a synchronisation runs: close when it ends, or stop it
  // and close; false to stay open.
  bool CloseAfterSynchronization();
  // Closing with offline rows: send them first, close anyway, or stay; true
  // to close now.
  bool CloseWithPendentes();
  void CloseWhenIdle();
  // After every synchronisation: the board, the synchronisation window's
  // counts and the strip are read again.
  void SynchronizationEnded();

  bool FShown = false;
  bool FClosing = false;
  QTimer* FCloseTimer = nullptr;
  TAutoSynchronizer* FAutoSynchronizer = nullptr;
  TWebStatusMonitor* FWebStatus = nullptr;
};
