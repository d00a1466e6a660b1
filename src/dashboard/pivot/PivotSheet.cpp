/*
 * Turns a pivot table into a TDashboardSheet. A fully expanded TPivotGrid gives one sheet column
 * per grid column: header columns are named after row fields, and data columns after data fields,
 * with kinds from SheetKind. A walker then emits the grid's header rows as caption lines and the
 * other rows as data lines. The walker captures the grid and the column list by shared pointer, so
 * both outlive this function, and each line points into that column list.
 */
#include "dashboard/pivot/PivotSheet.h"

#include "dashboard/pivot/PivotGrid.h"

#include <QtMath>

#include <memory>

namespace
{
constexpr int CHeaderWidth = 140;
constexpr int CDataWidth = 100;

// The kind a data column has in the sheet: counts are whole numbers, an
// average of whole numbers is written as the text the pivot shows (it has
// decimals), everything else keeps its field's kind.
TFieldKind SheetKind(const TPivotTable& pTable, int pData)
{
  const TDashboardField& lField =
      pTable.Fields()[static_cast<size_t>(pTable.DataFields()[static_cast<size_t>(pData)])];
  const TPivotSummary lSummary =
      EffectiveSummary(lField.Kind, pTable.Layout().FieldOptions(lField.Name).Summary);
  if (lSummary == TPivotSummary::psCount)
    return TFieldKind::fkInteger;
  // Example: the average of integer values 3 and 4 is 3.5, which an integer column cannot hold, so
  // the shown text is written instead.
  if (lField.Kind == TFieldKind::fkInteger && lSummary == TPivotSummary::psAverage)
    return TFieldKind::fkText;
  return lField.Kind;
}

QVariant SheetValue(TFieldKind pKind, const TPivotGridCell& pCell)
{
  if (pCell.Value.isNull())
    return QVariant();
  switch (pKind)
  {
  case TFieldKind::fkMoney:
    // Pivot money values are reais as doubles, and the sheet takes whole cents: 12.34 becomes
    // 1234.
    return qRound64(pCell.Value.toDouble() * 100.0);
  case TFieldKind::fkInteger:
    return pCell.Value.toLongLong();
  case TFieldKind::fkText:
    // The text ValueText formatted for the cell.
    return pCell.Text;
  case TFieldKind::fkDateTime:
    break;
  }
  return pCell.Value;
}
} // namespace

TDashboardSheet PivotSheet(const TPivotTable& pTable, const QString& pTitle)
{
  auto lGrid = std::make_shared<const TPivotGrid>(pTable, true);
  auto lColumns = std::make_shared<TSheetColumns>();
  for (int c = 0; c < lGrid->ColumnCount(); ++c)
  {
    const int lData = lGrid->DataOfColumn(c);
    if (lData < 0)
    {
      // With no row fields, the single header column belongs to no field and is named "Grupo".
      const std::vector<int>& lRowFields = pTable.Rows().Fields;
      const QString lName =
          c < static_cast<int>(lRowFields.size())
              ? pTable.Fields()[static_cast<size_t>(lRowFields[static_cast<size_t>(c)])].Name
              : QStringLiteral("Grupo");
      lColumns->push_back(
          {lName, lGrid->Cell(lGrid->HeaderRows() - 1, c).Text, TFieldKind::fkText, CHeaderWidth});
      continue;
    }
    // With no data fields, DataOfColumn gives 0 for each data column, which indexes no data field,
    // so the column gets a fixed name and text kind.
    const QString lName =
        pTable.DataCount() > 0
            ? pTable.Fields()[static_cast<size_t>(pTable.DataFields()[static_cast<size_t>(lData)])].Name
            : QStringLiteral("Valor");
    const TFieldKind lKind = pTable.DataCount() > 0 ? SheetKind(pTable, lData) : TFieldKind::fkText;
    lColumns->push_back({lName, lGrid->Cell(lGrid->HeaderRows() - 1, c).Text, lKind, CDataWidth});
  }

  auto lWalker = [lGrid, lColumns](const TDashboardSheet::TVisitor& pVisitor) {
    for (int r = 0; r < lGrid->RowCount(); ++r)
    {
      TSheetLine lLine;
      lLine.Columns = lColumns.get();
      if (r < lGrid->HeaderRows())
      {
        lLine.Kind = TSheetLineKind::lkCaption;
        for (int c = 0; c < lGrid->ColumnCount(); ++c)
          lLine.Texts.append(lGrid->Cell(r, c).Text);
      }
      else
      {
        lLine.Kind = TSheetLineKind::lkData;
        for (int c = 0; c < lGrid->ColumnCount(); ++c)
        {
          const TPivotGridCell& lCell = lGrid->Cell(r, c);
          // Header cells go out as text. Empty cells, such as those under a span, go out as null
          // values.
          lLine.Values.push_back(lCell.Role == TPivotCellRole::crData
                                     ? SheetValue(lColumns->at(static_cast<size_t>(c)).Kind, lCell)
                                     : (lCell.Text.isEmpty() ? QVariant() : QVariant(lCell.Text)));
        }
      }
      pVisitor(lLine);
    }
  };
  return TDashboardSheet(pTitle, *lColumns, std::move(lWalker));
}
