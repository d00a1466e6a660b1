// main() of the GoogleTest suites: a Qt application object (QApplication when
// built with VADU_GUI_MAIN, for widget tests) and the locale pinned to C.
#ifdef VADU_GUI_MAIN
#include <QApplication>
using TTestApplication = QApplication;
#else
#include <QCoreApplication>
using TTestApplication = QCoreApplication;
#endif
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char* argv[])
{
  // Pinned for this process and for the programs the tests start.
  qputenv("LANG", "C.UTF-8");
  qputenv("LC_ALL", "C.UTF-8");
  setlocale(LC_ALL, "C.UTF-8");
  QLocale::setDefault(QLocale::c());
  // Test discovery runs the executable without the test environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  TTestApplication lApplication(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
