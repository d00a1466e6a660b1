#pragma once

class QApplication;

// Process-wide set-up of the desktop program, in its fixed order: the pt_BR
// locale with Qt's Portuguese texts, the message context, the logger, the
// hidden busy window, the logging aspect, then the message boxes as the
// message context's appender. The application object must exist (the busy
// window is a widget).
void SetUpServerProcess();
// Frees the server component, the database connection and the busy window,
// and closes the log.
void TearDownServerProcess();

// The program's calm light look.
void ApplyServerStyle(QApplication& pApplication);
