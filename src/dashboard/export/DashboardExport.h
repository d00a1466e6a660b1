#pragma once

#include "common/Exception.h"
#include "dashboard/export/DashboardSheet.h"

#include <QString>

// The five exports of a view. Each writes the whole file or, on failure,
// leaves any file of that name as it was and raises EDashboardExportException
// with the reason.
enum class TExportFormat
{
  efExcel,
  efPdf,
  efHtml,
  efXml,
  efText
};

VADU_DECLARE_EXCEPTION(EDashboardExportException, Exception)

// Reports the lines written to the calling thread's progress (CurrentProgress)
// and stops with EOperacaoCancelada when that is cancelled; the file stays as
// it was.
void ExportSheet(const TDashboardSheet& pSheet, TExportFormat pFormat, const QString& pFileName);

// An HTML table; group and footer lines are rows of their own classes.
void ExportToHtml(const TDashboardSheet& pSheet, const QString& pFileName);
// XML: <dashboard><caption/><group/><row/><footer/></dashboard>, one element
// per line, cells as elements named by their field with the display text;
// data cells also carry the plain value.
void ExportToXml(const TDashboardSheet& pSheet, const QString& pFileName);
// Tab-separated text, one line per sheet line, UTF-8.
void ExportToText(const TDashboardSheet& pSheet, const QString& pFileName);

// Parses "xls", "pdf", "html", "xml", "txt"; false when unknown.
bool ExportFormatFromName(const QString& pName, TExportFormat& pFormat);
