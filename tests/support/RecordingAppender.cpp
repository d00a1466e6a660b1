/*
 * Records messages and questions in FEntries and answers each question with the next scripted
 * response.
 */
#include "support/RecordingAppender.h"

void TRecordingAppender::Append(IMessage& pMessage)
{
  FEntries.append({pMessage.Text(), pMessage.Severity(), false, TResponse::reYes});
}

void TRecordingAppender::Append(IQuestion& pQuestion)
{
  FEntries.append({pQuestion.Text(), TSeverity::svInfo, true, pQuestion.DefaultFocus()});
  pQuestion.SetResponse(FAnswers.isEmpty() ? TResponse::reYes : FAnswers.takeFirst());
}

QStringList TRecordingAppender::Texts() const
{
  QStringList lTexts;
  for (const auto& lEntry : FEntries)
    lTexts.append(lEntry.Text);
  return lTexts;
}

std::shared_ptr<TRecordingAppender> TRecordingAppender::Install()
{
  auto lAppender = std::make_shared<TRecordingAppender>();
  // The factory holds its own reference, so each call returns this same recorder.
  MessageContext().RegisterAppender([lAppender] { return lAppender; });
  return lAppender;
}
