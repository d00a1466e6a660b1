/*
 * Sets up the command-line process: the program locale first, then the message context, the
 * logger, the logging aspect and a standard-error appender.
 */
#include "cli/CliProcess.h"

#include "cli/StdErrAppender.h"
#include "common/MessageContext.h"
#include "common/ProgramLocale.h"
#include "logging/Interception.h"
#include "logging/Logger.h"

void SetUpCliProcess()
{
  UseProgramLocale();
  MessageContext();
  ConfigureLogger();
  TLoggingAspect::Register();
  MessageContext().RegisterAppender([] { return std::make_shared<TStdErrAppender>(); });
}
