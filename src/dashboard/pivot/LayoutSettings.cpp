/*
 * Helpers shared by layout files kept in QSettings. The status and group checks raise
 * EDashboardLayoutException and name only the file, not its path. String lists are stored as
 * settings arrays of "Value" entries, so writer and reader must use the same array name.
 */
#include "dashboard/pivot/LayoutSettings.h"

#include "dashboard/DashboardListLayout.h"

#include <QFileInfo>

void CheckLayoutStatus(const QSettings& pSettings)
{
  if (pSettings.status() != QSettings::NoError)
    throw EDashboardLayoutException(QStringLiteral("Não foi possível ler ou gravar o layout %1!")
                                        .arg(QFileInfo(pSettings.fileName()).fileName()));
}

void CheckLayoutGroup(QSettings& pSettings, const QString& pGroup)
{
  if (!pSettings.childGroups().contains(pGroup))
    throw EDashboardLayoutException(QStringLiteral("O arquivo %1 não contém um layout desta visão!")
                                        .arg(QFileInfo(pSettings.fileName()).fileName()));
}

bool HasLayoutField(const TDashboardFields& pFields, const QString& pName)
{
  // A linear search by Name; an empty field list finds nothing.
  for (const auto& lField : pFields)
    if (lField.Name == pName)
      return true;
  return false;
}

void WriteLayoutList(QSettings& pSettings, const QString& pName, const QStringList& pItems)
{
  pSettings.beginWriteArray(pName, static_cast<int>(pItems.size()));
  for (qsizetype i = 0; i < pItems.size(); ++i)
  {
    pSettings.setArrayIndex(static_cast<int>(i));
    pSettings.setValue(QStringLiteral("Value"), pItems.at(i));
  }
  pSettings.endArray();
}

QStringList ReadLayoutList(QSettings& pSettings, const QString& pName)
{
  QStringList lItems;
  // An absent array gives a count of 0 and so an empty list.
  const int lCount = pSettings.beginReadArray(pName);
  for (int i = 0; i < lCount; ++i)
  {
    pSettings.setArrayIndex(i);
    lItems.append(pSettings.value(QStringLiteral("Value")).toString());
  }
  pSettings.endArray();
  return lItems;
}

QStringList SortedLayoutList(const QSet<QString>& pSet)
{
  // QSet order is unspecified; sorting makes equal sets write identical lists.
  QStringList lList(pSet.cbegin(), pSet.cend());
  lList.sort();
  return lList;
}
