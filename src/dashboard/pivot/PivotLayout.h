#pragma once

#include "dashboard/DashboardField.h"

#include <QHash>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>

// The areas a pivot field can sit in. A field in no area is hidden: it waits
// in the field list of the customization form.
enum class TPivotArea
{
  paHidden,
  paFilter,
  paRow,
  paColumn,
  paData
};

// How the values of a data field are combined.
enum class TPivotSummary
{
  psSum,
  psCount,
  psAverage,
  psMin,
  psMax
};

// How the values of a date-and-time field are grouped: by calendar year,
// month of a year, day, or hour of a day.
enum class TPivotDateGroup
{
  dgNone,
  dgYear,
  dgMonth,
  dgDay,
  dgHour
};

// What the user set on one field.
struct TPivotFieldOptions
{
  TPivotSummary Summary = TPivotSummary::psSum;
  TPivotDateGroup DateGroup = TPivotDateGroup::dgNone;
  Qt::SortOrder SortOrder = Qt::AscendingOrder;
  // A data field whose grand totals order this field's values; empty: the
  // values themselves.
  QString SortByData;
  // Keys (PivotValueKey) of the values the field's filter leaves out.
  QSet<QString> Excluded;

  bool operator==(const TPivotFieldOptions&) const = default;
};

// How a pivot table looks: the fields of each area in order, each field's
// options and the groups the user collapsed (by PivotGroupPath). The pivot
// view applies it and reads it back; layout files are INI text.
struct TPivotLayout
{
  QStringList FilterArea;
  QStringList RowArea;
  QStringList ColumnArea;
  QStringList DataArea;
  QHash<QString, TPivotFieldOptions> Options;
  QSet<QString> CollapsedRows;
  QSet<QString> CollapsedColumns;

  bool operator==(const TPivotLayout&) const = default;

  TPivotArea AreaOf(const QString& pField) const;
  const QStringList& Area(TPivotArea pArea) const;
  QStringList& Area(TPivotArea pArea);
  TPivotFieldOptions FieldOptions(const QString& pField) const { return Options.value(pField); }
  // Takes the field out of its area and puts it into pArea before position
  // pIndex (-1 or past the end: last). paHidden only takes it out.
  void MoveField(const QString& pField, TPivotArea pArea, int pIndex = -1);

  // Reading keeps only fields that pFields has, each in one area at most, so a
  // layout of the other pivot cannot break a view; raises
  // EDashboardLayoutException when the settings cannot be read.
  void Save(QSettings& pSettings, const QString& pGroup) const;
  void Load(QSettings& pSettings, const QString& pGroup, const TDashboardFields& pFields);
};

// The layout a pivot starts with: every field in the filter (field header)
// area, in the given order.
TPivotLayout InitialPivotLayout(const QStringList& pFields);

// The field orders the two pivots offer.
QStringList IngressosPivotFields();
QStringList FichasPivotFields();

// One pivot layout per file, under the group "OLAP". Loading a file without
// one raises EDashboardLayoutException and changes nothing.
void SavePivotLayoutFile(const QString& pFileName, const TPivotLayout& pLayout);
TPivotLayout LoadPivotLayoutFile(const QString& pFileName, const TDashboardFields& pFields);

QString PivotAreaName(TPivotArea pArea);
TPivotArea PivotAreaFromName(const QString& pName, bool* pOk = nullptr);
QString PivotSummaryName(TPivotSummary pSummary);
TPivotSummary PivotSummaryFromName(const QString& pName, bool* pOk = nullptr);
QString PivotSummaryCaption(TPivotSummary pSummary); // as the menus show it ("Soma")
QString PivotDateGroupName(TPivotDateGroup pGroup);
TPivotDateGroup PivotDateGroupFromName(const QString& pName, bool* pOk = nullptr);
QString PivotDateGroupCaption(TPivotDateGroup pGroup);
