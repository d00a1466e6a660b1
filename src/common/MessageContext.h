#pragma once

#include "common/Exception.h"

#include <QString>

#include <functional>
#include <memory>

// Every message and yes/no question the program puts to the user goes through
// the process-wide message context. Code says what to tell and how grave it is;
// the registered appender decides how it looks (message boxes in the desktop
// program, standard error in the command line, a recording appender in tests).

enum class TSeverity
{
  svInfo,
  svWarn,
  svError,
  svFatal
};

enum class TResponse
{
  reYes,
  reNo
};

QString SeverityName(TSeverity pSeverity);
QString ResponseName(TResponse pResponse);

class IMessage
{
public:
  virtual ~IMessage() = default;
  virtual QString Text() const = 0;
  virtual TSeverity Severity() const = 0;
};

class IQuestion
{
public:
  virtual ~IQuestion() = default;
  virtual QString Text() const = 0;
  // The button that has the focus when the question is shown.
  virtual TResponse DefaultFocus() const = 0;
  // Starts as reNo; the appender sets the user's answer.
  virtual TResponse Response() const = 0;
  virtual void SetResponse(TResponse pResponse) = 0;
};

class IMessageAppender
{
public:
  virtual ~IMessageAppender() = default;
  virtual void Append(IMessage& pMessage) = 0;
  virtual void Append(IQuestion& pQuestion) = 0;
};

// A message or a question as the context builds them from text; for code that
// hands one to an appender directly.
std::unique_ptr<IMessage> NewMessage(const QString& pText, TSeverity pSeverity);
std::unique_ptr<IQuestion> NewQuestion(const QString& pText, TResponse pDefaultFocus);

using TMessageAppenderDelegate = std::function<std::shared_ptr<IMessageAppender>()>;

VADU_DECLARE_EXCEPTION(EMessageAppenderException, Exception)

class TMessageContext
{
public:
  // Replaces the registered factory. The appender already resolved, if any, is
  // dropped so the next message uses the new factory.
  void RegisterAppender(TMessageAppenderDelegate pDelegate);

  void Show(const QString& pText, TSeverity pSeverity);
  void Show(IMessage& pMessage);
  TResponse Question(const QString& pText, TResponse pDefaultFocus);
  TResponse Question(IQuestion& pQuestion);

private:
  IMessageAppender& Appender();

  TMessageAppenderDelegate FDelegate;
  std::shared_ptr<IMessageAppender> FAppender;
};

// The process-wide message context, created on first use.
TMessageContext& MessageContext();
