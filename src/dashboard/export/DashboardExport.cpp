/*
 * Writes a dashboard sheet out as Excel, PDF, HTML, XML or tab-separated text. CWriters ties each
 * format to its command name and its writer, and serves both ExportFormatFromName and ExportSheet.
 * ExportSheet wraps the sheet so that walking it reports progress and checks for cancellation,
 * then hands it to the format's writer. The text, HTML and XML writers each walk the lines once,
 * append to the TExportText buffer with Written after each line, and commit the file with the
 * buffer's Finish only after the walk ends. Markup text passes through AppendMarkup, whose
 * escaping depends on whether it lands in HTML, XML content or an XML attribute.
 */
#include "dashboard/export/DashboardExport.h"

#include "common/Progress.h"
#include "dashboard/DashboardFilter.h"
#include "dashboard/export/ExportFile.h"
#include "dashboard/export/PdfExport.h"
#include "dashboard/export/XlsExport.h"
#include "dashboard/NamedTable.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace
{
// Tabs and line breaks inside a cell would break the columns of a text export.
void AppendTextCell(QString& pOut, const QString& pText)
{
  // Each tab or line break becomes one space, so "a\tb" stays a single cell, "a b", and the
  // columns keep their count.
  for (const QChar lChar : pText)
    pOut.append(lChar == u'\t' || lChar == u'\r' || lChar == u'\n' ? QChar(u' ') : lChar);
}

// Where text goes in a markup export.
enum class TMarkup
{
  mkHtml,        // HTML cell text: line breaks as <br/>
  mkXmlText,     // XML character data
  mkXmlAttribute // an XML attribute's value in double quotes
};

// Text with the markup characters escaped. XML cannot hold a control
// character other than tab and line breaks: it becomes '?'.
void AppendMarkup(QString& pOut, const QString& pText, TMarkup pMarkup)
{
  const bool lXml = pMarkup != TMarkup::mkHtml;
  for (const QChar lChar : pText)
    switch (lChar.unicode())
    {
    case u'<':
      pOut += QStringLiteral("&lt;");
      break;
    case u'>':
      pOut += QStringLiteral("&gt;");
      break;
    case u'&':
      pOut += QStringLiteral("&amp;");
      break;
    case u'"':
      // A double quote needs no escape in XML character data. It is escaped in HTML text and in
      // double-quoted attributes.
      pOut += pMarkup == TMarkup::mkXmlText ? QStringLiteral("\"") : QStringLiteral("&quot;");
      break;
    // A literal newline in an attribute would be read back as a space under XML attribute
    // normalisation, so it is written as a character reference there.
    case u'\n':
      pOut += pMarkup == TMarkup::mkHtml
                  ? QStringLiteral("<br/>")
                  : (pMarkup == TMarkup::mkXmlAttribute ? QStringLiteral("&#10;") : QStringLiteral("\n"));
      break;
    case u'\t':
      pOut += pMarkup == TMarkup::mkXmlAttribute ? QStringLiteral("&#9;") : QStringLiteral("\t");
      break;
    // In XML, a literal carriage return would be turned into a line feed on reading, so both XML
    // forms write a reference for it.
    case u'\r':
      pOut += lXml ? QStringLiteral("&#13;") : QStringLiteral("\r");
      break;
    default:
      // For example, a 0x07 character becomes '?' in XML and passes through unchanged in HTML.
      pOut += lXml && lChar.unicode() < 0x20 ? QChar(u'?') : lChar;
    }
}

// The name is used both as the HTML row class and as the XML element name. lkFooter breaks out of
// the switch to share the fallback return.
QString LineKindName(TSheetLineKind pKind)
{
  switch (pKind)
  {
  case TSheetLineKind::lkCaption:
    return QStringLiteral("caption");
  case TSheetLineKind::lkGroup:
    return QStringLiteral("group");
  case TSheetLineKind::lkData:
    return QStringLiteral("row");
  case TSheetLineKind::lkFooter:
    break;
  }
  return QStringLiteral("footer");
}

// Each format's name (as a report command gives it) and its writer.
struct TWriter
{
  TExportFormat Format;
  const char* Name;
  // Every writer has this signature, so the table can call any of them the same way.
  void (*Write)(const TDashboardSheet& pSheet, const QString& pFileName);
};

// clang-format off
const std::array<TWriter, 5> CWriters{{
    {TExportFormat::efExcel, "xls", &ExportToXls},
    {TExportFormat::efPdf, "pdf", &ExportToPdf},
    {TExportFormat::efHtml, "html", &ExportToHtml},
    {TExportFormat::efXml, "xml", &ExportToXml},
    {TExportFormat::efText, "txt", &ExportToText},
}};
// clang-format on
} // namespace

bool ExportFormatFromName(const QString& pName, TExportFormat& pFormat)
{
  // Lower-casing lets "PDF" match "pdf". When the name is unknown, pFormat is left untouched and
  // false is returned.
  const TWriter* lWriter = FindByName(CWriters, pName.toLower());
  if (lWriter)
    pFormat = lWriter->Format;
  return lWriter != nullptr;
}

namespace
{
// Lines between two reports of an export's progress.
constexpr qint64 CProgressLines = 4096;

// The sheet as a writer walks it: every few thousand lines the calling
// thread's progress hears how far it got, and a cancelled export stops with
// EOperacaoCancelada (its file is then never committed).
TDashboardSheet WatchedSheet(const TDashboardSheet& pSheet)
{
  // The progress is read here, on the thread that calls, and carried into the walker.
  const TProgress* lProgress = CurrentProgress();
  TDashboardSheet lSheet(
      pSheet.Title(), pSheet.Columns(), [&pSheet, lProgress](const TDashboardSheet::TVisitor& pVisitor) {
        qint64 lDone = 0;
        // A negative line count is taken as 0. The std::min below keeps reports within the total;
        // a sheet that counts 10000 lines but walks 12288 reports 10000 of 10000.
        const qint64 lTotal = std::max(pSheet.LineCount(), qint64(0));
        pSheet.Walk([&](const TSheetLine& pLine) {
          if (++lDone % CProgressLines == 0)
          {
            if (WorkCancelled())
              throw EOperacaoCancelada(OperacaoCanceladaText());
            ReportProgress(lProgress, QStringLiteral("Exportando linhas"), std::min(lDone, lTotal), lTotal);
          }
          pVisitor(pLine);
        });
      });
  // The constructor takes only the title, the columns and the walker, so these three settings are
  // copied over after it.
  lSheet.SetHeading(pSheet.Heading());
  lSheet.SetLineCount(pSheet.LineCount());
  lSheet.SetSpan(pSheet.Span());
  return lSheet;
}
} // namespace

void ExportSheet(const TDashboardSheet& pSheet, TExportFormat pFormat, const QString& pFileName)
{
  const TDashboardSheet lSheet = WatchedSheet(pSheet);
  // The table has one entry per format, so exactly one writer runs.
  for (const TWriter& lWriter : CWriters)
    if (lWriter.Format == pFormat)
      lWriter.Write(lSheet, pFileName);
}

void ExportToText(const TDashboardSheet& pSheet, const QString& pFileName)
{
  TExportFile lFile(pFileName);
  TExportText lOut(lFile.Device());
  QString& lText = lOut.Text();
  pSheet.Walk([&](const TSheetLine& pLine) {
    // Indentation is written as leading tabs, which shifts an indented line's cells right by that
    // many columns.
    for (int i = 0; i < pLine.Indent; ++i)
      lText.append(u'\t');
    // A group line writes its single cell; every other line writes one cell per column.
    const int lCount = pLine.Kind == TSheetLineKind::lkGroup ? 1 : static_cast<int>(pLine.Columns->size());
    for (int i = 0; i < lCount; ++i)
    {
      if (i > 0)
        lText.append(u'\t');
      AppendTextCell(lText, pLine.CellText(i));
    }
    lText.append(u'\n');
    lOut.Written();
  });
  lFile.Commit(lOut.Finish());
}

void ExportToHtml(const TDashboardSheet& pSheet, const QString& pFileName)
{
  TExportFile lFile(pFileName);
  TExportText lOut(lFile.Device());
  QString& lText = lOut.Text();
  const int lSpan = pSheet.Span();
  lText += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>") +
           pSheet.Title().toHtmlEscaped() +
           QStringLiteral("</title>\n<style>\n"
                          "table { border-collapse: collapse; font-family: sans-serif; font-size: 9pt; }\n"
                          "td, th { border: 1px solid #c0c0c0; padding: 2px 4px; }\n"
                          "th, tr.group td, tr.footer td { background: #d8d8d8; }\n"
                          "td.number { text-align: right; }\n</style>\n</head>\n<body>\n<table>\n");
  pSheet.Walk([&](const TSheetLine& pLine) {
    lText += QStringLiteral("<tr class=\"") + LineKindName(pLine.Kind) + QStringLiteral("\">");
    for (int i = 0; i < pLine.Indent; ++i)
      lText += QStringLiteral("<td></td>");
    if (pLine.Kind == TSheetLineKind::lkGroup)
    {
      // The group cell spans what the indent cells leave, so each row covers the span. With a span
      // of 6 and an indent of 2, the row gets two empty cells and then colspan 4.
      lText +=
          QStringLiteral("<td colspan=\"") + QString::number(lSpan - pLine.Indent) + QStringLiteral("\">");
      // Four non-breaking spaces per level: level 2 gets 8.
      for (int i = 0; i < pLine.Level * 4; ++i)
        lText += QStringLiteral("&nbsp;");
      AppendMarkup(lText, pLine.Text, TMarkup::mkHtml);
      lText += QStringLiteral("</td>");
    }
    else
    {
      const bool lCaption = pLine.Kind == TSheetLineKind::lkCaption;
      for (int i = 0; i < static_cast<int>(pLine.Columns->size()); ++i)
      {
        const TFieldKind lKind = pLine.Columns->at(i).Kind;
        // Only data cells of amounts and integers are right-aligned. Captions and footers keep the
        // default alignment.
        const bool lNumber = pLine.Kind == TSheetLineKind::lkData &&
                             (lKind == TFieldKind::fkMoney || lKind == TFieldKind::fkInteger);
        lText += lCaption ? QStringLiteral("<th>")
                          : (lNumber ? QStringLiteral("<td class=\"number\">") : QStringLiteral("<td>"));
        AppendMarkup(lText, pLine.CellText(i), TMarkup::mkHtml);
        lText += lCaption ? QStringLiteral("</th>") : QStringLiteral("</td>");
      }
    }
    lText += QStringLiteral("</tr>\n");
    lOut.Written();
  });
  lText += QStringLiteral("</table>\n</body>\n</html>\n");
  lFile.Commit(lOut.Finish());
}

void ExportToXml(const TDashboardSheet& pSheet, const QString& pFileName)
{
  TExportFile lFile(pFileName);
  TExportText lOut(lFile.Device());
  QString& lText = lOut.Text();
  lText += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dashboard title=\"");
  AppendMarkup(lText, pSheet.Title(), TMarkup::mkXmlAttribute);
  lText += QStringLiteral("\">\n");
  pSheet.Walk([&](const TSheetLine& pLine) {
    const QString lKind = LineKindName(pLine.Kind);
    lText += QStringLiteral("    <") + lKind;
    // The indent attribute is written only when there is an indent.
    if (pLine.Indent > 0)
      lText += QStringLiteral(" indent=\"") + QString::number(pLine.Indent) + u'"';
    if (pLine.Kind == TSheetLineKind::lkGroup)
    {
      // A group's text is the element's content, so its closing tag follows on the same line.
      lText += QStringLiteral(" level=\"") + QString::number(pLine.Level) + QStringLiteral("\">");
      AppendMarkup(lText, pLine.Text, TMarkup::mkXmlText);
    }
    else
    {
      lText += QStringLiteral(">\n");
      for (int i = 0; i < static_cast<int>(pLine.Columns->size()); ++i)
      {
        const TSheetColumn& lColumn = pLine.Columns->at(i);
        lText += QStringLiteral("        <") + lColumn.Name;
        // The plain value goes in an attribute only for data lines whose value is not null. The
        // display text is always the element's content.
        if (pLine.Kind == TSheetLineKind::lkData && !pLine.Values[i].isNull())
        {
          lText += QStringLiteral(" value=\"");
          AppendMarkup(lText, FilterValueToText(lColumn.Kind, pLine.Values[i]), TMarkup::mkXmlAttribute);
          lText += u'"';
        }
        lText += u'>';
        AppendMarkup(lText, pLine.CellText(i), TMarkup::mkXmlText);
        lText += QStringLiteral("</") + lColumn.Name + QStringLiteral(">\n");
      }
      // This indents the closing tag to line up with the opening one.
      lText += QStringLiteral("    ");
    }
    lText += QStringLiteral("</") + lKind + QStringLiteral(">\n");
    lOut.Written();
  });
  lText += QStringLiteral("</dashboard>\n");
  lFile.Commit(lOut.Finish());
}
