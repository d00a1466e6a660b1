#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <vector>

// An Excel 97-2003 (BIFF8) workbook built cell by cell, row after row, then
// written into a compound document. Cells: shared strings, numbers, and dates
// (numbers with a date format); a style picks the look. A sheet holds 65,536
// rows; AddRow past that starts a new sheet named "<name> (2)" and so on.
class TXlsWorkbook
{
public:
  enum class TStyle
  {
    stGeneral,
    stInteger,
    stMoney,
    stDateTime,
    stHeader // bold on grey: captions, groups, footers
  };

  static constexpr int CMaxRows = 65536;
  static constexpr int CMaxColumns = 256;

  explicit TXlsWorkbook(const QString& pSheetName);

  // Column widths of the sheets to come, in screen pixels.
  void SetColumnWidth(int pColumn, int pPixels);
  // Moves to the next row (the first call to row 0).
  void AddRow();
  void SetText(int pColumn, const QString& pText, TStyle pStyle = TStyle::stGeneral);
  void SetNumber(int pColumn, double pValue, TStyle pStyle);
  void SetDateTime(int pColumn, const QDateTime& pValue);

  // The workbook stream (globals, then the sheets), in pieces.
  std::vector<QByteArray> Stream() const;

  static double ExcelSerial(const QDateTime& pValue);

private:
  struct TSheet
  {
    QString Name;
    QByteArray Cells;
    int Rows = 0;
    int Columns = 0;
  };
  quint16 XfIndex(TStyle pStyle) const;
  void CountColumn(int pColumn);
  QByteArray SheetHead(const TSheet& pSheet, bool pFirst) const;
  QByteArray Globals(const std::vector<quint32>& pSheetOffsets) const;

  QString FSheetName;
  std::vector<TSheet> FSheets;
  std::vector<int> FWidths;
  int FRow = -1;
  QHash<QString, quint32> FStringIndex;
  std::vector<QString> FStrings;
  quint32 FStringRefs = 0;
};
