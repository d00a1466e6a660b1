#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// Where a window asked for at pWanted ends up so that it lies whole inside
// pAvailable (a screen's available geometry): no larger than pAvailable, and
// moved in from every edge it crossed.
QRect FitOnScreen(const QRect& pWanted, const QRect& pAvailable);

// Moves the top-level window pWindow, frame included, to pTopLeft on the
// screen of pNear, fitted on that screen as above (made smaller when it is
// larger than the screen).
void PlaceOnScreen(QWidget& pWindow, const QPoint& pTopLeft, const QWidget& pNear);
