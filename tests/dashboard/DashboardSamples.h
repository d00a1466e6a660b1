#pragma once

#include "dashboard/DashboardDataSet.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

// Rows for the dashboard's models and exports without a database.
struct TSaleSample
{
  qint64 Id;
  QString PontoVenda;
  QString Ingresso;
  QString Evento;
  qint64 Cents;
  QString DtHr; // "dd/mm/yyyy hh:mm:ss"
  QVariant QtdeLida;
};

QDateTime At(const QString& pText);

// Opens a ticket-sales data set (the fields of the Ingressos query) on pSales.
void OpenIngressos(TDashboardDataSet& pDataSet, const std::vector<TSaleSample>& pSales);
// A handful of sales over two events and three ticket kinds.
std::vector<TSaleSample> SampleSales();

// Reads an export with the independent reader (python3: xlrd, html.parser,
// ElementTree); pFormat is "xls", "html" or "xml".
QJsonObject ReadExport(const QString& pFormat, const QString& pFileName);
// The rows of the first sheet of an Excel export, read as above.
QJsonArray ReadXlsRows(const QString& pFileName);
// pdftotext's text of a PDF, in layout mode.
QString PdfText(const QString& pFileName);

// One word of a PDF where pdftotext finds it, in points from the page's top left.
struct TPdfWord
{
  QString Text;
  double XMin = 0;
  double XMax = 0;
  double YMin = 0;
};
// The words of a PDF's pages, in reading order.
std::vector<TPdfWord> PdfWords(const QString& pFileName);
