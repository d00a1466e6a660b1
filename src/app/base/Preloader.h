#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

// The busy window: a small frameless window centred on the screen that says
// what the program is doing while a long operation runs on the GUI thread.
class TPreloaderView final : public QWidget
{
  Q_OBJECT

public:
  explicit TPreloaderView(QWidget* pParent = nullptr);

  QLabel* LblPreloader = nullptr;
};

// The busy facility and the two checks that precede every exchange with the
// web system. One busy window for the whole process, created hidden at start.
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

  // Never fail: every problem is the answer false.
  static bool IsConnectedInternet();
  static bool WebServerOnline();

  // Replaces the question "is the web system up" (tests); an empty function
  // restores the web system's status resource.
  static void SetWebServerCheck(std::function<bool()> pCheck);
};
