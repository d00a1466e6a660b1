/*
 * Checks the global message context, which hands texts and questions to the appender that its
 * registered factory makes. Each test installs its own appender, or none. The fixture clears the
 * factory after every test, so no appender carries over into the next one.
 */
#include "common/MessageContext.h"
#include "support/RecordingAppender.h"

#include <gtest/gtest.h>

namespace
{
class MessageContextTest : public testing::Test
{
protected:
  void TearDown() override { MessageContext().RegisterAppender({}); }
};

TEST_F(MessageContextTest, WithoutAnAppenderEveryMessageFails)
{
  // The factory is emptied here too, so this test does not depend on what ran before it.
  MessageContext().RegisterAppender({});
  try
  {
    MessageContext().Show("texto", TSeverity::svInfo);
    // Reached only if Show returned instead of throwing.
    FAIL();
  }
  catch (const EMessageAppenderException& e)
  {
    EXPECT_EQ(e.Message(), "Message Appender not defined!");
  }
  // A question fails in the same way, before any answer could be given.
  EXPECT_THROW(MessageContext().Question("pergunta?", TResponse::reNo), EMessageAppenderException);
}

TEST_F(MessageContextTest, MessagesReachTheAppenderWithTheirSeverity)
{
  auto lAppender = TRecordingAppender::Install();
  MessageContext().Show("linha 1\nlinha 2", TSeverity::svWarn);
  MessageContext().Show("falhou", TSeverity::svFatal);
  ASSERT_EQ(lAppender->Entries().size(), 2);
  EXPECT_EQ(lAppender->Entries()[0].Text, "linha 1\nlinha 2");
  EXPECT_EQ(lAppender->Entries()[0].Severity, TSeverity::svWarn);
  EXPECT_EQ(lAppender->Entries()[1].Severity, TSeverity::svFatal);
}

TEST_F(MessageContextTest, QuestionReturnsTheAppendersAnswer)
{
  auto lAppender = TRecordingAppender::Install();
  lAppender->AnswerNext(TResponse::reNo);
  EXPECT_EQ(MessageContext().Question("Continuar?", TResponse::reNo), TResponse::reNo);
  // The appender records the answer that the question offered as its default focus, here the reNo
  // passed to Question.
  EXPECT_EQ(lAppender->Entries().last().DefaultFocus, TResponse::reNo);
  EXPECT_TRUE(lAppender->Entries().last().IsQuestion);
}

TEST_F(MessageContextTest, AQuestionLeftUnansweredIsNo)
{
  class TSilentAppender final : public IMessageAppender
  {
  public:
    void Append(IMessage&) override {}
    void Append(IQuestion&) override {}
  };
  MessageContext().RegisterAppender([] { return std::make_shared<TSilentAppender>(); });
  // Neither Append overload answers, so Question returns reNo even though reYes was the default
  // focus.
  EXPECT_EQ(MessageContext().Question("Continuar?", TResponse::reYes), TResponse::reNo);
}

TEST_F(MessageContextTest, TheFactoryIsAskedOnceAndItsAppenderKept)
{
  int lCalls = 0;
  auto lAppender = std::make_shared<TRecordingAppender>();
  // The lambda captures lCalls and lAppender by reference; both outlive every call made in this
  // test.
  MessageContext().RegisterAppender([&] {
    ++lCalls;
    return lAppender;
  });
  MessageContext().Show("um", TSeverity::svInfo);
  MessageContext().Show("dois", TSeverity::svInfo);
  // Two messages and one factory call: the context builds its appender on first use and keeps it.
  EXPECT_EQ(lCalls, 1);
  EXPECT_EQ(lAppender->Texts(), QStringList({"um", "dois"}));
}
} // namespace
