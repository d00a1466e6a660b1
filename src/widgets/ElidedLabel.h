#pragma once

#include <QLabel>

// A one-line label that gives up width when its bar is narrow: the text is
// drawn elided ("…") within the room the layout grants, so a status bar at
// 1366 pixels keeps every panel inside the window; text() stays whole and the
// tooltip shows it.
class TElidedLabel : public QLabel
{
public:
  using QLabel::QLabel;

  // Sets the text and the tooltip that shows it whole.
  void SetText(const QString& pText);

  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* pEvent) override;
};
