#pragma once

#include <QString>

#include <functional>

// Runs one action of a window (a menu item, a button, a shortcut) so that the
// program goes on whatever happens in it:
// - while another action runs (the busy window shows, a question waits) a
//   second one is not started: a click or shortcut that reaches the window
//   meanwhile is dropped;
// - a failure that escapes the action is written to the log as pLogPrefix,
//   ": " and the failure's message ("TServerPrincipalView.ActDashboardExecute:
//   ...") and shown as an error: pFailureText followed by the same message,
//   or by its Portuguese explanation when it is the HTTP library's or
//   Firebird's own text (OperatorMessage).
// Returns true when the action ran to its end. GUI thread only.
bool RunViewAction(const QString& pLogPrefix, const QString& pFailureText,
                   const std::function<void()>& pAction);

// True while an action runs.
bool IsViewActionRunning();
