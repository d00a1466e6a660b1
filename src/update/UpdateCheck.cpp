#include "update/UpdateCheck.h"

#include "update/UpdateVersionView.h"

void CheckForUpdate(TVaduAplicacao pAplicacao)
{
  // The whole check, and the window when there is something to offer, run
  // inside the constructor.
  TVaduUpdateVersionView lView(nullptr, pAplicacao);
}
