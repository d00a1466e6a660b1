/*
 * Builds in-memory ticket-sale rows for the dashboard's models and reads back exported files
 * through outside tools. OpenIngressos flattens TSaleSample values, row after row, into a data
 * set. ReadExport, PdfText and PdfWords each start a child process (python3 with the reader script
 * in the test directory, or pdftotext). Each waits up to two minutes for the process and parses
 * its standard output. Nothing here touches a database.
 */
#include "DashboardSamples.h"

#include "common/Conversions.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

// Shorthand for TextToDateTime, used for the "dd/mm/yyyy hh:mm:ss" texts in tests.
QDateTime At(const QString& pText)
{
  return TextToDateTime(pText);
}

// Each sale yields one run of 19 values, appended after the previous sale's run, so the data set
// receives its cells row after row. Only the ID, point of sale, ticket, event, amount, date and
// read count come from the sample. The other values are constant texts and ones.
void OpenIngressos(TDashboardDataSet& pDataSet, const std::vector<TSaleSample>& pSales)
{
  std::vector<QVariant> lCells;
  for (const auto& lSale : pSales)
  {
    const std::vector<QVariant> lRow{lSale.Id,
                                     lSale.PontoVenda,
                                     QStringLiteral("Aberto"),
                                     lSale.Ingresso,
                                     QStringLiteral("Inteira"),
                                     QStringLiteral("Não"),
                                     qint64(1),
                                     lSale.Evento,
                                     QStringLiteral("Arena"),
                                     QStringLiteral("São Paulo"),
                                     QStringLiteral("SP"),
                                     QStringLiteral("Aberto"),
                                     lSale.Cents,
                                     QStringLiteral("Normal"),
                                     At(lSale.DtHr),
                                     QStringLiteral("PDV"),
                                     lSale.QtdeLida,
                                     qint64(1),
                                     QStringLiteral("Pendente")};
    lCells.insert(lCells.end(), lRow.begin(), lRow.end());
  }
  // An empty pSales opens the data set on no cells at all.
  pDataSet.OpenWith(std::move(lCells));
}

// Five sales: three of "Festa do Peão" on 10 and 11/05/2024, and two of "Arraiá" in June, spread
// over the kinds Pista, Camarote and Meia. Sale 4 has a null read count to cover a missing value.
// The Cents values add up to 155050.
std::vector<TSaleSample> SampleSales()
{
  return {
      {1, QStringLiteral("Bilheteria 1"), QStringLiteral("Pista"), QStringLiteral("Festa do Peão"), 12050,
       QStringLiteral("10/05/2024 20:00:00"), qint64(1)},
      {2, QStringLiteral("Bilheteria 2"), QStringLiteral("Camarote"), QStringLiteral("Festa do Peão"), 123450,
       QStringLiteral("10/05/2024 21:15:30"), qint64(0)},
      {3, QStringLiteral("Bilheteria 1"), QStringLiteral("Pista"), QStringLiteral("Festa do Peão"), 12050,
       QStringLiteral("11/05/2024 09:03:07"), qint64(2)},
      {4, QStringLiteral("Web"), QStringLiteral("Pista"), QStringLiteral("Arraiá"), 5000,
       QStringLiteral("01/06/2024 18:00:00"), QVariant()},
      {5, QStringLiteral("Bilheteria 1"), QStringLiteral("Meia"), QStringLiteral("Arraiá"), 2500,
       QStringLiteral("02/06/2024 19:30:00"), qint64(1)},
  };
}

// Runs the reader script on the format and file. A timeout, a failed start or a non-zero exit
// returns an object whose "error" key holds the standard error. Otherwise standard output is
// parsed as JSON; output that is not a JSON object gives an empty object.
QJsonObject ReadExport(const QString& pFormat, const QString& pFileName)
{
  QProcess lProcess;
  lProcess.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(VADU_DASHBOARD_TEST_DIR "/read_export.py"), pFormat, pFileName});
  if (!lProcess.waitForFinished(120000) || lProcess.exitCode() != 0)
    return QJsonObject{{QStringLiteral("error"), QString::fromUtf8(lProcess.readAllStandardError())}};
  return QJsonDocument::fromJson(lProcess.readAllStandardOutput()).object();
}

// Each missing level (no "sheets", no first sheet, no "rows") yields an empty value. An error
// object from ReadExport therefore comes back as an empty array.
QJsonArray ReadXlsRows(const QString& pFileName)
{
  return ReadExport(QStringLiteral("xls"), pFileName)
      .value(QStringLiteral("sheets"))
      .toArray()
      .at(0)
      .toObject()
      .value(QStringLiteral("rows"))
      .toArray();
}

// The "-" argument sends the text to standard output. The wait's result is ignored, so a failed or
// timed-out run returns whatever was read, possibly an empty string.
QString PdfText(const QString& pFileName)
{
  QProcess lProcess;
  lProcess.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pFileName, QStringLiteral("-")});
  lProcess.waitForFinished(120000);
  return QString::fromUtf8(lProcess.readAllStandardOutput());
}

// With -bbox, pdftotext prints each word as an element carrying its box. Words are returned in the
// order they appear in that output.
std::vector<TPdfWord> PdfWords(const QString& pFileName)
{
  QProcess lProcess;
  lProcess.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pFileName, QStringLiteral("-")});
  lProcess.waitForFinished(120000);
  const QString lHtml = QString::fromUtf8(lProcess.readAllStandardOutput());
  // Only xMin, yMin, xMax and the text are captured; a word must have a yMax to match, but its
  // value is dropped. The expression is static, so it is compiled once for all calls.
  static const QRegularExpression lWord(QStringLiteral(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
  std::vector<TPdfWord> lWords;
  for (const QRegularExpressionMatch& lMatch : lWord.globalMatch(lHtml))
  {
    QString lText = lMatch.captured(4);
    // "&amp;" is undone last, so an escaped entity such as "&amp;lt;" ends as the text "&lt;"
    // rather than "<".
    lText.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // The arguments follow TPdfWord's field order (Text, XMin, XMax, YMin), hence capture 3 comes
    // before capture 2.
    lWords.push_back(
        {lText, lMatch.captured(1).toDouble(), lMatch.captured(3).toDouble(), lMatch.captured(2).toDouble()});
  }
  return lWords;
}
