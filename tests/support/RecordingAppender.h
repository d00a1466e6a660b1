#pragma once

#include "common/MessageContext.h"

#include <QList>
#include <QString>

#include <memory>

// Stands in for the message boxes in tests: records every message and question
// and answers questions from a script (reYes when the script is exhausted).
class TRecordingAppender final : public IMessageAppender
{
public:
  struct TEntry
  {
    QString Text;
    TSeverity Severity = TSeverity::svInfo;
    bool IsQuestion = false;
    TResponse DefaultFocus = TResponse::reYes;
  };

  void Append(IMessage& pMessage) override;
  void Append(IQuestion& pQuestion) override;

  void AnswerNext(TResponse pResponse) { FAnswers.append(pResponse); }
  const QList<TEntry>& Entries() const { return FEntries; }
  QStringList Texts() const;
  void Clear() { FEntries.clear(); }

  // Registers a new recording appender with the message context and returns it.
  static std::shared_ptr<TRecordingAppender> Install();

private:
  QList<TEntry> FEntries;
  QList<TResponse> FAnswers;
};
