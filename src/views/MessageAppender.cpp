/*
 * Shows the program's messages and yes/no questions as application-modal boxes over the active
 * window, titled by GetTitle. Plain text keeps message contents from being read as markup. While a
 * stop is requested, messages are dropped and questions answer "Não" without a box.
 * RegisterAppender installs the server appender in MessageContext as a factory.
 */
#include "views/MessageAppender.h"

#include "common/StopSignals.h"
#include "views/Platform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace
{
QMessageBox::Icon IconOf(TSeverity pSeverity)
{
  // Error, fatal and any value not handled in the switch all end at Critical.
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
  return QMessageBox::Critical;
}

std::unique_ptr<QMessageBox> NewBox(const QString& pTitle, const QString& pText, QMessageBox::Icon pIcon)
{
  auto lBox = std::make_unique<QMessageBox>(pIcon, pTitle, pText, QMessageBox::NoButton,
                                            QApplication::activeWindow());
  lBox->setWindowModality(Qt::ApplicationModal);
  lBox->setTextFormat(Qt::PlainText);
  return lBox;
}
} // namespace

std::unique_ptr<QMessageBox> TVaduBaseMessageAppender::NewMessageBox(const IMessage& pMessage) const
{
  auto lBox = NewBox(GetTitle(), pMessage.Text(), IconOf(pMessage.Severity()));
  // OK is both the default and the escape button, so Enter and Esc close the box the same way.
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
  // The initial focus follows the question's own default, while Esc always means "Não".
  lBox->setDefaultButton(pQuestion.DefaultFocus() == TResponse::reNo ? lNo : lYes);
  lBox->setEscapeButton(lNo);
  return lBox;
}

void TVaduBaseMessageAppender::Append(IMessage& pMessage)
{
  // The system is shutting the program down: nobody is there to read it.
  if (StopRequested())
    return;
  NewMessageBox(pMessage)->exec();
}

void TVaduBaseMessageAppender::Append(IQuestion& pQuestion)
{
  if (StopRequested())
  {
    pQuestion.SetResponse(TResponse::reNo);
    return;
  }
  auto lBox = NewQuestionBox(pQuestion);
  lBox->exec();
  // Only a click on "Sim" says yes: a box closed, hidden or ended with the
  // program without an answer is "Não".
  const bool lYes = lBox->clickedButton() && lBox->buttonRole(lBox->clickedButton()) == QMessageBox::YesRole;
  pQuestion.SetResponse(lYes ? TResponse::reYes : TResponse::reNo);
}

QString TServerMessageAppender::GetTitle() const
{
  return QStringLiteral("Vadu | Servidor Local");
}

void RegisterAppender()
{
  // Registers a factory that makes a new TServerMessageAppender on each call, not a single
  // instance.
  MessageContext().RegisterAppender([] { return std::make_shared<TServerMessageAppender>(); });
}
