/*
 * Tests and reads the status vectors that Firebird client calls fill.
 */
#include "db/FirebirdStatus.h"

bool FirebirdFailed(const ISC_STATUS* pStatus)
{
  return pStatus[0] == 1 && pStatus[1] != 0;
}

QString FirebirdStatusMessage(const ISC_STATUS* pStatus)
{
  QString lMessage;
  char lBuffer[512];
  const ISC_STATUS* lStatus = pStatus;
  // fb_interpret moves lStatus past each message it writes and returns zero after the last.
  while (fb_interpret(lBuffer, sizeof lBuffer, &lStatus))
  {
    if (!lMessage.isEmpty())
      lMessage += QStringLiteral(" - ");
    lMessage += QString::fromUtf8(lBuffer);
  }
  return lMessage;
}
