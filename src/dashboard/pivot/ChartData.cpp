/*
 * Reads and writes chart layouts as INI settings, builds the default layouts, and computes what a
 * chart draws. Load merges a file's stored order with the series and groups offered now, and Save
 * writes a layout back under one group. ComputeChartData passes the layout's shown groups, visible
 * series and exclusions to a TPivotTable. It keeps only the deepest row items as categories, each
 * with one value per visible series. The formatting helpers label values, slices and axes, and
 * ChartSheet turns the chart data into an export sheet.
 */
#include "dashboard/pivot/ChartData.h"

#include "dashboard/DashboardListLayout.h"
#include "dashboard/DisplayMask.h"
#include "dashboard/NamedTable.h"
#include "dashboard/pivot/LayoutSettings.h"
#include "dashboard/pivot/PivotTable.h"

#include <QtMath>

#include <array>
#include <memory>

namespace
{
// The INI group that holds a layout file's single chart layout.
const QString CFileGroup = QStringLiteral("Grafico");

struct TDiagramName
{
  TChartDiagram Diagram;
  const char* Name;
  const char* Caption;
};

// Each diagram's stored name, which Save writes and ChartDiagramFromName reads, and its caption;
// captions contain non-ASCII text, so they are read as UTF-8 below.
constexpr std::array<TDiagramName, 5> CDiagrams{{
    {TChartDiagram::cdPie, "pie", "Pizza"},
    {TChartDiagram::cdBar, "bar", "Barras"},
    {TChartDiagram::cdStackedBar, "stackedbar", "Barras empilhadas"},
    {TChartDiagram::cdLine, "line", "Linhas"},
    {TChartDiagram::cdArea, "area", "Área"},
}};

// The stored order of offered names: those the file lists first, in its
// order, then the offered ones it does not list.
QStringList Reordered(const QStringList& pStored, const QStringList& pOffered)
{
  QStringList lResult;
  // Example: stored {B, X, B, A} with offered {A, B, C} gives {B, A, C}. X is no longer offered
  // and the second B is a duplicate, so both are dropped; C is not in the file, so it is appended
  // last.
  for (const QString& lName : pStored)
    if (pOffered.contains(lName) && !lResult.contains(lName))
      lResult.append(lName);
  for (const QString& lName : pOffered)
    if (!lResult.contains(lName))
      lResult.append(lName);
  return lResult;
}

// Every list column that is not a series becomes a data group, in the list's order; only pShown
// starts out shown.
TChartLayout Offered(QStringList pSeries, QStringList pListColumns, const QString& pShown)
{
  TChartLayout lLayout;
  lLayout.Series = pSeries;
  for (const QString& lColumn : pListColumns)
    if (!pSeries.contains(lColumn))
      lLayout.DataGroups.append(lColumn);
  lLayout.ShownGroups = QStringList{pShown};
  return lLayout;
}
} // namespace

QString ChartDiagramName(TChartDiagram pDiagram)
{
  for (const auto& lItem : CDiagrams)
    if (lItem.Diagram == pDiagram)
      return QString::fromLatin1(lItem.Name);
  return QString();
}

TChartDiagram ChartDiagramFromName(const QString& pName, bool* pOk)
{
  // When no entry is found the result is cdPie and *pOk is set false, so callers that must tell a
  // bad name from a real pie pass pOk.
  const TDiagramName* lItem = FindByName(CDiagrams, pName);
  if (pOk)
    *pOk = lItem != nullptr;
  return lItem ? lItem->Diagram : TChartDiagram::cdPie;
}

QString ChartDiagramCaption(TChartDiagram pDiagram)
{
  for (const auto& lItem : CDiagrams)
    if (lItem.Diagram == pDiagram)
      return QString::fromUtf8(lItem.Caption);
  return QString();
}

QStringList TChartLayout::VisibleSeries() const
{
  QStringList lVisible;
  for (const QString& lSeries : Series)
    if (!HiddenSeries.contains(lSeries))
      lVisible.append(lSeries);
  return lVisible;
}

void TChartLayout::Save(QSettings& pSettings, const QString& pGroup) const
{
  // Removing the group first clears keys from an earlier, longer layout, such as array entries
  // past the new sizes, which overwriting alone would leave behind.
  pSettings.remove(pGroup);
  pSettings.beginGroup(pGroup);
  pSettings.setValue(QStringLiteral("Diagram"), ChartDiagramName(Diagram));
  WriteLayoutList(pSettings, QStringLiteral("Series"), Series);
  // Sets and hash keys are sorted so that equal layouts always write the same file text, whatever
  // their iteration order.
  WriteLayoutList(pSettings, QStringLiteral("HiddenSeries"), SortedLayoutList(HiddenSeries));
  WriteLayoutList(pSettings, QStringLiteral("DataGroups"), DataGroups);
  WriteLayoutList(pSettings, QStringLiteral("ShownGroups"), ShownGroups);
  QStringList lFiltered = Excluded.keys();
  lFiltered.sort();
  pSettings.beginWriteArray(QStringLiteral("Filters"), static_cast<int>(lFiltered.size()));
  for (qsizetype i = 0; i < lFiltered.size(); ++i)
  {
    pSettings.setArrayIndex(static_cast<int>(i));
    pSettings.setValue(QStringLiteral("Field"), lFiltered.at(i));
    WriteLayoutList(pSettings, QStringLiteral("Excluded"), SortedLayoutList(Excluded.value(lFiltered.at(i))));
  }
  pSettings.endArray();
  pSettings.endGroup();
  CheckLayoutStatus(pSettings);
}

void TChartLayout::Load(QSettings& pSettings, const QString& pGroup, const TChartLayout& pOffered,
                        const TDashboardFields& pFields)
{
  // The status is checked before and after reading. The result is built in lLayout and moved into
  // *this only at the end, so a throw leaves this layout unchanged.
  CheckLayoutStatus(pSettings);
  TChartLayout lLayout;
  pSettings.beginGroup(pGroup);
  lLayout.Diagram = ChartDiagramFromName(pSettings.value(QStringLiteral("Diagram")).toString());
  // Drops offered names that pFields does not have.
  const auto lKnown = [&pFields](const QStringList& pNames) {
    QStringList lNames;
    for (const QString& lName : pNames)
      if (HasLayoutField(pFields, lName))
        lNames.append(lName);
    return lNames;
  };
  // Stored names that are no longer offered are dropped, and newly offered ones are appended.
  lLayout.Series = Reordered(ReadLayoutList(pSettings, QStringLiteral("Series")), lKnown(pOffered.Series));
  for (const QString& lName : ReadLayoutList(pSettings, QStringLiteral("HiddenSeries")))
    if (lLayout.Series.contains(lName))
      lLayout.HiddenSeries.insert(lName);
  lLayout.DataGroups =
      Reordered(ReadLayoutList(pSettings, QStringLiteral("DataGroups")), lKnown(pOffered.DataGroups));
  // A shown group must still be an offered data group; duplicates are skipped and the stored
  // order, outermost first, is kept.
  for (const QString& lName : ReadLayoutList(pSettings, QStringLiteral("ShownGroups")))
    if (lLayout.DataGroups.contains(lName) && !lLayout.ShownGroups.contains(lName))
      lLayout.ShownGroups.append(lName);
  const int lCount = pSettings.beginReadArray(QStringLiteral("Filters"));
  for (int i = 0; i < lCount; ++i)
  {
    pSettings.setArrayIndex(i);
    const QString lField = pSettings.value(QStringLiteral("Field")).toString();
    const QStringList lKeys = ReadLayoutList(pSettings, QStringLiteral("Excluded"));
    // Filters on groups that are no longer offered, and empty exclusion lists, are dropped.
    if (lLayout.DataGroups.contains(lField) && !lKeys.isEmpty())
      lLayout.Excluded.insert(lField, QSet<QString>(lKeys.cbegin(), lKeys.cend()));
  }
  pSettings.endArray();
  pSettings.endGroup();
  CheckLayoutStatus(pSettings);
  *this = std::move(lLayout);
}

TChartLayout IngressosChartLayout()
{
  return Offered(
      {QStringLiteral("VEN_VALOR"), QStringLiteral("VEN_QTDE_LIDA"), QStringLiteral("VEN_QTDE_ING")},
      IngressosListLayout().Columns, QStringLiteral("ING_DESCRICAO"));
}

TChartLayout FichasChartLayout()
{
  return Offered({QStringLiteral("FVE_VALOR"), QStringLiteral("FVE_QTDE")}, FichasListLayout().Columns,
                 QStringLiteral("EQP_NOME"));
}

void SaveChartLayoutFile(const QString& pFileName, const TChartLayout& pLayout)
{
  SaveLayoutFile(pFileName, CFileGroup, pLayout);
}

TChartLayout LoadChartLayoutFile(const QString& pFileName, const TChartLayout& pOffered,
                                 const TDashboardFields& pFields)
{
  QSettings lSettings(pFileName, QSettings::IniFormat);
  CheckLayoutGroup(lSettings, CFileGroup);
  TChartLayout lLayout;
  lLayout.Load(lSettings, CFileGroup, pOffered, pFields);
  return lLayout;
}

QString TChartData::CategoryLabel(int pCategory) const
{
  // Example: {"Caixa 1", "Pipoca"} gives "Caixa 1 - Pipoca"; an index out of range throws
  // std::out_of_range from at.
  return Categories.at(static_cast<size_t>(pCategory)).join(QStringLiteral(" - "));
}

TChartData ComputeChartData(const TDashboardDataSet& pDataSet, const TChartLayout& pLayout,
                            const TDashboardFilter& pRowFilter)
{
  // The pivot's rows are the shown groups, outermost first, and its data columns are the visible
  // series; each filtered group's excluded values go into that field's options.
  TPivotLayout lPivot;
  lPivot.RowArea = pLayout.ShownGroups;
  lPivot.DataArea = pLayout.VisibleSeries();
  for (auto lIt = pLayout.Excluded.cbegin(); lIt != pLayout.Excluded.cend(); ++lIt)
    lPivot.Options[lIt.key()].Excluded = lIt.value();
  const TPivotTable lTable(pDataSet, lPivot, pRowFilter);

  TChartData lData;
  const TPivotTable::TAxis& lRows = lTable.Rows();
  for (const int lColumn : lRows.Fields)
    lData.GroupCaptions.append(pDataSet.Field(lColumn).Label);
  for (const int lColumn : lTable.DataFields())
  {
    const TDashboardField& lField = pDataSet.Field(lColumn);
    lData.Series.push_back({lField.Name, lField.Label, lField.Kind, {}});
  }

  // Only items at the deepest row level become categories. With no shown group lLast is -1, so
  // only items at level -1 pass.
  const int lLast = static_cast<int>(lRows.Fields.size()) - 1;
  for (const TPivotTable::TItem& lItem : lTable.RowItems(true))
  {
    const int lLevel = lRows.Nodes[static_cast<size_t>(lItem.Node)].Level;
    if (lLevel != lLast)
      continue;
    QStringList lTexts;
    // Walks up through the parents until node 0 and prepends each text, so texts run outermost
    // first: a leaf "Pipoca" under "Caixa 1" gives {"Caixa 1", "Pipoca"}.
    for (int lNode = lItem.Node; lNode > 0; lNode = lRows.Nodes[static_cast<size_t>(lNode)].Parent)
      lTexts.prepend(lTable.NodeText(lRows, lNode));
    // Without row fields the walk adds nothing, so node 0's own text becomes the only category.
    if (lLast < 0)
      lTexts.append(lTable.NodeText(lRows, 0));
    lData.Categories.push_back(lTexts);
    // Series was filled in DataFields order, so index d matches; each series gets one value per
    // category, taken from column 0.
    for (int d = 0; d < lTable.DataCount(); ++d)
      lData.Series[static_cast<size_t>(d)].Values.push_back(lTable.Value(lItem.Node, 0, d).toDouble());
  }
  return lData;
}

QString ChartValueText(TFieldKind pKind, double pValue, const QLocale& pLocale)
{
  // Non-money values are rounded half away from zero before formatting, so 2.5 is written as 3.
  if (pKind == TFieldKind::fkMoney)
    return FormatMask(MoneyMask(), pValue, pLocale);
  return pLocale.toString(qRound64(pValue));
}

QString ChartSliceLabel(const QString& pCategory, TFieldKind pKind, double pValue, double pTotal,
                        const QLocale& pLocale)
{
  // A zero or negative total gives a 0% share instead of a division by it. Example: 19 of 60 is
  // 31.67%, written "31,7" in pt_BR. The category is escaped because the label is rich text.
  const double lShare = pTotal > 0 ? pValue / pTotal * 100.0 : 0.0;
  return QStringLiteral("%1<br>%2 (%3%)")
      .arg(pCategory.toHtmlEscaped(), ChartValueText(pKind, pValue, pLocale),
           pLocale.toString(lShare, 'f', 1));
}

QString ChartAxisLabelFormat(TFieldKind pKind)
{
  return pKind == TFieldKind::fkMoney ? QStringLiteral("R$ %.2f") : QStringLiteral("%.0f");
}

TDashboardSheet ChartSheet(const TChartData& pData, const QString& pTitle)
{
  auto lColumns = std::make_shared<TSheetColumns>();
  const int lGroups = static_cast<int>(pData.GroupCaptions.size());
  for (int i = 0; i < lGroups; ++i)
    lColumns->push_back(
        {QStringLiteral("Grupo%1").arg(i + 1), pData.GroupCaptions.at(i), TFieldKind::fkText, 140});
  // With no shown group each category still has one text, so a single group column without a label
  // holds it.
  if (lGroups == 0)
    lColumns->push_back({QStringLiteral("Grupo"), QString(), TFieldKind::fkText, 140});
  for (const auto& lSeries : pData.Series)
    lColumns->push_back({lSeries.Field, lSeries.Caption, lSeries.Kind, 100});

  // The data is copied into shared ownership so the walker, which the sheet may run later, does
  // not depend on pData outliving this call; lines point into lColumns, which the walker also
  // keeps alive.
  auto lData = std::make_shared<const TChartData>(pData);
  auto lWalker = [lData, lColumns](const TDashboardSheet::TVisitor& pVisitor) {
    TSheetLine lCaption;
    lCaption.Kind = TSheetLineKind::lkCaption;
    lCaption.Columns = lColumns.get();
    for (const auto& lColumn : *lColumns)
      lCaption.Texts.append(lColumn.Label);
    pVisitor(lCaption);
    for (size_t c = 0; c < lData->Categories.size(); ++c)
    {
      TSheetLine lLine;
      lLine.Columns = lColumns.get();
      for (const QString& lText : lData->Categories[c])
        lLine.Values.emplace_back(lText);
      // Values follow the column order: group texts first, then one value per series. Money is
      // written as whole hundredths, so 19.5 becomes 1950.
      for (const auto& lSeries : lData->Series)
        lLine.Values.push_back(lSeries.Kind == TFieldKind::fkMoney
                                   ? QVariant(qRound64(lSeries.Values[c] * 100.0))
                                   : QVariant(qRound64(lSeries.Values[c])));
      pVisitor(lLine);
    }
  };
  return TDashboardSheet(pTitle, *lColumns, std::move(lWalker));
}
