#include "update/UpdateCheck.h"

#include <QtGlobal>

void CheckForUpdate(TVaduAplicacao pAplicacao)
{
  Q_UNUSED(pAplicacao);
}
