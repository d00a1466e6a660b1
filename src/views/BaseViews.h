#pragma once

#include <QDialog>

class QMdiSubWindow;

// The windows of the program derive from these bases; only the main window and
// the busy window are plain widgets. Every view is a QDialog so the same class
// can run modally (exec) or sit inside the main window's MDI area.

// A plain program window: the program's look and a 635 by 300 client area
// until the subclass lays out its own contents.
class TVaduBaseView : public QDialog
{
  Q_OBJECT

public:
  explicit TVaduBaseView(QWidget* pParent = nullptr);
};

// A modal dialog: only the system menu and the close box in its frame, centred
// on the screen when shown.
class TVaduBaseModalView : public TVaduBaseView
{
  Q_OBJECT

public:
  explicit TVaduBaseModalView(QWidget* pParent = nullptr);

protected:
  void showEvent(QShowEvent* pEvent) override;
};

class TServerBaseModalView : public TVaduBaseModalView
{
  Q_OBJECT

public:
  using TVaduBaseModalView::TVaduBaseModalView;
};

// A child window of the main window's MDI area. It destroys itself when it is
// closed (through its frame, Esc or Close()), so opening it again gives a
// fresh window. The main window's ShowChildView puts it into the MDI area and
// shows it; created without a main window it is an ordinary top-level window.
class TVaduBaseMDIChildView : public TVaduBaseView
{
  Q_OBJECT

public:
  explicit TVaduBaseMDIChildView(QWidget* pParent = nullptr);

  // The MDI frame around the view, or nullptr outside an MDI area.
  QMdiSubWindow* SubWindow() const;
  // Activates the view (its MDI frame inside the main window) and raises it.
  void BringToFront();

public Q_SLOTS:
  // Esc closes the window instead of only hiding it.
  void reject() override;

protected:
  // Closing the view inside the MDI area closes its frame, so no empty frame
  // is left behind.
  void closeEvent(QCloseEvent* pEvent) override;

private:
  bool FClosingFrame = false;
};

class TServerBaseMDIChildView : public TVaduBaseMDIChildView
{
  Q_OBJECT

public:
  using TVaduBaseMDIChildView::TVaduBaseMDIChildView;
};
