/*
 * Walks a sheet into a TXlsWorkbook, one workbook row per line, with detail lines shifted right by
 * their indent. The workbook's streams are then written into a compound file.
 */
#include "dashboard/export/XlsExport.h"

#include "dashboard/export/CompoundFile.h"
#include "dashboard/export/ExportFile.h"
#include "dashboard/export/XlsWorkbook.h"

#include <QDateTime>

void ExportToXls(const TDashboardSheet& pSheet, const QString& pFileName)
{
  TXlsWorkbook lBook(pSheet.Title());
  // Widths come only from the outer list's columns.
  for (int i = 0; i < static_cast<int>(pSheet.Columns().size()); ++i)
    lBook.SetColumnWidth(i, pSheet.Columns()[i].Width);
  pSheet.Walk([&lBook](const TSheetLine& pLine) {
    lBook.AddRow();
    const int lIndent = pLine.Indent;
    switch (pLine.Kind)
    {
    case TSheetLineKind::lkGroup:
      lBook.SetText(lIndent, pLine.Text, TXlsWorkbook::TStyle::stHeader);
      return;
    case TSheetLineKind::lkCaption:
    case TSheetLineKind::lkFooter:
      // Captions write every label, even an empty one. Footers skip empty summaries, so those
      // cells stay blank.
      for (int i = 0; i < static_cast<int>(pLine.Texts.size()); ++i)
        if (pLine.Kind == TSheetLineKind::lkCaption || !pLine.Texts.at(i).isEmpty())
          lBook.SetText(lIndent + i, pLine.Texts.at(i), TXlsWorkbook::TStyle::stHeader);
      return;
    case TSheetLineKind::lkData:
      break;
    }
    for (int i = 0; i < static_cast<int>(pLine.Values.size()); ++i)
    {
      const QVariant& lValue = pLine.Values[i];
      if (lValue.isNull())
        continue;
      switch (pLine.Columns->at(i).Kind)
      {
      case TFieldKind::fkInteger:
        lBook.SetNumber(lIndent + i, static_cast<double>(lValue.toLongLong()),
                        TXlsWorkbook::TStyle::stInteger);
        break;
      // Money is held as whole cents: 12345 becomes 123.45.
      case TFieldKind::fkMoney:
        lBook.SetNumber(lIndent + i, static_cast<double>(lValue.toLongLong()) / 100.0,
                        TXlsWorkbook::TStyle::stMoney);
        break;
      case TFieldKind::fkDateTime:
        lBook.SetDateTime(lIndent + i, lValue.toDateTime());
        break;
      case TFieldKind::fkText:
        if (const QString lText = lValue.toString(); !lText.isEmpty())
          lBook.SetText(lIndent + i, lText);
        break;
      }
    }
  });
  // The file is opened only after the whole walk, so an error while building leaves any existing
  // file untouched. Commit gets false when writing the compound file fails.
  TExportFile lFile(pFileName);
  lFile.Commit(WriteCompoundFile(lFile.Device(), QStringLiteral("Workbook"), lBook.Stream()));
}
