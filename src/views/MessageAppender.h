#pragma once

#include "common/MessageContext.h"

#include <QString>

#include <memory>

class QMessageBox;

// Shows the program's messages and questions as application-modal message
// boxes: information, warning or error icon with an OK button for messages,
// the question icon with "Sim" and "Não" for questions, the default button
// given by the question. The caption of every box is GetTitle().
class TVaduBaseMessageAppender : public IMessageAppender
{
public:
  void Append(IMessage& pMessage) override;
  void Append(IQuestion& pQuestion) override;

  // The boxes as Append shows them, built but not shown.
  std::unique_ptr<QMessageBox> NewMessageBox(const IMessage& pMessage) const;
  std::unique_ptr<QMessageBox> NewQuestionBox(const IQuestion& pQuestion) const;

protected:
  virtual QString GetTitle() const = 0;
};

class TServerMessageAppender final : public TVaduBaseMessageAppender
{
protected:
  QString GetTitle() const override;
};

// Registers with the message context a factory that creates a new
// TServerMessageAppender on each call; once at process start.
void RegisterAppender();
