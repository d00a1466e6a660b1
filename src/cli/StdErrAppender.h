#pragma once

#include "common/MessageContext.h"

// The command line's message appender: messages go to standard error with their
// severity, questions are answered with their default button.
class TStdErrAppender final : public IMessageAppender
{
public:
  void Append(IMessage& pMessage) override;
  void Append(IQuestion& pQuestion) override;
};
