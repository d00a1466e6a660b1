#include "dashboard/export/DashboardExport.h"

#include "dashboard/DashboardFilter.h"
#include "dashboard/export/ExportFile.h"
#include "dashboard/export/PdfExport.h"
#include "dashboard/export/XlsExport.h"
#include "dashboard/NamedTable.h"

#include <QDateTime>
#include <QTextStream>
#include <QXmlStreamWriter>

#include <array>

namespace
{
// Tabs and line breaks inside a cell would break the columns of a text export.
QString TextCell(QString pText)
{
  pText.replace(u'\t', u' ');
  pText.replace(u'\r', u' ');
  pText.replace(u'\n', u' ');
  return pText;
}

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
  const TWriter* lWriter = FindByName(CWriters, pName.toLower());
  if (lWriter)
    pFormat = lWriter->Format;
  return lWriter != nullptr;
}

void ExportSheet(const TDashboardSheet& pSheet, TExportFormat pFormat, const QString& pFileName)
{
  for (const TWriter& lWriter : CWriters)
    if (lWriter.Format == pFormat)
      lWriter.Write(pSheet, pFileName);
}

void ExportToText(const TDashboardSheet& pSheet, const QString& pFileName)
{
  TExportFile lFile(pFileName);
  QTextStream lStream(&lFile.Device());
  lStream.setEncoding(QStringConverter::Utf8);
  pSheet.Walk([&lStream](const TSheetLine& pLine) {
    QStringList lCells;
    for (int i = 0; i < pLine.Indent; ++i)
      lCells.append(QString());
    const int lCount = pLine.Kind == TSheetLineKind::lkGroup ? 1 : static_cast<int>(pLine.Columns->size());
    for (int i = 0; i < lCount; ++i)
      lCells.append(TextCell(pLine.CellText(i)));
    lStream << lCells.join(u'\t') << '\n';
  });
  lStream.flush();
  lFile.Commit(lStream.status() == QTextStream::Ok);
}

void ExportToHtml(const TDashboardSheet& pSheet, const QString& pFileName)
{
  TExportFile lFile(pFileName);
  QTextStream lStream(&lFile.Device());
  lStream.setEncoding(QStringConverter::Utf8);
  int lSpan = 0;
  pSheet.Walk([&lSpan](const TSheetLine& pLine) {
    lSpan = std::max(lSpan, pLine.Indent + static_cast<int>(pLine.Columns->size()));
  });
  lStream << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>"
          << pSheet.Title().toHtmlEscaped() << "</title>\n<style>\n"
          << "table { border-collapse: collapse; font-family: sans-serif; font-size: 9pt; }\n"
          << "td, th { border: 1px solid #c0c0c0; padding: 2px 4px; }\n"
          << "th, tr.group td, tr.footer td { background: #d8d8d8; }\n"
          << "td.number { text-align: right; }\n</style>\n</head>\n<body>\n<table>\n";
  pSheet.Walk([&lStream, lSpan](const TSheetLine& pLine) {
    lStream << "<tr class=\"" << LineKindName(pLine.Kind) << "\">";
    for (int i = 0; i < pLine.Indent; ++i)
      lStream << "<td></td>";
    if (pLine.Kind == TSheetLineKind::lkGroup)
    {
      lStream << "<td colspan=\"" << (lSpan - pLine.Indent) << "\">"
              << QString(pLine.Level * 4, QChar(0x00A0)).toHtmlEscaped() << pLine.Text.toHtmlEscaped()
              << "</td>";
    }
    else
    {
      const char* lCell = pLine.Kind == TSheetLineKind::lkCaption ? "th" : "td";
      for (int i = 0; i < static_cast<int>(pLine.Columns->size()); ++i)
      {
        const TFieldKind lKind = pLine.Columns->at(i).Kind;
        const bool lNumber = pLine.Kind == TSheetLineKind::lkData &&
                             (lKind == TFieldKind::fkMoney || lKind == TFieldKind::fkInteger);
        lStream << '<' << lCell << (lNumber ? " class=\"number\"" : "") << '>'
                << pLine.CellText(i).toHtmlEscaped().replace(u'\n', QStringLiteral("<br/>")) << "</" << lCell
                << '>';
      }
    }
    lStream << "</tr>\n";
  });
  lStream << "</table>\n</body>\n</html>\n";
  lStream.flush();
  lFile.Commit(lStream.status() == QTextStream::Ok);
}

void ExportToXml(const TDashboardSheet& pSheet, const QString& pFileName)
{
  TExportFile lFile(pFileName);
  QXmlStreamWriter lXml(&lFile.Device());
  lXml.setAutoFormatting(true);
  lXml.writeStartDocument();
  lXml.writeStartElement(QStringLiteral("dashboard"));
  lXml.writeAttribute(QStringLiteral("title"), pSheet.Title());
  pSheet.Walk([&lXml](const TSheetLine& pLine) {
    lXml.writeStartElement(LineKindName(pLine.Kind));
    if (pLine.Indent > 0)
      lXml.writeAttribute(QStringLiteral("indent"), QString::number(pLine.Indent));
    if (pLine.Kind == TSheetLineKind::lkGroup)
    {
      lXml.writeAttribute(QStringLiteral("level"), QString::number(pLine.Level));
      lXml.writeCharacters(pLine.Text);
    }
    else
      for (int i = 0; i < static_cast<int>(pLine.Columns->size()); ++i)
      {
        const TSheetColumn& lColumn = pLine.Columns->at(i);
        lXml.writeStartElement(lColumn.Name);
        if (pLine.Kind == TSheetLineKind::lkData && !pLine.Values[i].isNull())
          lXml.writeAttribute(QStringLiteral("value"), FilterValueToText(lColumn.Kind, pLine.Values[i]));
        lXml.writeCharacters(pLine.CellText(i));
        lXml.writeEndElement();
      }
    lXml.writeEndElement();
  });
  lXml.writeEndElement();
  lXml.writeEndDocument();
  lFile.Commit(!lXml.hasError());
}
