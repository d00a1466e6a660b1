/*
 * Clips a wanted rectangle to a screen's available area and slides it inside, then applies that to
 * a window measured by its frame.
 */
#include "widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect FitOnScreen(const QRect& pWanted, const QRect& pAvailable)
{
  QRect lRect(pWanted.topLeft(), QSize(std::min(pWanted.width(), pAvailable.width()),
                                       std::min(pWanted.height(), pAvailable.height())));
  // With the size already clipped, the largest left is right - width + 1: in an area spanning
  // 0..1365, an 800-wide rect at 1000 moves to 566.
  lRect.moveLeft(std::clamp(lRect.left(), pAvailable.left(), pAvailable.right() - lRect.width() + 1));
  lRect.moveTop(std::clamp(lRect.top(), pAvailable.top(), pAvailable.bottom() - lRect.height() + 1));
  return lRect;
}

void PlaceOnScreen(QWidget& pWindow, const QPoint& pTopLeft, const QWidget& pNear)
{
  QScreen* lScreen = pNear.screen() ? pNear.screen() : QGuiApplication::primaryScreen();
  if (!lScreen)
  {
    pWindow.move(pTopLeft);
    return;
  }
  // The frame is known once the window was shown; before, it is the window.
  const QSize lFrame = pWindow.frameGeometry().size();
  const QSize lBorders = lFrame - pWindow.size();
  const QRect lFitted = FitOnScreen(QRect(pTopLeft, lFrame), lScreen->availableGeometry());
  // Only a clipped frame resizes the window, taking off the borders because resize sets the client
  // size.
  if (lFitted.size() != lFrame)
    pWindow.resize(lFitted.size() - lBorders);
  pWindow.move(lFitted.topLeft());
}
