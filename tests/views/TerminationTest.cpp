#include "views/TerminationSignals.h"

#include "common/StopSignals.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace
{
// The system's shutdown sends SIGTERM: the program must close its windows and
// leave its event loop instead of ignoring the request.
TEST(QuitOnTerminationSignals, SigtermClosesTheWindowsAndEndsTheEventLoop)
{
  // As main() does: the handlers first, then the reaction to what they note.
  InstallStopSignals();
  QuitOnTerminationSignals();
  QWidget lWindow;
  lWindow.show();
  QTimer::singleShot(0, [] { kill(getpid(), SIGTERM); });
  QTimer::singleShot(10000, [] { QCoreApplication::exit(1); }); // the signal did not arrive
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_FALSE(lWindow.isVisible());
}
} // namespace
