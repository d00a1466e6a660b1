/*
 * Builds exceptions that keep a UTF-8 copy of their message for what(), and recovers the message
 * of whichever exception is being handled.
 */
#include "common/Exception.h"

Exception::Exception(const QString& pMessage) : FMessage(pMessage), FUtf8(pMessage.toUtf8()) {}

QString CurrentExceptionMessage()
{
  try
  {
    // Rethrows the exception in flight so the handlers below can sort it by type.
    throw;
  }
  catch (const Exception& e)
  {
    return e.Message();
  }
  catch (const std::exception& e)
  {
    return QString::fromUtf8(e.what());
  }
  catch (...)
  {
    return QStringLiteral("Unknown exception");
  }
}
