/*
 * Tells whether a Firebird status vector reports a failure, joins its messages into one text, and
 * searches its error codes. FirebirdLockConflict groups the codes for a row held or changed by
 * another transaction.
 */
#include "db/firebird/FirebirdStatus.h"

bool FirebirdFailed(const ISC_STATUS* pStatus)
{
  // A status vector starts with the argument kind isc_arg_gds (1) followed by the error code, and
  // a code of 0 means success.
  return pStatus[0] == 1 && pStatus[1] != 0;
}

QString FirebirdStatusMessage(const ISC_STATUS* pStatus)
{
  QString lMessage;
  char lBuffer[512];
  const ISC_STATUS* lStatus = pStatus;
  // fb_interpret moves lStatus past each message it formats and returns 0 when the vector is used
  // up. A vector with no messages therefore gives an empty string.
  while (fb_interpret(lBuffer, sizeof lBuffer, &lStatus))
  {
    if (!lMessage.isEmpty())
      lMessage += QStringLiteral(" - ");
    lMessage += QString::fromUtf8(lBuffer);
  }
  return lMessage;
}

bool FirebirdHasCode(const ISC_STATUS* pStatus, ISC_STATUS pCode)
{
  // The vector is a list of kind/value pairs ending at isc_arg_end, so each pass reads two items.
  for (const ISC_STATUS* lItem = pStatus; *lItem != isc_arg_end;)
  {
    const ISC_STATUS lKind = *lItem++;
    const ISC_STATUS lValue = *lItem++;
    if (lKind == isc_arg_gds && lValue == pCode)
      return true;
    // An isc_arg_cstring entry takes three items (kind, length, pointer), so one more item is
    // skipped to stay aligned.
    if (lKind == isc_arg_cstring)
      ++lItem;
  }
  return false;
}

bool FirebirdLockConflict(const ISC_STATUS* pStatus)
{
  return FirebirdHasCode(pStatus, isc_lock_timeout) || FirebirdHasCode(pStatus, isc_lock_conflict) ||
         FirebirdHasCode(pStatus, isc_deadlock) || FirebirdHasCode(pStatus, isc_update_conflict);
}
