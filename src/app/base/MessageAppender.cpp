/*
 * Shows the message context's messages and questions as application-modal, plain-text boxes over
 * the active window, titled by GetTitle. A message gets one OK button that both Enter and Escape
 * press. A question gets Sim and Não, and the role of the button pressed becomes its response.
 * RegisterAppender makes the context create a TServerMessageAppender.
 */
#include "app/base/MessageAppender.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace
{
QMessageBox::Icon IconOf(TSeverity pSeverity)
{
  switch (pSeverity)
  {
  case TSeverity::svInfo:
    return QMessageBox::Information;
  case TSeverity::svWarn:
    return QMessageBox::Warning;
  case TSeverity::svError:
  case TSeverity::svFatal:
    break;
  }
  // Error, fatal and any value outside the enum all end up Critical.
  return QMessageBox::Critical;
}

std::unique_ptr<QMessageBox> NewBox(const QString& pTitle, const QString& pText, QMessageBox::Icon pIcon)
{
  auto lBox = std::make_unique<QMessageBox>(pIcon, pTitle, pText, QMessageBox::NoButton,
                                            QApplication::activeWindow());
  lBox->setWindowModality(Qt::ApplicationModal);
  // Plain text keeps any markup in the message from being rendered.
  lBox->setTextFormat(Qt::PlainText);
  return lBox;
}
} // namespace

std::unique_ptr<QMessageBox> TVaduBaseMessageAppender::NewMessageBox(const IMessage& pMessage) const
{
  auto lBox = NewBox(GetTitle(), pMessage.Text(), IconOf(pMessage.Severity()));
  QPushButton* lOk = lBox->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  lBox->setDefaultButton(lOk);
  lBox->setEscapeButton(lOk);
  return lBox;
}

std::unique_ptr<QMessageBox> TVaduBaseMessageAppender::NewQuestionBox(const IQuestion& pQuestion) const
{
  auto lBox = NewBox(GetTitle(), pQuestion.Text(), QMessageBox::Question);
  QPushButton* lYes = lBox->addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
  QPushButton* lNo = lBox->addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
  lBox->setDefaultButton(pQuestion.DefaultFocus() == TResponse::reNo ? lNo : lYes);
  return lBox;
}

void TVaduBaseMessageAppender::Append(IMessage& pMessage)
{
  NewMessageBox(pMessage)->exec();
}

void TVaduBaseMessageAppender::Append(IQuestion& pQuestion)
{
  auto lBox = NewQuestionBox(pQuestion);
  lBox->exec();
  // A role other than yes or no, such as none when no button was clicked, leaves the question's
  // response untouched.
  const QMessageBox::ButtonRole lRole = lBox->buttonRole(lBox->clickedButton());
  if (lRole == QMessageBox::YesRole)
    pQuestion.SetResponse(TResponse::reYes);
  else if (lRole == QMessageBox::NoRole)
    pQuestion.SetResponse(TResponse::reNo);
}

QString TServerMessageAppender::GetTitle() const
{
  return QStringLiteral("Vadu | Servidor Local");
}

void RegisterAppender()
{
  MessageContext().RegisterAppender([] { return std::make_shared<TServerMessageAppender>(); });
}
