/*
 * Base dialogs for the program's windows. The plain view is button-coloured and starts at 635 by
 * 300. The modal variant shows only a title, system menu and close button, and centres itself on
 * its screen when shown. The MDI child deletes itself on close and works through its QMdiSubWindow
 * frame when it has one.
 */
#include "app/base/BaseViews.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QShowEvent>

TVaduBaseView::TVaduBaseView(QWidget* pParent)
    : QDialog(pParent)
{
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  resize(635, 300);
}

TVaduBaseModalView::TVaduBaseModalView(QWidget* pParent)
    : TVaduBaseView(pParent)
{
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
}

void TVaduBaseModalView::showEvent(QShowEvent* pEvent)
{
  TVaduBaseView::showEvent(pEvent);
  // Spontaneous shows, such as restoring a minimised window, keep the position the user left.
  if (pEvent->spontaneous())
    return;
  QScreen* lScreen = screen() ? screen() : QGuiApplication::primaryScreen();
  if (lScreen)
  {
    QRect lFrame = frameGeometry();
    lFrame.moveCenter(lScreen->availableGeometry().center());
    move(lFrame.topLeft());
  }
}

TVaduBaseMDIChildView::TVaduBaseMDIChildView(QWidget* pParent)
    : TVaduBaseView(pParent)
{
  setAttribute(Qt::WA_DeleteOnClose);
}

QMdiSubWindow* TVaduBaseMDIChildView::SubWindow() const
{
  // Null when the view is not hosted in a sub window; the view then acts as a top-level window.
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
  if (QMdiSubWindow* lSubWindow = SubWindow())
    lSubWindow->close();
  else
    close();
}
