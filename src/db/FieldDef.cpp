/*
 * Returns the column name: Name when set, else Origin after its last dot.
 */
#include "db/FieldDef.h"

QString TFieldDef::FieldName() const
{
  if (!Name.isEmpty())
    return Name;
  const qsizetype lDot = Origin.lastIndexOf(u'.');
  return lDot < 0 ? Origin : Origin.mid(lDot + 1);
}
