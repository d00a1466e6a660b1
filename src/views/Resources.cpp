#include "views/Resources.h"

#include <QtGlobal>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void InitVaduViewsResource()
{
  Q_INIT_RESOURCE(vaduviews);
}

void InitViewResources()
{
  static const bool lDone = (InitVaduViewsResource(), true);
  Q_UNUSED(lDone);
}
