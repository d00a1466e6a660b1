#pragma once

#include <QLatin1String>
#include <QString>

#include <iterator>

// The entry of a table of named entries (a Latin-1 `Name` each, as the
// dashboard's files store them) whose name is pName; nullptr when none is.
template <typename TTable>
auto FindByName(const TTable& pTable, const QString& pName) -> decltype(&*std::begin(pTable))
{
  for (const auto& lEntry : pTable)
    if (pName == QLatin1String(lEntry.Name))
      return &lEntry;
  return nullptr;
}
