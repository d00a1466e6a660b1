#pragma once

#include <QString>

// The program's rolling log, Logs/Logs.txt in the program folder, configured by
// Logs.properties. Two levels are used: Info for the aspect's entry and exit
// lines, Error for everything else. Any thread may write.
class ILogging
{
public:
  virtual ~ILogging() = default;
  virtual void Info(const QString& pText) = 0;
  virtual void Error(const QString& pText) = 0;
};

// The process-wide logger. Before ConfigureLogger() it writes nothing.
ILogging& Logger();

// Prepares Logs.properties (written with its default lines when missing) and the
// Logs folder in the program folder, and opens the log. Runs once at start-up;
// calling it again reopens the log from the configuration file (tests).
void ConfigureLogger();

// Closes the log; Logger() writes nothing afterwards.
void ReleaseLogger();
