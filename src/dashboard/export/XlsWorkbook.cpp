/*
 * Builds an Excel 97-2003 workbook stream in memory. AddRow and the Set calls append finished cell
 * records to the current sheet and start a new sheet whenever one reaches CMaxRows. Each distinct
 * text is stored once in a shared string table. Stream then lays out the global records (fonts,
 * formats, styles, sheet list and string table) followed by each sheet, working out each sheet's
 * offset before writing the globals that point to it. AddRow must precede each row's cells.
 */
#include "dashboard/export/XlsWorkbook.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace
{
// This is the largest data part one record carries here. The string table is split into
// continuation records at this size.
constexpr int CMaxRecordData = 8224;

// Little-endian record data.
class TData
{
public:
  // Each writer appends to FBytes and returns the object, so a record's fields chain in the order
  // they are stored.
  TData& U8(quint8 pValue)
  {
    FBytes.append(static_cast<char>(pValue));
    return *this;
  }
  TData& U16(quint16 pValue)
  {
    char lBuffer[2];
    qToLittleEndian(pValue, lBuffer);
    FBytes.append(lBuffer, 2);
    return *this;
  }
  TData& U32(quint32 pValue)
  {
    char lBuffer[4];
    qToLittleEndian(pValue, lBuffer);
    FBytes.append(lBuffer, 4);
    return *this;
  }
  // A string with an 8-bit (short) or 16-bit character count, stored as
  // UTF-16 when a character does not fit in one byte.
  TData& String(const QString& pText, bool pShortCount)
  {
    // The width is decided for the whole string: one character above 0xFF makes every character
    // two bytes. "Ação" stays one byte per character, while a text containing "€" becomes 16-bit.
    const bool lHigh =
        std::any_of(pText.cbegin(), pText.cend(), [](QChar pChar) { return pChar.unicode() > 0xFF; });
    if (pShortCount)
      U8(static_cast<quint8>(pText.size()));
    else
      U16(static_cast<quint16>(pText.size()));
    U8(lHigh ? 1 : 0);
    for (const QChar lChar : pText)
      lHigh ? U16(lChar.unicode()) : U8(static_cast<quint8>(lChar.unicode()));
    return *this;
  }
  const QByteArray& Bytes() const { return FBytes; }

private:
  QByteArray FBytes;
};

// A record is a 2-byte type and a 2-byte length followed by its data. Callers keep the data within
// what the 16-bit length can state.
void AppendRecord(QByteArray& pOut, quint16 pType, const QByteArray& pData)
{
  char lHeader[4];
  qToLittleEndian(pType, lHeader);
  qToLittleEndian(static_cast<quint16>(pData.size()), lHeader + 2);
  pOut.append(lHeader, 4);
  pOut.append(pData);
}

// pKind tells the globals' opening record from a worksheet's, as the calls in Globals and
// SheetHead show.
QByteArray Bof(quint16 pKind)
{
  return TData().U16(0x0600).U16(pKind).U16(0x0DBB).U16(0x07CC).U32(0).U32(6).Bytes();
}

// All fonts are Arial, and a bold font uses weight 700 in place of 400.
QByteArray Font(bool pBold)
{
  return TData()
      .U16(200)
      .U16(0)
      .U16(0x7FFF)
      .U16(pBold ? 700 : 400)
      .U16(0)
      .U8(0)
      .U8(0)
      .U8(0)
      .U8(0)
      .String(QStringLiteral("Arial"), true)
      .Bytes();
}

// pFont and pFormat index the font records and number formats written in Globals. pStyle picks the
// style-record form, and pGrey adds the fill and its colour pair.
QByteArray Xf(quint16 pFont, quint16 pFormat, bool pStyle, bool pGrey)
{
  return TData()
      .U16(pFont)
      .U16(pFormat)
      .U16(pStyle ? 0xFFF5 : 0x0001)
      .U8(0x20) // bottom aligned
      .U8(0)
      .U8(0)
      .U8(pStyle ? 0 : 0xFC)
      .U16(0)
      .U16(0)
      .U32(pGrey ? (1u << 26) : 0) // solid fill
      .U16(pGrey ? static_cast<quint16>(22 | (64 << 7)) : static_cast<quint16>(64 | (65 << 7)))
      .Bytes();
}

// This format index is shared by the format record in Globals and the date-time cell style, so
// both must keep the same number.
constexpr quint16 CDateTimeFormat = 164;

// The header and the position part of a cell record, followed by pDataSize more bytes.
void CellHead(char* pRecord, quint16 pType, int pDataSize, int pRow, int pColumn, quint16 pXf)
{
  // Ten bytes are written: type, length (6 for row, column and style plus pDataSize), row, column
  // and style. The caller's buffer is 10 + pDataSize, such as 14 for text or 18 for a number.
  qToLittleEndian<quint16>(pType, pRecord);
  qToLittleEndian<quint16>(static_cast<quint16>(6 + pDataSize), pRecord + 2);
  qToLittleEndian<quint16>(static_cast<quint16>(pRow), pRecord + 4);
  qToLittleEndian<quint16>(static_cast<quint16>(pColumn), pRecord + 6);
  qToLittleEndian<quint16>(pXf, pRecord + 8);
}
} // namespace

TXlsWorkbook::TXlsWorkbook(const QString& pSheetName) : FSheetName(pSheetName) {}

// The result is the days since 1899-12-30 plus the fraction of the day, read from the value's own
// date and time. 2024-01-01 12:00 gives 45292.5.
double TXlsWorkbook::ExcelSerial(const QDateTime& pValue)
{
  static const QDate lEpoch(1899, 12, 30);
  return static_cast<double>(lEpoch.daysTo(pValue.date())) +
         static_cast<double>(pValue.time().msecsSinceStartOfDay()) / 86400000.0;
}

// Out-of-range columns are ignored. Gaps are filled with 0, and SheetHead writes no column record
// for a width of 0.
void TXlsWorkbook::SetColumnWidth(int pColumn, int pPixels)
{
  if (pColumn < 0 || pColumn >= CMaxColumns)
    return;
  if (static_cast<int>(FWidths.size()) <= pColumn)
    FWidths.resize(pColumn + 1, 0);
  FWidths[pColumn] = pPixels;
}

// A new sheet opens when there is none or the current one holds CMaxRows rows; later sheets are
// named "Title (2)", "Title (3)". FRow is the row inside the current sheet, so the row after a
// full sheet is row 0 of the next.
void TXlsWorkbook::AddRow()
{
  if (FSheets.empty() || FSheets.back().Rows >= CMaxRows)
  {
    TSheet lSheet;
    lSheet.Name =
        FSheets.empty() ? FSheetName : QStringLiteral("%1 (%2)").arg(FSheetName).arg(FSheets.size() + 1);
    FSheets.push_back(std::move(lSheet));
  }
  FRow = FSheets.back().Rows++;
}

// These numbers follow the order of the style records in Globals: 15 style records, then general,
// integer, money, date-time and header. Changing one side means changing both.
quint16 TXlsWorkbook::XfIndex(TStyle pStyle) const
{
  switch (pStyle)
  {
  case TStyle::stGeneral:
    return 15;
  case TStyle::stInteger:
    return 16;
  case TStyle::stMoney:
    return 17;
  case TStyle::stDateTime:
    return 18;
  case TStyle::stHeader:
    break;
  }
  return 19;
}

// Keeps the highest column used plus one for the sheet's dimensions record.
void TXlsWorkbook::CountColumn(int pColumn)
{
  TSheet& lSheet = FSheets.back();
  lSheet.Columns = std::max(lSheet.Columns, pColumn + 1);
}

void TXlsWorkbook::SetText(int pColumn, const QString& pText, TStyle pStyle)
{
  // Cells before the first AddRow or past the column limit are dropped.
  if (pColumn < 0 || pColumn >= CMaxColumns || FRow < 0)
    return;
  // A cell holds at most 32,767 characters.
  const QString lText = pText.left(32767);
  // Equal texts share one index, while FStringRefs counts every cell. "Sim" in 3 cells adds 1
  // string and 3 references, and both totals head the string table.
  auto lIt = FStringIndex.constFind(lText);
  if (lIt == FStringIndex.constEnd())
  {
    lIt = FStringIndex.insert(lText, static_cast<quint32>(FStrings.size()));
    FStrings.push_back(lText);
  }
  ++FStringRefs;
  // The 14 bytes are the 10-byte head plus the 4-byte string index.
  char lRecord[14];
  CellHead(lRecord, 0x00FD, 4, FRow, pColumn, XfIndex(pStyle));
  qToLittleEndian<quint32>(lIt.value(), lRecord + 10);
  FSheets.back().Cells.append(lRecord, 14);
  CountColumn(pColumn);
}

void TXlsWorkbook::SetNumber(int pColumn, double pValue, TStyle pStyle)
{
  if (pColumn < 0 || pColumn >= CMaxColumns || FRow < 0)
    return;
  // The 18 bytes are the 10-byte head plus the double's 8 bytes, copied bit for bit with memcpy
  // and stored little-endian.
  char lRecord[18];
  CellHead(lRecord, 0x0203, 8, FRow, pColumn, XfIndex(pStyle));
  quint64 lBits;
  std::memcpy(&lBits, &pValue, sizeof lBits);
  qToLittleEndian<quint64>(lBits, lRecord + 10);
  FSheets.back().Cells.append(lRecord, 18);
  CountColumn(pColumn);
}

void TXlsWorkbook::SetDateTime(int pColumn, const QDateTime& pValue)
{
  SetNumber(pColumn, ExcelSerial(pValue), TStyle::stDateTime);
}

QByteArray TXlsWorkbook::SheetHead(const TSheet& pSheet, bool) const
{
  QByteArray lHead;
  AppendRecord(lHead, 0x0809, Bof(0x0010));
  // The widths apply to every sheet. 100 pixels become 100*256/7 = 3657, held between one and 255
  // characters.
  for (int i = 0; i < static_cast<int>(FWidths.size()); ++i)
    if (FWidths[i] > 0)
    {
      // Widths are in 1/256 of the width of a '0', about 7 pixels.
      const int lWidth = std::clamp(FWidths[i] * 256 / 7, 256, 255 * 256);
      AppendRecord(lHead, 0x007D,
                   TData().U16(i).U16(i).U16(static_cast<quint16>(lWidth)).U16(15).U16(0).U16(0).Bytes());
    }
  // The row and column counts come from AddRow and CountColumn.
  AppendRecord(lHead, 0x0200,
               TData()
                   .U32(0)
                   .U32(static_cast<quint32>(pSheet.Rows))
                   .U16(0)
                   .U16(static_cast<quint16>(pSheet.Columns))
                   .U16(0)
                   .Bytes());
  return lHead;
}

// With fewer offsets than sheets, 0 is written in their place at the same 4-byte size, which lets
// Stream measure this block before the offsets are known.
QByteArray TXlsWorkbook::Globals(const std::vector<quint32>& pSheetOffsets) const
{
  QByteArray lOut;
  AppendRecord(lOut, 0x0809, Bof(0x0005));
  AppendRecord(lOut, 0x0042, TData().U16(1200).Bytes()); // UTF-16 code page
  AppendRecord(
      lOut, 0x003D,
      TData().U16(0).U16(0).U16(0x4000).U16(0x2000).U16(0x0038).U16(0).U16(0).U16(1).U16(0x0258).Bytes());
  for (int i = 0; i < 4; ++i)
    AppendRecord(lOut, 0x0031, Font(false));
  AppendRecord(lOut, 0x0031, Font(true)); // font index 5: index 4 does not exist
  AppendRecord(lOut, 0x041E,
               TData().U16(CDateTimeFormat).String(QStringLiteral("dd/mm/yyyy hh:mm:ss"), false).Bytes());
  // Fifteen style records come first so the cell styles start at 15, as XfIndex expects.
  for (int i = 0; i < 15; ++i)
    AppendRecord(lOut, 0x00E0, Xf(0, 0, true, false));
  AppendRecord(lOut, 0x00E0, Xf(0, 0, false, false));               // 15 general
  AppendRecord(lOut, 0x00E0, Xf(0, 1, false, false));               // 16 "0"
  AppendRecord(lOut, 0x00E0, Xf(0, 4, false, false));               // 17 "#,##0.00"
  AppendRecord(lOut, 0x00E0, Xf(0, CDateTimeFormat, false, false)); // 18 date and time
  AppendRecord(lOut, 0x00E0, Xf(5, 0, false, true));                // 19 bold on grey
  AppendRecord(lOut, 0x0293, TData().U16(0x8000).U8(0).U8(0xFF).Bytes());
  // There is one sheet record per sheet, carrying the stream offset of its opening record and its
  // name cut to 31 characters.
  for (size_t i = 0; i < FSheets.size(); ++i)
    AppendRecord(lOut, 0x0085,
                 TData()
                     .U32(i < pSheetOffsets.size() ? pSheetOffsets[i] : 0)
                     .U8(0)
                     .U8(0)
                     .String(FSheets[i].Name.left(31), true)
                     .Bytes());

  // Shared strings: SST then CONTINUE records. A string's header never splits;
  // its characters may, and then the CONTINUE starts with the flags byte.
  const quint32 lPerBucket = std::max<quint32>(8, static_cast<quint32>((FStrings.size() + 127) / 128));
  // At least 8 strings go in each bucket, otherwise one bucket per 128 strings rounded up: 2000
  // strings give 16 per bucket.
  QByteArray lExtSst = TData().U16(static_cast<quint16>(lPerBucket)).Bytes();
  // The string table's own data opens with all cell references and then the number of distinct
  // strings.
  QByteArray lRecord = TData().U32(FStringRefs).U32(static_cast<quint32>(FStrings.size())).Bytes();
  quint16 lRecordType = 0x00FC;
  // The first record flushed is the SST, and every later one is a CONTINUE.
  auto lFlush = [&] {
    AppendRecord(lOut, lRecordType, lRecord);
    lRecord.clear();
    lRecordType = 0x003C;
  };
  for (size_t lIndex = 0; lIndex < FStrings.size(); ++lIndex)
  {
    const QString& lText = FStrings[lIndex];
    const bool lHigh =
        std::any_of(lText.cbegin(), lText.cend(), [](QChar pChar) { return pChar.unicode() > 0xFF; });
    const int lCharSize = lHigh ? 2 : 1;
    // A flush happens before a string head unless the head's 3 bytes plus one character fit. With
    // 8220 bytes used, an 8-bit string still fits, since 8220+3+1 is not above 8224.
    if (lRecord.size() + 3 + lCharSize > CMaxRecordData)
      lFlush();
    // Every lPerBucket-th string records its position in the stream (the globals so far, the
    // pending record's 4-byte header and its data) and its offset within that record.
    if (lIndex % lPerBucket == 0)
      lExtSst += TData()
                     .U32(static_cast<quint32>(lOut.size() + 4 + lRecord.size()))
                     .U16(static_cast<quint16>(4 + lRecord.size()))
                     .U16(0)
                     .Bytes();
    TData lStringHead;
    lStringHead.U16(static_cast<quint16>(lText.size())).U8(lHigh ? 1 : 0);
    lRecord += lStringHead.Bytes();
    qsizetype lNext = 0;
    while (lNext < lText.size())
    {
      // This is the room left, counted in characters. With 5 bytes left, a 16-bit string takes 2
      // characters and leaves one byte unused.
      qsizetype lRoom = (CMaxRecordData - lRecord.size()) / lCharSize;
      if (lRoom == 0)
      {
        lFlush();
        lRecord.append(static_cast<char>(lHigh ? 1 : 0));
        lRoom = (CMaxRecordData - lRecord.size()) / lCharSize;
      }
      const qsizetype lCount = std::min(lRoom, lText.size() - lNext);
      TData lChars;
      for (qsizetype i = lNext; i < lNext + lCount; ++i)
        lHigh ? lChars.U16(lText.at(i).unicode()) : lChars.U8(static_cast<quint8>(lText.at(i).unicode()));
      lRecord += lChars.Bytes();
      lNext += lCount;
    }
  }
  // The last flush writes the final record, or, when there are no strings, the table's head alone.
  lFlush();
  AppendRecord(lOut, 0x00FF, lExtSst);
  AppendRecord(lOut, 0x000A, QByteArray());
  return lOut;
}

std::vector<QByteArray> TXlsWorkbook::Stream() const
{
  std::vector<QByteArray> lPieces;
  // The empty case recurses on a workbook with one sheet. AddRow is what creates that sheet, and
  // Rows is reset so its dimensions say it is empty.
  if (FSheets.empty())
  {
    // An empty view still gives a workbook with one empty sheet.
    TXlsWorkbook lEmpty(FSheetName);
    lEmpty.AddRow();
    lEmpty.FSheets.back().Rows = 0;
    return lEmpty.Stream();
  }
  // The globals are measured with zero offsets; each offset has a fixed 4-byte size, so the real
  // ones later give the same length.
  const quint32 lGlobalsSize = static_cast<quint32>(Globals({}).size());
  QByteArray lWindow2Selected;
  // The two window records differ only in their first flags field. The first sheet gets the one
  // built first.
  AppendRecord(lWindow2Selected, 0x023E,
               TData().U16(0x06B6).U16(0).U16(0).U32(64).U16(0).U16(0).U32(0).Bytes());
  QByteArray lWindow2;
  AppendRecord(lWindow2, 0x023E, TData().U16(0x04B6).U16(0).U16(0).U32(64).U16(0).U16(0).U32(0).Bytes());
  QByteArray lEof;
  AppendRecord(lEof, 0x000A, QByteArray());

  std::vector<quint32> lOffsets;
  std::vector<QByteArray> lHeads;
  // Each sheet starts after the globals and every earlier sheet's head, cells, window and end
  // records.
  quint32 lOffset = lGlobalsSize;
  for (size_t i = 0; i < FSheets.size(); ++i)
  {
    lOffsets.push_back(lOffset);
    lHeads.push_back(SheetHead(FSheets[i], i == 0));
    lOffset +=
        static_cast<quint32>(lHeads.back().size() + FSheets[i].Cells.size() + lWindow2.size() + lEof.size());
  }
  lPieces.push_back(Globals(lOffsets));
  for (size_t i = 0; i < FSheets.size(); ++i)
  {
    lPieces.push_back(lHeads[i]);
    lPieces.push_back(FSheets[i].Cells);
    lPieces.push_back(i == 0 ? lWindow2Selected : lWindow2);
    lPieces.push_back(lEof);
  }
  return lPieces;
}
