/*
 * Converts the pivot enums to the names layout files store and the captions menus show, and
 * implements TPivotLayout's area edits and its INI reading and writing. Each enum has a table of
 * TNamed entries, which NameOf, CaptionOf and FromName scan in order. Save rewrites the whole
 * group and sorts lists that come from sets or hashes, so a file comes out the same each time.
 * Load reads into a fresh layout, drops unknown or already placed fields, and replaces *this only
 * after the final status check. The file functions wrap both under CFileGroup.
 */
#include "dashboard/pivot/PivotLayout.h"

#include "dashboard/DashboardListLayout.h"
#include "dashboard/pivot/LayoutSettings.h"

#include <array>
#include <utility>

namespace
{
const QString CFileGroup = QStringLiteral("OLAP");

// Name is the spelling stored in files, read as Latin-1. Caption is the menu text, read as UTF-8
// because it holds accented letters.
template <typename T> struct TNamed
{
  T Value;
  const char* Name;
  const char* Caption;
};

constexpr std::array<TNamed<TPivotArea>, 5> CAreas{{
    {TPivotArea::paHidden, "hidden", "Oculto"},
    {TPivotArea::paFilter, "filter", "Filtro"},
    {TPivotArea::paRow, "row", "Linhas"},
    {TPivotArea::paColumn, "column", "Colunas"},
    {TPivotArea::paData, "data", "Dados"},
}};

constexpr std::array<TNamed<TPivotSummary>, 5> CSummaries{{
    {TPivotSummary::psSum, "sum", "Soma"},
    {TPivotSummary::psCount, "count", "Contagem"},
    {TPivotSummary::psAverage, "average", "Média"},
    {TPivotSummary::psMin, "min", "Mínimo"},
    {TPivotSummary::psMax, "max", "Máximo"},
}};

constexpr std::array<TNamed<TPivotDateGroup>, 5> CDateGroups{{
    {TPivotDateGroup::dgNone, "none", "Sem agrupamento"},
    {TPivotDateGroup::dgYear, "year", "Ano"},
    {TPivotDateGroup::dgMonth, "month", "Mês"},
    {TPivotDateGroup::dgDay, "day", "Dia"},
    {TPivotDateGroup::dgHour, "hour", "Hora"},
}};

// Gives an empty string when pValue has no entry.
template <typename T, size_t N> QString NameOf(const std::array<TNamed<T>, N>& pTable, T pValue)
{
  for (const auto& lItem : pTable)
    if (lItem.Value == pValue)
      return QString::fromLatin1(lItem.Name);
  return QString();
}

template <typename T, size_t N> QString CaptionOf(const std::array<TNamed<T>, N>& pTable, T pValue)
{
  for (const auto& lItem : pTable)
    if (lItem.Value == pValue)
      return QString::fromUtf8(lItem.Caption);
  return QString();
}

// Matching is exact and case-sensitive. An unknown name yields the table's first value with *pOk
// false, so a bad summary reads as psSum, a bad date group as dgNone and a bad area as paHidden.
template <typename T, size_t N>
T FromName(const std::array<TNamed<T>, N>& pTable, const QString& pName, bool* pOk)
{
  for (const auto& lItem : pTable)
    if (pName == QLatin1String(lItem.Name))
    {
      if (pOk)
        *pOk = true;
      return lItem.Value;
    }
  if (pOk)
    *pOk = false;
  return pTable.front().Value;
}
} // namespace

QString PivotAreaName(TPivotArea pArea)
{
  return NameOf(CAreas, pArea);
}

TPivotArea PivotAreaFromName(const QString& pName, bool* pOk)
{
  return FromName(CAreas, pName, pOk);
}

QString PivotSummaryName(TPivotSummary pSummary)
{
  return NameOf(CSummaries, pSummary);
}

TPivotSummary PivotSummaryFromName(const QString& pName, bool* pOk)
{
  return FromName(CSummaries, pName, pOk);
}

QString PivotSummaryCaption(TPivotSummary pSummary)
{
  return CaptionOf(CSummaries, pSummary);
}

QString PivotDateGroupName(TPivotDateGroup pGroup)
{
  return NameOf(CDateGroups, pGroup);
}

TPivotDateGroup PivotDateGroupFromName(const QString& pName, bool* pOk)
{
  return FromName(CDateGroups, pName, pOk);
}

QString PivotDateGroupCaption(TPivotDateGroup pGroup)
{
  return CaptionOf(CDateGroups, pGroup);
}

// Checks the areas in the order filter, row, column, data, and the first one holding the field
// wins. A field in none of them is hidden.
TPivotArea TPivotLayout::AreaOf(const QString& pField) const
{
  for (const TPivotArea lArea :
       {TPivotArea::paFilter, TPivotArea::paRow, TPivotArea::paColumn, TPivotArea::paData})
    if (Area(lArea).contains(pField))
      return lArea;
  return TPivotArea::paHidden;
}

// Shares the non-const overload's switch; that overload only returns a reference.
const QStringList& TPivotLayout::Area(TPivotArea pArea) const
{
  return const_cast<TPivotLayout*>(this)->Area(pArea);
}

// paHidden has no list and falls through to FilterArea, which is why MoveField returns before
// asking for it.
QStringList& TPivotLayout::Area(TPivotArea pArea)
{
  switch (pArea)
  {
  case TPivotArea::paRow:
    return RowArea;
  case TPivotArea::paColumn:
    return ColumnArea;
  case TPivotArea::paData:
    return DataArea;
  case TPivotArea::paFilter:
  case TPivotArea::paHidden:
    break;
  }
  return FilterArea;
}

// Example: with RowArea A, B, C, moving A into paRow at index 2 removes A and lowers the index to
// 1, giving B, A, C. A lands before C, as the caller counted.
void TPivotLayout::MoveField(const QString& pField, TPivotArea pArea, int pIndex)
{
  const TPivotArea lFrom = AreaOf(pField);
  if (lFrom != TPivotArea::paHidden)
  {
    QStringList& lList = Area(lFrom);
    const qsizetype lOld = lList.indexOf(pField);
    lList.removeAt(lOld);
    // Moving inside one area: the index was counted with the field still there.
    if (lFrom == pArea && pIndex > lOld)
      --pIndex;
  }
  if (pArea == TPivotArea::paHidden)
    return;
  QStringList& lList = Area(pArea);
  // A negative or too large index appends.
  if (pIndex < 0 || pIndex > lList.size())
    lList.append(pField);
  else
    lList.insert(pIndex, pField);
}

void TPivotLayout::Save(QSettings& pSettings, const QString& pGroup) const
{
  // Removing the group first drops keys of its previous contents, such as entries past the end of
  // a now shorter array.
  pSettings.remove(pGroup);
  pSettings.beginGroup(pGroup);
  WriteLayoutList(pSettings, QStringLiteral("FilterArea"), FilterArea);
  WriteLayoutList(pSettings, QStringLiteral("RowArea"), RowArea);
  WriteLayoutList(pSettings, QStringLiteral("ColumnArea"), ColumnArea);
  WriteLayoutList(pSettings, QStringLiteral("DataArea"), DataArea);
  WriteLayoutList(pSettings, QStringLiteral("CollapsedRows"), SortedLayoutList(CollapsedRows));
  WriteLayoutList(pSettings, QStringLiteral("CollapsedColumns"), SortedLayoutList(CollapsedColumns));

  // Sorted because QHash order varies.
  QStringList lNames = Options.keys();
  lNames.sort();
  pSettings.beginWriteArray(QStringLiteral("Fields"), static_cast<int>(lNames.size()));
  for (qsizetype i = 0; i < lNames.size(); ++i)
  {
    const TPivotFieldOptions& lOptions = Options[lNames.at(i)];
    pSettings.setArrayIndex(static_cast<int>(i));
    pSettings.setValue(QStringLiteral("Name"), lNames.at(i));
    pSettings.setValue(QStringLiteral("Summary"), PivotSummaryName(lOptions.Summary));
    pSettings.setValue(QStringLiteral("DateGroup"), PivotDateGroupName(lOptions.DateGroup));
    pSettings.setValue(QStringLiteral("Sort"), lOptions.SortOrder == Qt::AscendingOrder
                                                   ? QStringLiteral("asc")
                                                   : QStringLiteral("desc"));
    pSettings.setValue(QStringLiteral("SortByData"), lOptions.SortByData);
    WriteLayoutList(pSettings, QStringLiteral("Excluded"), SortedLayoutList(lOptions.Excluded));
  }
  pSettings.endArray();
  pSettings.endGroup();
  // Raises when QSettings reports an error after the writes.
  CheckLayoutStatus(pSettings);
}

void TPivotLayout::Load(QSettings& pSettings, const QString& pGroup, const TDashboardFields& pFields)
{
  // Fails early when the file could not be read at all.
  CheckLayoutStatus(pSettings);
  // Filled apart from *this, so an exception from the final check leaves the current layout as it
  // was.
  TPivotLayout lLayout;
  pSettings.beginGroup(pGroup);
  // The first area that names a field keeps it, in the order filter, row, column, data. For
  // example, a field listed under both RowArea and DataArea stays in RowArea only.
  QSet<QString> lPlaced;
  const auto lReadArea = [&](const QString& pName, QStringList& pArea) {
    for (const QString& lField : ReadLayoutList(pSettings, pName))
      if (HasLayoutField(pFields, lField) && !lPlaced.contains(lField))
      {
        pArea.append(lField);
        lPlaced.insert(lField);
      }
  };
  lReadArea(QStringLiteral("FilterArea"), lLayout.FilterArea);
  lReadArea(QStringLiteral("RowArea"), lLayout.RowArea);
  lReadArea(QStringLiteral("ColumnArea"), lLayout.ColumnArea);
  lReadArea(QStringLiteral("DataArea"), lLayout.DataArea);
  // Collapsed paths are kept as read, without any check against the fields.
  for (const QString& lPath : ReadLayoutList(pSettings, QStringLiteral("CollapsedRows")))
    lLayout.CollapsedRows.insert(lPath);
  for (const QString& lPath : ReadLayoutList(pSettings, QStringLiteral("CollapsedColumns")))
    lLayout.CollapsedColumns.insert(lPath);

  const int lCount = pSettings.beginReadArray(QStringLiteral("Fields"));
  for (int i = 0; i < lCount; ++i)
  {
    pSettings.setArrayIndex(i);
    const QString lName = pSettings.value(QStringLiteral("Name")).toString();
    // Options of fields that pFields lacks are dropped; options of fields in no area are kept.
    if (!HasLayoutField(pFields, lName))
      continue;
    TPivotFieldOptions lOptions;
    // Missing or unknown names fall back through FromName to psSum and dgNone.
    lOptions.Summary = PivotSummaryFromName(pSettings.value(QStringLiteral("Summary")).toString());
    lOptions.DateGroup = PivotDateGroupFromName(pSettings.value(QStringLiteral("DateGroup")).toString());
    // Anything but "desc" reads as ascending.
    lOptions.SortOrder = pSettings.value(QStringLiteral("Sort")).toString() == QLatin1String("desc")
                             ? Qt::DescendingOrder
                             : Qt::AscendingOrder;
    const QString lSortBy = pSettings.value(QStringLiteral("SortByData")).toString();
    // Kept only when HasLayoutField accepts it; otherwise the field sorts by its own values.
    if (HasLayoutField(pFields, lSortBy))
      lOptions.SortByData = lSortBy;
    for (const QString& lKey : ReadLayoutList(pSettings, QStringLiteral("Excluded")))
      lOptions.Excluded.insert(lKey);
    lLayout.Options.insert(lName, lOptions);
  }
  pSettings.endArray();
  pSettings.endGroup();
  CheckLayoutStatus(pSettings);
  *this = std::move(lLayout);
}

TPivotLayout InitialPivotLayout(const QStringList& pFields)
{
  // No options and no collapsed groups, so each field takes the defaults of TPivotFieldOptions.
  TPivotLayout lLayout;
  lLayout.FilterArea = pFields;
  return lLayout;
}

QStringList IngressosPivotFields()
{
  return {QStringLiteral("POV_DESCRICAO"), QStringLiteral("POV_SITUACAO"),   QStringLiteral("ING_DESCRICAO"),
          QStringLiteral("ING_TIPO"),      QStringLiteral("ING_PASSAPORTE"), QStringLiteral("ING_VIAS"),
          QStringLiteral("EVE_NOME"),      QStringLiteral("EVE_SITUACAO"),   QStringLiteral("EVE_LOCAL"),
          QStringLiteral("EVE_CIDADE"),    QStringLiteral("EVE_UF"),         QStringLiteral("VEN_VALOR"),
          QStringLiteral("VEN_TIPO"),      QStringLiteral("VEN_DTHR"),       QStringLiteral("VEN_ORIGEM"),
          QStringLiteral("VEN_CHECKIN"),   QStringLiteral("VEN_QTDE_LIDA"),  QStringLiteral("VEN_QTDE_ING")};
}

QStringList FichasPivotFields()
{
  return {QStringLiteral("FIC_NUMERO"),
          QStringLiteral("FIC_DESCRICAO"),
          QStringLiteral("EVE_NOME"),
          QStringLiteral("EVE_LOCAL"),
          QStringLiteral("EVE_CIDADE"),
          QStringLiteral("EVE_UF"),
          QStringLiteral("FVE_VALOR"),
          QStringLiteral("FVE_DTHR"),
          QStringLiteral("EQP_NOME"),
          QStringLiteral("EQP_DESCRICAO"),
          QStringLiteral("FVE_QTDE"),
          QStringLiteral("EQC_DTHR_ABERTURA"),
          QStringLiteral("EQC_DTHR_FECHAMENTO"),
          QStringLiteral("EQC_ABERTURA_FECHAMENTO"),
          QStringLiteral("EQP_CAIXA_SITUACAO")};
}

// SaveLayoutFile clears the file first, so the file holds this layout alone.
void SavePivotLayoutFile(const QString& pFileName, const TPivotLayout& pLayout)
{
  SaveLayoutFile(pFileName, CFileGroup, pLayout);
}

TPivotLayout LoadPivotLayoutFile(const QString& pFileName, const TDashboardFields& pFields)
{
  QSettings lSettings(pFileName, QSettings::IniFormat);
  // Raises before anything is read when the file has no layout under the group.
  CheckLayoutGroup(lSettings, CFileGroup);
  TPivotLayout lLayout;
  lLayout.Load(lSettings, CFileGroup, pFields);
  return lLayout;
}
