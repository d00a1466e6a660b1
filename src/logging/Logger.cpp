/*
 * Keeps one process-wide ILogging behind Logger(). Until ConfigureLogger() succeeds, that logger
 * writes nothing; afterwards it is a TFileLogging that writes to a TLogFile. ConfigureLogger
 * writes a default Logs.properties when none exists, reads the file name, append flag, size limit,
 * backup count and root level from it, and swaps the new logger into the static slot.
 * ReleaseLogger empties the slot again. Each line is filtered by the root level, and a mutex
 * serialises the writes so worker threads can share the file.
 */
#include "logging/Logger.h"

#include "common/Clock.h"
#include "common/ProgramFolder.h"
#include "config/PropertiesFile.h"
#include "logging/LogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>

#include <memory>

#include <sys/syscall.h>
#include <unistd.h>

namespace
{
const QString CConfigFileName = QStringLiteral("Logs.properties");
const QString CFileNameKey = QStringLiteral("log4d.appender.ROOT.fileName");

// Default properties written when the configuration file is missing; the fileName entry is then
// set to an absolute path under the program folder.
const char* const CDefaultLines[] = {
    "log4d.debug=TRUE",
    "log4d.loggerFactory=TLogDefaultLoggerFactory",
    "log4d.rootLogger=ALL,ROOT",
    "log4d.appender.ROOT=TLogRollingFileAppender",
    "log4d.appender.ROOT.append=TRUE",
    "log4d.appender.ROOT.fileName=Logs.txt",
    "log4d.appender.ROOT.errorHandler=TLogOnlyOnceErrorHandler",
    "log4d.appender.ROOT.layout=TLogPatternLayout",
    "log4d.appender.ROOT.layout.dateFormat=yyyy-mm-dd hh:MM:ss,zzz",
    "log4d.appender.ROOT.layout.pattern=%d [%p] %c (%t) - %m%n",
    "log4d.appender.ROOT.maxBackupIndex=9",
    "log4d.appender.ROOT.maxFileSize=2MB",
};

// Levels from the most to the least severe; the root logger's level admits a
// line when the line's level is at least as severe.
enum class TLevel
{
  Off,
  Fatal,
  Error,
  Warn,
  Info,
  Debug,
  Trace,
  All
};

// Maps a name to its position in TLevel, ignoring case and surrounding spaces, so " warn " gives
// Warn; an unknown or empty name gives All, so every line is written.
TLevel ParseLevel(const QString& pText)
{
  static const QStringList lNames = {
      QStringLiteral("OFF"),  QStringLiteral("FATAL"), QStringLiteral("ERROR"), QStringLiteral("WARN"),
      QStringLiteral("INFO"), QStringLiteral("DEBUG"), QStringLiteral("TRACE"), QStringLiteral("ALL")};
  const qsizetype lIndex = lNames.indexOf(pText.trimmed().toUpper());
  return lIndex < 0 ? TLevel::All : static_cast<TLevel>(lIndex);
}

// Reads a byte count with an optional KB, MB or GB suffix in powers of 1024: "2MB" is 2 × 1048576
// = 2097152, and "512" is 512 bytes. A zero, negative or unreadable number falls back to pDefault.
qint64 ParseSize(const QString& pText, qint64 pDefault)
{
  QString lText = pText.trimmed().toUpper();
  qint64 lFactor = 1;
  if (lText.endsWith(QLatin1String("KB")))
    lFactor = 1024;
  else if (lText.endsWith(QLatin1String("MB")))
    lFactor = 1024 * 1024;
  else if (lText.endsWith(QLatin1String("GB")))
    lFactor = 1024LL * 1024 * 1024;
  if (lFactor != 1)
    lText.chop(2);
  bool lOk = false;
  const qint64 lValue = lText.trimmed().toLongLong(&lOk);
  return lOk && lValue > 0 ? lValue * lFactor : pDefault;
}

class TFileLogging final : public ILogging
{
public:
  TFileLogging(const TLogFile::TSettings& pSettings, TLevel pLevel) : FFile(pSettings), FLevel(pLevel) {}

  void Info(const QString& pText) override { Write(TLevel::Info, QStringLiteral("info"), pText); }
  void Error(const QString& pText) override { Write(TLevel::Error, QStringLiteral("error"), pText); }

private:
  // Drops lines less severe than the configured level: with ERROR, Info (4) is above Error (2) and
  // is skipped, and with OFF every line is. The timestamp and kernel thread id are formed before
  // the lock, so only the file write is serialised. The line always uses this fixed pattern.
  void Write(TLevel pLevel, const QString& pLevelName, const QString& pText)
  {
    if (pLevel > FLevel)
      return;
    const QString lTime = QLocale::c().toString(Now(), QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz"));
    const auto lThread = static_cast<long>(syscall(SYS_gettid));
    // Synchronisation workers write too; one line at a time.
    const QMutexLocker lLock(&FMutex);
    FFile.Write(QStringLiteral("%1 [%2] Log4D (%3) - Log | Message:%4\r\n")
                    .arg(lTime, pLevelName, QString::number(lThread), pText));
  }

  TLogFile FFile;
  TLevel FLevel;
  QMutex FMutex;
};

class TNullLogging final : public ILogging
{
public:
  void Info(const QString&) override {}
  void Error(const QString&) override {}
};

// A function-local static, so the slot exists on first use whatever order static objects are
// created in.
std::unique_ptr<ILogging>& LoggerSlot()
{
  static std::unique_ptr<ILogging> lLogger;
  return lLogger;
}

void WriteDefaultConfiguration(const QString& pConfigFile)
{
  QDir().mkdir(ProgramPath(QStringLiteral("Logs")));
  TPropertiesFile lProperties;
  for (const char* lLine : CDefaultLines)
    lProperties.GetProperties().append(QString::fromLatin1(lLine));
  lProperties.SetPropertyItem(CFileNameKey, ProgramPath(QStringLiteral("Logs/Logs.txt")));
  lProperties.SaveToFile(pConfigFile);
}
} // namespace

// Returns the shared TNullLogging while the slot is empty, so callers may log before
// ConfigureLogger or after ReleaseLogger.
ILogging& Logger()
{
  auto& lLogger = LoggerSlot();
  if (!lLogger)
  {
    static TNullLogging lNull;
    return lNull;
  }
  return *lLogger;
}

void ConfigureLogger()
{
  const QString lConfigFile = ProgramPath(CConfigFileName);
  try
  {
    if (!QFileInfo(lConfigFile).isFile())
      WriteDefaultConfiguration(lConfigFile);
    TPropertiesFile lProperties;
    lProperties.LoadFromFile(lConfigFile);

    TLogFile::TSettings lSettings;
    lSettings.FileName = lProperties.GetPropertyItem(CFileNameKey);
    if (lSettings.FileName.isEmpty())
      lSettings.FileName = QStringLiteral("Logs.txt");
    // Relative names are taken from the program folder, not from the working directory.
    if (QFileInfo(lSettings.FileName).isRelative())
      lSettings.FileName = ProgramPath(lSettings.FileName);
    // Only an explicit FALSE turns appending off; a missing key keeps appending.
    lSettings.Append =
        lProperties.GetPropertyItem(QStringLiteral("log4d.appender.ROOT.append")).trimmed().toUpper() !=
        "FALSE";
    lSettings.MaxFileSize = ParseSize(
        lProperties.GetPropertyItem(QStringLiteral("log4d.appender.ROOT.maxFileSize")), 2 * 1024 * 1024);
    bool lOk = false;
    const int lBackups = lProperties.GetPropertyItem(QStringLiteral("log4d.appender.ROOT.maxBackupIndex"))
                             .trimmed()
                             .toInt(&lOk);
    // A missing, unreadable or negative count falls back to 9, as in the default lines.
    lSettings.MaxBackupIndex = lOk && lBackups >= 0 ? lBackups : 9;
    const QString lRoot = lProperties.GetPropertyItem(QStringLiteral("log4d.rootLogger"));
    // The level is the text before the first comma, so "ALL,ROOT" gives All.
    const TLevel lLevel = ParseLevel(lRoot.section(u',', 0, 0));

    LoggerSlot() = std::make_unique<TFileLogging>(lSettings, lLevel);
  }
  catch (const std::exception& e)
  {
    // The program goes on without its log.
    LoggerSlot().reset();
    // The reason goes to standard error, since the log itself did not open.
    fprintf(stderr, "Log: %s\n", e.what());
  }
}

void ReleaseLogger()
{
  LoggerSlot().reset();
}
