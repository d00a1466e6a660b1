// Preloader: the busy window (TPreloaderView), shown while a long operation runs.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class TProgress;

// The busy window: a small frameless window centred on the screen that says
// what the program is doing while a long operation runs on the GUI thread.
class TPreloaderView final : public QWidget
{
  Q_OBJECT

public:
  explicit TPreloaderView(QWidget* pParent = nullptr);

  // Work on a worker thread: the progress line and "Cancelar" are shown.
  void BeginBackgroundWork(TProgress& pProgress);
  void EndBackgroundWork();
  // "Cancelar": asks the work to stop and says "Cancelando..." until it did;
  // false when no work runs.
  bool CancelWork();
  // A step the work reported: its text, and "i de n" when it counts units.
  void ShowStep(const QString& pStep, qint64 pDone, qint64 pTotal);

  QLabel* LblPreloader = nullptr;
  QLabel* LblProgresso = nullptr;
  QPushButton* BtnCancelar = nullptr;

private:
  TProgress* FProgress = nullptr;
};

// The busy facility, and the two checks that precede every exchange with the
// web system shown under it. One busy window for the whole process, created hidden at start.
// Run calls do not nest: an inner Run replaces the text and hides the window
// when it ends.
class Preloader final
{
public:
  // Creates the hidden busy window (process start) and frees it (process end).
  static void Create();
  static void Release();
  static TPreloaderView* View();

  // Shows the busy window with pText (an empty text keeps the previous one),
  // painted before pProcedure runs; hides it whatever the outcome and lets an
  // exception of pProcedure through. The cursor is the hourglass meanwhile.
  static void Run(const std::function<void()>& pProcedure, const QString& pText);

  // Runs pWork on a worker thread of its own while the busy window shows
  // pText, the steps pWork reports ("i de n") and "Cancelar", which asks pWork
  // to stop. The GUI thread keeps processing its events (the windows repaint
  // and move) but the busy window is application-modal, so no other action
  // starts meanwhile. Returns when pWork ended; its exception reaches the
  // caller. pWork must not touch widgets.
  static void RunInBackground(const std::function<void(const TProgress& pProgress)>& pWork,
                              const QString& pText);
  // Cancels the work RunInBackground runs, as its "Cancelar" does; false
  // when none runs.
  static bool CancelBackgroundWork();
  // True while Run or RunInBackground works.
  static bool IsBusy();

  // The two checks of web/Connectivity under the busy window, which says
  // what is checked. Never fail: every problem is the answer false.
  static bool IsConnectedInternet();
  static bool WebServerOnline();
};
