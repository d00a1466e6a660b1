#pragma once

// Process-wide set-up of vaduserver-cli, in the program's fixed order: the
// pt_BR locale, the message context, the logger, the logging aspect, then the
// appender that writes messages to standard error.
void SetUpCliProcess();
