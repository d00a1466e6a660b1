/*
 * Sets up the bases for the program's windows. Every view paints the button-role background and
 * starts at 635 by 300. The modal base recentres itself on each show the program asks for. The MDI
 * child base deletes itself on close and routes closing through its MDI frame, and FClosingFrame
 * keeps the view's close and the frame's close from looping.
 */
#include "views/BaseViews.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QShowEvent>

TVaduBaseView::TVaduBaseView(QWidget* pParent) : QDialog(pParent)
{
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  resize(635, 300);
}

TVaduBaseModalView::TVaduBaseModalView(QWidget* pParent) : TVaduBaseView(pParent)
{
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
}

void TVaduBaseModalView::showEvent(QShowEvent* pEvent)
{
  TVaduBaseView::showEvent(pEvent);
  if (pEvent->spontaneous())
    return;
  // Falls back to the primary screen for a window not yet on a screen. With no screen at all, the
  // window stays where it is.
  QScreen* lScreen = screen() ? screen() : QGuiApplication::primaryScreen();
  if (lScreen)
  {
    QRect lFrame = frameGeometry();
    lFrame.moveCenter(lScreen->availableGeometry().center());
    move(lFrame.topLeft());
  }
}

TVaduBaseMDIChildView::TVaduBaseMDIChildView(QWidget* pParent) : TVaduBaseView(pParent)
{
  setAttribute(Qt::WA_DeleteOnClose);
}

QMdiSubWindow* TVaduBaseMDIChildView::SubWindow() const
{
  return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TVaduBaseMDIChildView::BringToFront()
{
  if (QMdiSubWindow* lSubWindow = SubWindow())
  {
    if (QMdiArea* lArea = lSubWindow->mdiArea())
      lArea->setActiveSubWindow(lSubWindow);
    lSubWindow->raise();
    lSubWindow->setFocus();
    return;
  }
  raise();
  activateWindow();
}

void TVaduBaseMDIChildView::reject()
{
  close();
}

void TVaduBaseMDIChildView::closeEvent(QCloseEvent* pEvent)
{
  QMdiSubWindow* lSubWindow = SubWindow();
  // The first close is ignored and becomes a close of the frame. If the frame closes the view in
  // turn, FClosingFrame is set by then, so that pass goes to QWidget's handler.
  if (lSubWindow && !FClosingFrame)
  {
    pEvent->ignore();
    FClosingFrame = true;
    lSubWindow->close();
    FClosingFrame = false;
    return;
  }
  // Not QDialog's handler: it would reject, which closes again.
  QWidget::closeEvent(pEvent);
}
