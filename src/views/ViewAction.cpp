#include "views/ViewAction.h"

#include "common/Exception.h"
#include "common/MessageContext.h"
#include "common/OperatorMessage.h"
#include "logging/Logger.h"

#include <QScopeGuard>

namespace
{
bool GActionRunning = false;
} // namespace

bool RunViewAction(const QString& pLogPrefix, const QString& pFailureText,
                   const std::function<void()>& pAction)
{
  if (GActionRunning)
    return false;
  GActionRunning = true;
  // The flag holds until the failure's message was closed.
  const auto lRelease = qScopeGuard([] { GActionRunning = false; });
  try
  {
    pAction();
    return true;
  }
  catch (...)
  {
    const QString lMessage = CurrentExceptionMessage();
    try
    {
      Logger().Error(pLogPrefix + QStringLiteral(": ") + lMessage);
      MessageContext().Show(pFailureText + OperatorMessage(lMessage), TSeverity::svError);
    }
    catch (...)
    {
      // Nothing more can be told; the program goes on.
    }
    return false;
  }
}

bool IsViewActionRunning()
{
  return GActionRunning;
}
