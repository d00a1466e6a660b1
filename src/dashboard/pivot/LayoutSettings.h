#pragma once

#include "dashboard/DashboardField.h"

#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>

// Helpers of the pivot and chart layout files.

// Raises EDashboardLayoutException naming the file when pSettings failed.
void CheckLayoutStatus(const QSettings& pSettings);
// Raises EDashboardLayoutException naming the file when it holds no layout
// under pGroup (the file of another kind of view).
void CheckLayoutGroup(QSettings& pSettings, const QString& pGroup);

// Writes pLayout (a pivot or chart layout) as the whole file, under pGroup.
template <typename TLayout>
void SaveLayoutFile(const QString& pFileName, const QString& pGroup, const TLayout& pLayout)
{
  QSettings lSettings(pFileName, QSettings::IniFormat);
  lSettings.clear();
  pLayout.Save(lSettings, pGroup);
  lSettings.sync();
  CheckLayoutStatus(lSettings);
}

bool HasLayoutField(const TDashboardFields& pFields, const QString& pName);

// Lists of names and keys are stored one item per array entry: values of a
// filter may hold commas and any other character.
void WriteLayoutList(QSettings& pSettings, const QString& pName, const QStringList& pItems);
QStringList ReadLayoutList(QSettings& pSettings, const QString& pName);

// A set as a sorted list, so a file lists it the same way every time.
QStringList SortedLayoutList(const QSet<QString>& pSet);
