/*
 * Routes every user message and question through one process-wide context to an appender that a
 * registered factory builds on demand. NewMessage and NewQuestion wrap text in plain objects, and
 * Show and Question hand those objects to Appender(). Appender() calls the factory once and keeps
 * its result until RegisterAppender replaces the factory. With no factory, or with one that yields
 * null, a fallback appender raises EMessageAppenderException. Question reads the answer back from
 * the object after the appender has handled it.
 */
#include "common/MessageContext.h"

namespace
{
class TMessage final : public IMessage
{
public:
  TMessage(const QString& pText, TSeverity pSeverity) : FText(pText), FSeverity(pSeverity) {}
  QString Text() const override { return FText; }
  TSeverity Severity() const override { return FSeverity; }

private:
  QString FText;
  TSeverity FSeverity;
};

class TQuestion final : public IQuestion
{
public:
  TQuestion(const QString& pText, TResponse pDefaultFocus) : FText(pText), FDefaultFocus(pDefaultFocus) {}
  QString Text() const override { return FText; }
  TResponse DefaultFocus() const override { return FDefaultFocus; }
  TResponse Response() const override { return FResponse; }
  void SetResponse(TResponse pResponse) override { FResponse = pResponse; }

private:
  QString FText;
  TResponse FDefaultFocus;
  // A question nobody answered is "No".
  TResponse FResponse = TResponse::reNo;
};

// Used when no factory gave an appender: every message fails loudly.
class TDefaultMessageAppender final : public IMessageAppender
{
public:
  // Both overloads throw, so a Show or Question made before any appender is registered ends as an
  // exception instead of going unseen.
  void Append(IMessage&) override { Fail(); }
  void Append(IQuestion&) override { Fail(); }

private:
  [[noreturn]] static void Fail()
  {
    throw EMessageAppenderException(QStringLiteral("Message Appender not defined!"));
  }
};
} // namespace

std::unique_ptr<IMessage> NewMessage(const QString& pText, TSeverity pSeverity)
{
  return std::make_unique<TMessage>(pText, pSeverity);
}

std::unique_ptr<IQuestion> NewQuestion(const QString& pText, TResponse pDefaultFocus)
{
  return std::make_unique<TQuestion>(pText, pDefaultFocus);
}

QString SeverityName(TSeverity pSeverity)
{
  switch (pSeverity)
  {
  case TSeverity::svInfo:
    return QStringLiteral("svInfo");
  case TSeverity::svWarn:
    return QStringLiteral("svWarn");
  case TSeverity::svError:
    return QStringLiteral("svError");
  case TSeverity::svFatal:
    return QStringLiteral("svFatal");
  }
  // Reached only for a value outside the four enumerators, which gets an empty name.
  return QString();
}

QString ResponseName(TResponse pResponse)
{
  // Any value other than reYes is named "reNo".
  return pResponse == TResponse::reYes ? QStringLiteral("reYes") : QStringLiteral("reNo");
}

void TMessageContext::RegisterAppender(TMessageAppenderDelegate pDelegate)
{
  FDelegate = std::move(pDelegate);
  FAppender.reset();
}

IMessageAppender& TMessageContext::Appender()
{
  // A factory that returns null is called again on the next message, since FAppender stays empty.
  if (!FAppender && FDelegate)
    FAppender = FDelegate();
  if (FAppender)
    return *FAppender;
  // A function-local static, shared by every context and built on first need.
  static TDefaultMessageAppender lDefault;
  return lDefault;
}

void TMessageContext::Show(const QString& pText, TSeverity pSeverity)
{
  // The temporary message lives only until the end of this statement, so the appender may use it
  // only during Append.
  Show(*NewMessage(pText, pSeverity));
}

void TMessageContext::Show(IMessage& pMessage)
{
  Appender().Append(pMessage);
}

TResponse TMessageContext::Question(const QString& pText, TResponse pDefaultFocus)
{
  return Question(*NewQuestion(pText, pDefaultFocus));
}

TResponse TMessageContext::Question(IQuestion& pQuestion)
{
  Appender().Append(pQuestion);
  // Unless the appender called SetResponse, this is reNo, the question's starting answer, whatever
  // its default focus was.
  return pQuestion.Response();
}

TMessageContext& MessageContext()
{
  static TMessageContext lContext;
  return lContext;
}
