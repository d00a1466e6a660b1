/*
 * Runs a call; an Exception it throws becomes its class and message, and other exceptions pass
 * through.
 */
#include "support/Failure.h"

#include "common/Exception.h"

QString FailureOf(const std::function<void()>& pCall)
{
  try
  {
    pCall();
    return QString();
  }
  catch (const Exception& lError)
  {
    return lError.ClassName() + QStringLiteral(": ") + lError.Message();
  }
}
