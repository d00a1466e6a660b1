#pragma once

#include "db/DataSet.h"

#include <QString>

// Sentences and helpers shared by the DAOs; not part of the layer's API.

inline QString EventoIdMessage()
{
  return QStringLiteral("Nenhum Id do Evento foi informado para filtragem!");
}

inline QString EquipamentoIdMessage()
{
  return QStringLiteral("Nenhum Id do Equipamento foi informado para filtragem!");
}

// A column of a joined table: shown, never written, never required.
inline TFieldDef ReadOnlyField(TFieldDef pField)
{
  pField.Flags = TFieldFlags::None;
  pField.Required = false;
  return pField;
}

// The definition of one column of a table's field list.
inline TFieldDef FieldOf(const QList<TFieldDef>& pFields, const QString& pName)
{
  for (const TFieldDef& lField : pFields)
    if (lField.FieldName() == pName)
      return lField;
  return TFieldDef{};
}
