#include "app/cli/CliProcess.h"

#include "app/cli/StdErrAppender.h"
#include "common/MessageContext.h"
#include "logging/Logger.h"
#include "logging/Interception.h"

// Sets up the command-line process: the message context, the logger and logging aspect, then a
// standard-error appender.
void SetUpCliProcess()
{
  MessageContext();
  ConfigureLogger();
  TLoggingAspect::Register();
  MessageContext().RegisterAppender([] { return std::make_shared<TStdErrAppender>(); });
}
