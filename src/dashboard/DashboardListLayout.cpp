/*
 * Writes list layouts into a group of a QSettings file and reads them back, reads and writes whole
 * layout files, and builds the starting layouts of each list. Save removes the group and writes
 * every part: the columns as one comma-joined value, the widths as child keys, each group level
 * and the sort as "name order", and the summaries and filter conditions as arrays. Load builds a
 * fresh layout and drops any name the given fields lack. It assigns to the layout only after the
 * final status check passes, so a throw leaves the target unchanged. LoadLayoutFile follows the
 * same rule across several groups at once.
 */
#include "dashboard/DashboardListLayout.h"

#include "dashboard/DisplayMask.h"

#include <QFileInfo>

#include <algorithm>
#include <tuple>

namespace
{
// A linear search by exact name. Load uses the null result to drop columns, widths, group levels,
// the sort, summaries and filter conditions that name a field the list does not have.
const TDashboardField* FindField(const TDashboardFields& pFields, const QString& pName)
{
  for (const auto& lField : pFields)
    if (lField.Name == pName)
      return &lField;
  return nullptr;
}

// Any kind other than skSum is written as "count". Load turns only "count" back into skCount and
// treats every other word as a sum.
QString KindName(TSummaryKind pKind)
{
  return pKind == TSummaryKind::skSum ? QStringLiteral("sum") : QStringLiteral("count");
}

QString OrderName(Qt::SortOrder pOrder)
{
  return pOrder == Qt::AscendingOrder ? QStringLiteral("asc") : QStringLiteral("desc");
}

// Anything other than "desc" reads as ascending, including an empty or missing word, so "EVE_NOME"
// alone comes back as an ascending level.
Qt::SortOrder OrderFromName(const QString& pName)
{
  return pName == QLatin1String("desc") ? Qt::DescendingOrder : Qt::AscendingOrder;
}

// Filter values as plain text: date and time in ISO 8601, the rest as they are.
QVariant StoredValue(const QVariant& pValue)
{
  if (pValue.typeId() == QMetaType::QDateTime)
    return pValue.toDateTime().toString(Qt::ISODateWithMs);
  return pValue;
}

// The chip list's count; layouts saved by earlier versions read "Quantidade.: #".
constexpr const char* CQuantidadeMask = "Quantidade: #";
// Load rewrites a summary mask equal to this text into CQuantidadeMask, so older files show the
// current caption.
const QString COldQuantidadeMask = QStringLiteral("Quantidade.: #");

// Reports only the file's bare name. Load calls it before and after reading, and SaveLayoutFile
// calls it after sync, so both read and write errors raise.
void CheckStatus(const QSettings& pSettings)
{
  if (pSettings.status() != QSettings::NoError)
    throw EDashboardLayoutException(QStringLiteral("Não foi possível ler ou gravar o layout %1!")
                                        .arg(QFileInfo(pSettings.fileName()).fileName()));
}
} // namespace

// SortOrder counts only when a sort column is set, so two layouts without a sort column are equal
// even if their orders differ. Widths compare as hashes, so the order in which they were inserted
// does not matter.
bool TDashboardListLayout::operator==(const TDashboardListLayout& pOther) const
{
  return Columns == pOther.Columns && Widths == pOther.Widths && GroupColumns == pOther.GroupColumns &&
         GroupOrders == pOther.GroupOrders && SortColumn == pOther.SortColumn &&
         (SortColumn.isEmpty() || SortOrder == pOther.SortOrder) && Filter == pOther.Filter &&
         Summaries == pOther.Summaries;
}

void TDashboardListLayout::Save(QSettings& pSettings, const QString& pGroup) const
{
  // Removing the group first drops keys left by an earlier save that this layout no longer has,
  // such as the widths of columns since removed.
  pSettings.remove(pGroup);
  pSettings.beginGroup(pGroup);
  pSettings.setValue(QStringLiteral("Columns"), Columns.join(u','));
  pSettings.beginGroup(QStringLiteral("Widths"));
  for (auto lIt = Widths.cbegin(); lIt != Widths.cend(); ++lIt)
    pSettings.setValue(lIt.key(), lIt.value());
  pSettings.endGroup();
  QStringList lGroups;
  // Each level becomes "name order", for example "EVE_NOME desc". GroupOrder fills in ascending
  // for a level that GroupOrders lacks.
  for (qsizetype i = 0; i < GroupColumns.size(); ++i)
    lGroups.append(GroupColumns.at(i) + u' ' + OrderName(GroupOrder(static_cast<int>(i))));
  pSettings.setValue(QStringLiteral("Groups"), lGroups.join(u','));
  // Written as an empty value when there is no sort column. Load then finds no field to match and
  // leaves the query's order.
  pSettings.setValue(QStringLiteral("Sort"),
                     SortColumn.isEmpty() ? QString() : SortColumn + u' ' + OrderName(SortOrder));

  pSettings.beginWriteArray(QStringLiteral("Summaries"), static_cast<int>(Summaries.size()));
  for (size_t i = 0; i < Summaries.size(); ++i)
  {
    pSettings.setArrayIndex(static_cast<int>(i));
    pSettings.setValue(QStringLiteral("Field"), Summaries[i].Field);
    pSettings.setValue(QStringLiteral("Kind"), KindName(Summaries[i].Kind));
    pSettings.setValue(QStringLiteral("Mask"), Summaries[i].Mask);
    pSettings.setValue(QStringLiteral("Column"), Summaries[i].Column);
  }
  pSettings.endArray();

  // Any combine other than fcAnd is saved as "or".
  pSettings.setValue(QStringLiteral("FilterCombine"),
                     Filter.Combine == TFilterCombine::fcAnd ? QStringLiteral("and") : QStringLiteral("or"));
  pSettings.beginWriteArray(QStringLiteral("Filter"), static_cast<int>(Filter.Conditions.size()));
  for (size_t i = 0; i < Filter.Conditions.size(); ++i)
  {
    const auto& lCondition = Filter.Conditions[i];
    pSettings.setArrayIndex(static_cast<int>(i));
    pSettings.setValue(QStringLiteral("Field"), lCondition.Field);
    pSettings.setValue(QStringLiteral("Operator"), FilterOperatorName(lCondition.Operator));
    pSettings.setValue(QStringLiteral("Value"), StoredValue(lCondition.Value));
    pSettings.setValue(QStringLiteral("Value2"), StoredValue(lCondition.Value2));
  }
  pSettings.endArray();
  pSettings.endGroup();
}

// Reads into the local lLayout and copies it over *this only at the end, so a throw from either
// CheckStatus leaves the current layout untouched.
void TDashboardListLayout::Load(QSettings& pSettings, const QString& pGroup, const TDashboardFields& pFields)
{
  CheckStatus(pSettings);
  TDashboardListLayout lLayout;
  pSettings.beginGroup(pGroup);
  // Unknown names and repeats are skipped, and the remaining columns keep their saved order.
  for (const QString& lName :
       pSettings.value(QStringLiteral("Columns")).toString().split(u',', Qt::SkipEmptyParts))
    if (FindField(pFields, lName) && !lLayout.Columns.contains(lName))
      lLayout.Columns.append(lName);
  pSettings.beginGroup(QStringLiteral("Widths"));
  for (const QString& lName : pSettings.childKeys())
    if (FindField(pFields, lName))
      lLayout.Widths.insert(lName, pSettings.value(lName).toInt());
  pSettings.endGroup();
  for (const QString& lItem :
       pSettings.value(QStringLiteral("Groups")).toString().split(u',', Qt::SkipEmptyParts))
  {
    const QStringList lParts = lItem.split(u' ');
    // A repeated group column keeps only its first level, and the order of the skipped repeat is
    // discarded with it.
    if (FindField(pFields, lParts.value(0)) && !lLayout.GroupColumns.contains(lParts.value(0)))
    {
      lLayout.GroupColumns.append(lParts.value(0));
      lLayout.GroupOrders.append(OrderFromName(lParts.value(1)));
    }
  }
  const QStringList lSort =
      pSettings.value(QStringLiteral("Sort")).toString().split(u' ', Qt::SkipEmptyParts);
  // A sort that names an unknown field is dropped, and the list keeps the query's order.
  if (FindField(pFields, lSort.value(0)))
  {
    lLayout.SortColumn = lSort.value(0);
    lLayout.SortOrder = OrderFromName(lSort.value(1));
  }

  const int lSummaries = pSettings.beginReadArray(QStringLiteral("Summaries"));
  for (int i = 0; i < lSummaries; ++i)
  {
    pSettings.setArrayIndex(i);
    TSummaryItem lItem{pSettings.value(QStringLiteral("Field")).toString(),
                       pSettings.value(QStringLiteral("Kind")).toString() == QLatin1String("count")
                           ? TSummaryKind::skCount
                           : TSummaryKind::skSum,
                       pSettings.value(QStringLiteral("Mask")).toString(),
                       pSettings.value(QStringLiteral("Column")).toString()};
    if (lItem.Mask == COldQuantidadeMask)
      lItem.Mask = QString::fromUtf8(CQuantidadeMask);
    // Both the field being summed and the column the summary shows under must exist; otherwise the
    // whole summary is dropped.
    if (FindField(pFields, lItem.Field) && FindField(pFields, lItem.Column))
      lLayout.Summaries.push_back(lItem);
  }
  pSettings.endArray();

  // Any value but "or", including a missing one, combines the conditions with AND.
  lLayout.Filter.Combine = pSettings.value(QStringLiteral("FilterCombine")).toString() == QLatin1String("or")
                               ? TFilterCombine::fcOr
                               : TFilterCombine::fcAnd;
  const int lConditions = pSettings.beginReadArray(QStringLiteral("Filter"));
  for (int i = 0; i < lConditions; ++i)
  {
    pSettings.setArrayIndex(i);
    const QString lName = pSettings.value(QStringLiteral("Field")).toString();
    const TDashboardField* lField = FindField(pFields, lName);
    bool lKnown = false;
    const TFilterOperator lOperator =
        FilterOperatorFromName(pSettings.value(QStringLiteral("Operator")).toString(), &lKnown);
    // Conditions with an unknown field or operator name are skipped without a warning.
    if (!lField || !lKnown)
      continue;
    // Values come back in the cells' own representation of the column's kind.
    auto lValue = [&](const QString& pKey) {
      const QVariant lStored = pSettings.value(pKey);
      // A stored empty string means no value for date, money and integer fields, while a text
      // field keeps it as an empty-string value. Dates are parsed from the ISO text that
      // StoredValue wrote, and every other non-text kind is read as a 64-bit integer.
      if (lStored.isNull() || (lField->Kind != TFieldKind::fkText && lStored.toString().isEmpty()))
        return QVariant();
      if (lField->Kind == TFieldKind::fkDateTime)
        return QVariant(lStored.toDateTime());
      if (lField->Kind == TFieldKind::fkText)
        return QVariant(lStored.toString());
      return QVariant(lStored.toLongLong());
    };
    lLayout.Filter.Conditions.push_back(
        {lName, lOperator, lValue(QStringLiteral("Value")), lValue(QStringLiteral("Value2"))});
  }
  pSettings.endArray();
  pSettings.endGroup();
  CheckStatus(pSettings);
  *this = std::move(lLayout);
}

// clear() empties the whole file, so only the groups passed here remain. sync() flushes the file
// so that CheckStatus also catches write failures.
void SaveLayoutFile(const QString& pFileName,
                    const std::vector<std::pair<QString, const TDashboardListLayout*>>& pLists)
{
  QSettings lSettings(pFileName, QSettings::IniFormat);
  lSettings.clear();
  for (const auto& [lGroup, lLayout] : pLists)
    lLayout->Save(lSettings, lGroup);
  lSettings.sync();
  CheckStatus(lSettings);
}

void LoadLayoutFile(
    const QString& pFileName,
    const std::vector<std::tuple<QString, TDashboardListLayout*, const TDashboardFields*>>& pLists)
{
  QSettings lSettings(pFileName, QSettings::IniFormat);
  // Every level is read before any is replaced, so a bad file changes nothing.
  std::vector<TDashboardListLayout> lRead(pLists.size());
  // A missing group throws before any layout has been assigned, and so does a failed Load of any
  // group.
  for (size_t i = 0; i < pLists.size(); ++i)
  {
    const auto& [lGroup, lLayout, lFields] = pLists[i];
    if (!lSettings.childGroups().contains(lGroup))
      throw EDashboardLayoutException(QStringLiteral("O arquivo %1 não contém um layout desta visão!")
                                          .arg(QFileInfo(pFileName).fileName()));
    lRead[i].Load(lSettings, lGroup, *lFields);
  }
  // Reached only when every group has been read, so the layouts are replaced all together or not
  // at all.
  for (size_t i = 0; i < pLists.size(); ++i)
    *std::get<1>(pLists[i]) = std::move(lRead[i]);
}

// Money, date/time and integer columns get fixed widths. A text column gets 4 pixels per unit of
// Size, clamped to 60–220: Size 10 gives 60, Size 30 gives 120 and Size 80 gives 220.
int DefaultColumnWidth(const TDashboardField& pField)
{
  switch (pField.Kind)
  {
  case TFieldKind::fkMoney:
    return 110;
  case TFieldKind::fkDateTime:
    return 130;
  case TFieldKind::fkInteger:
    return 80;
  case TFieldKind::fkText:
    break;
  }
  return std::clamp(pField.Size * 4, 60, 220);
}

namespace
{
TDashboardListLayout WithColumns(std::initializer_list<const char*> pColumns)
{
  TDashboardListLayout lLayout;
  for (const char* lName : pColumns)
    lLayout.Columns.append(QString::fromLatin1(lName));
  return lLayout;
}

// Names are read as Latin-1 and the mask as UTF-8.
TSummaryItem Summary(const char* pField, TSummaryKind pKind, const char* pMask, const char* pColumn)
{
  return {QString::fromLatin1(pField), pKind, QString::fromUtf8(pMask), QString::fromLatin1(pColumn)};
}
} // namespace

TDashboardListLayout IngressosListLayout()
{
  TDashboardListLayout lLayout =
      WithColumns({"POV_DESCRICAO", "POV_SITUACAO", "ING_DESCRICAO", "ING_TIPO", "ING_PASSAPORTE", "ING_VIAS",
                   "EVE_NOME", "EVE_SITUACAO", "EVE_LOCAL", "EVE_CIDADE", "EVE_UF", "VEN_VALOR", "VEN_TIPO",
                   "VEN_DTHR", "VEN_ORIGEM", "VEN_CHECKIN", "VEN_QTDE_LIDA"});
  // The Column member sets where a summary appears: the ticket count of VEN_ID shows under
  // POV_DESCRICAO, not under a column of its own.
  lLayout.Summaries = {Summary("VEN_VALOR", TSummaryKind::skSum, "R$ ,0.00;-R$ ,0.00", "VEN_VALOR"),
                       Summary("VEN_ID", TSummaryKind::skCount, "Qtde. Ingressos: #", "POV_DESCRICAO"),
                       Summary("VEN_QTDE_LIDA", TSummaryKind::skSum, "Qtde. Lida: #", "VEN_QTDE_LIDA")};
  return lLayout;
}

TDashboardListLayout FichasListLayout()
{
  TDashboardListLayout lLayout =
      WithColumns({"FIC_NUMERO", "FIC_DESCRICAO", "FVE_VALOR", "EVE_NOME", "EVE_LOCAL", "EVE_CIDADE",
                   "EVE_UF", "FVE_DTHR", "EQP_NOME", "EQP_DESCRICAO", "EQP_CAIXA_SITUACAO",
                   "EQC_ABERTURA_FECHAMENTO", "EQC_DTHR_ABERTURA", "EQC_DTHR_FECHAMENTO"});
  lLayout.Summaries = {Summary("FVE_VALOR", TSummaryKind::skSum, "R$ ,0.00;-R$ ,0.00", "FVE_VALOR"),
                       Summary("FVE_ID", TSummaryKind::skCount, CQuantidadeMask, "FIC_DESCRICAO")};
  return lLayout;
}

TDashboardListLayout EquipamentosListLayout()
{
  // This layout has no summaries, so the list shows no footer or group totals.
  return WithColumns({"EQP_NOME", "EQP_DESCRICAO", "EQP_CORTESIA", "EQP_CAIXA_SITUACAO"});
}

TDashboardListLayout CaixasListLayout()
{
  TDashboardListLayout lLayout =
      WithColumns({"EVE_NOME", "EQC_DTHR_ABERTURA", "EQC_DTHR_FECHAMENTO", "FVE_VALOR"});
  lLayout.Summaries = {Summary("FVE_VALOR", TSummaryKind::skSum, "R$ ,0.00;-R$ ,0.00", "FVE_VALOR")};
  return lLayout;
}
