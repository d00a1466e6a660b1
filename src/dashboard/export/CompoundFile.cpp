/*
 * Writes a single-stream compound file in one pass, in this order: the 512-byte header, the
 * stream's pieces padded to whole sectors, one directory sector, the allocation-table sectors and,
 * when there are many of those, the sectors that index them. Sector numbers count from the first
 * sector after the header. The stream is sector 0 up to lStreamSectors - 1, the directory follows
 * it, and the table and index sectors come last. All sizes are worked out before anything is
 * written. It returns false at the first short write, and what was written up to then stays on the
 * device.
 */
#include "dashboard/export/CompoundFile.h"

#include <QtEndian>

#include <algorithm>

namespace
{
constexpr quint32 CSectorSize = 512;
constexpr quint32 CEntriesPerSector = CSectorSize / 4;
constexpr quint32 CHeaderDifatEntries = 109;
constexpr quint32 CMiniStreamCutoff = 4096;
constexpr quint32 CFreeSect = 0xFFFFFFFF;
constexpr quint32 CEndOfChain = 0xFFFFFFFE;
constexpr quint32 CFatSect = 0xFFFFFFFD;
constexpr quint32 CDifSect = 0xFFFFFFFC;
constexpr quint32 CNoStream = 0xFFFFFFFF;

// Little-endian 16- and 32-bit writes at a byte offset of a buffer that is already sized.
void Put16(QByteArray& pBuffer, int pOffset, quint16 pValue)
{
  qToLittleEndian(pValue, pBuffer.data() + pOffset);
}

void Put32(QByteArray& pBuffer, int pOffset, quint32 pValue)
{
  qToLittleEndian(pValue, pBuffer.data() + pOffset);
}

// Builds one 128-byte directory entry. Type 0 is an unused entry: it gets only its three links set
// to CNoStream.
QByteArray DirectoryEntry(const QString& pName, quint8 pType, quint32 pChild, quint32 pStart, quint32 pSize)
{
  QByteArray lEntry(128, '\0');
  if (pType == 0)
  {
    Put32(lEntry, 68, CNoStream);
    Put32(lEntry, 72, CNoStream);
    Put32(lEntry, 76, CNoStream);
    return lEntry;
  }
  // The name is stored as UTF-16 and cut at 31 units. The length counts the terminating unit, so
  // "Root Entry" (10 units) stores 22.
  for (int i = 0; i < pName.size() && i < 31; ++i)
    Put16(lEntry, i * 2, pName.at(i).unicode());
  Put16(lEntry, 64, static_cast<quint16>((std::min<int>(static_cast<int>(pName.size()), 31) + 1) * 2));
  lEntry[66] = static_cast<char>(pType);
  lEntry[67] = 1; // black
  Put32(lEntry, 68, CNoStream);
  Put32(lEntry, 72, CNoStream);
  Put32(lEntry, 76, pChild);
  Put32(lEntry, 116, pStart);
  Put32(lEntry, 120, pSize);
  return lEntry;
}
} // namespace

bool WriteCompoundFile(QIODevice& pDevice, const QString& pStreamName, const std::vector<QByteArray>& pPieces)
{
  quint64 lDataSize = 0;
  for (const auto& lPiece : pPieces)
    lDataSize += static_cast<quint64>(lPiece.size());
  // Sizes over 0x7FFFFFFF are refused before any byte is written.
  if (lDataSize > 0x7FFFFFFF)
    return false;
  // A stream under the cutoff is declared at the cutoff's size. For example, 1000 bytes of data
  // are declared as 4096, taking 8 sectors with 3096 bytes of zero padding.
  const quint32 lStreamSize = static_cast<quint32>(std::max<quint64>(lDataSize, CMiniStreamCutoff));
  const quint32 lStreamSectors = (lStreamSize + CSectorSize - 1) / CSectorSize;
  const quint32 lDirSector = lStreamSectors;

  // Allocation-table sectors must also cover themselves and their index sectors.
  quint32 lFatSectors = 1;
  quint32 lDifatSectors = 0;
  for (;;)
  {
    // The header holds 109 table-sector numbers and each index sector holds 127 more plus a link,
    // so D = ceil((F - 109) / 127) once F exceeds 109.
    lDifatSectors =
        lFatSectors > CHeaderDifatEntries
            ? (lFatSectors - CHeaderDifatEntries + CEntriesPerSector - 2) / (CEntriesPerSector - 1)
            : 0;
    const quint32 lTotal = lStreamSectors + 1 + lFatSectors + lDifatSectors;
    // Worked example: 1,000,000 bytes need 1954 stream sectors. At F = 15 the total is 1970
    // sectors but 15 table sectors cover only 1920, so the loop goes on. At F = 16 they cover 2048
    // of 1971, so the loop stops with no index sectors.
    if (lFatSectors * CEntriesPerSector >= lTotal)
      break;
    ++lFatSectors;
  }
  const quint32 lFirstFat = lDirSector + 1;
  const quint32 lFirstDifat = lFirstFat + lFatSectors;

  QByteArray lHeader(CSectorSize, '\0');
  const unsigned char lSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(lSignature), std::end(lSignature), lHeader.begin());
  Put16(lHeader, 24, 0x003E);
  Put16(lHeader, 26, 0x0003);
  Put16(lHeader, 28, 0xFFFE);
  Put16(lHeader, 30, 9);
  Put16(lHeader, 32, 6);
  Put32(lHeader, 44, lFatSectors);
  Put32(lHeader, 48, lDirSector);
  Put32(lHeader, 56, CMiniStreamCutoff);
  Put32(lHeader, 60, CEndOfChain);
  // This is the first index sector, or CEndOfChain when the header's slots are enough.
  Put32(lHeader, 68, lDifatSectors > 0 ? lFirstDifat : CEndOfChain);
  Put32(lHeader, 72, lDifatSectors);
  // The header's slots list the first 109 table sectors; the slots left over are marked free.
  for (quint32 i = 0; i < CHeaderDifatEntries; ++i)
    Put32(lHeader, 76 + static_cast<int>(i) * 4, i < lFatSectors ? lFirstFat + i : CFreeSect);
  if (pDevice.write(lHeader) != lHeader.size())
    return false;

  for (const auto& lPiece : pPieces)
    if (pDevice.write(lPiece) != lPiece.size())
      return false;
  const quint64 lPadding = static_cast<quint64>(lStreamSectors) * CSectorSize - lDataSize;
  if (lPadding > 0 && pDevice.write(QByteArray(static_cast<qsizetype>(lPadding), '\0')) != qint64(lPadding))
    return false;

  // The root points to entry 1, the stream, as its child. Entries 2 and 3 are unused and fill out
  // the one 512-byte directory sector.
  QByteArray lDirectory = DirectoryEntry(QStringLiteral("Root Entry"), 5, 1, CEndOfChain, 0);
  lDirectory += DirectoryEntry(pStreamName, 2, CNoStream, 0, lStreamSize);
  lDirectory += DirectoryEntry(QString(), 0, 0, 0, 0);
  lDirectory += DirectoryEntry(QString(), 0, 0, 0, 0);
  if (pDevice.write(lDirectory) != lDirectory.size())
    return false;

  // Filling with 0xFF marks every entry CFreeSect, so only the used sectors below need setting.
  QByteArray lFat(static_cast<qsizetype>(lFatSectors) * CSectorSize, '\xFF');
  // The stream is one chain. With 3 sectors the entries read 1, 2, then CEndOfChain.
  for (quint32 i = 0; i < lStreamSectors; ++i)
    Put32(lFat, static_cast<int>(i) * 4, i + 1 < lStreamSectors ? i + 1 : CEndOfChain);
  // The directory is a one-sector chain.
  Put32(lFat, static_cast<int>(lDirSector) * 4, CEndOfChain);
  for (quint32 i = 0; i < lFatSectors; ++i)
    Put32(lFat, static_cast<int>(lFirstFat + i) * 4, CFatSect);
  for (quint32 i = 0; i < lDifatSectors; ++i)
    Put32(lFat, static_cast<int>(lFirstDifat + i) * 4, CDifSect);
  if (pDevice.write(lFat) != lFat.size())
    return false;

  if (lDifatSectors > 0)
  {
    QByteArray lDifat(static_cast<qsizetype>(lDifatSectors) * CSectorSize, '\xFF');
    quint32 lFat = CHeaderDifatEntries;
    for (quint32 lSector = 0; lSector < lDifatSectors; ++lSector)
    {
      const int lBase = static_cast<int>(lSector * CSectorSize);
      // Each index sector carries 127 table-sector numbers, starting after the 109 in the header;
      // any unused slots in the last one stay 0xFF.
      for (quint32 i = 0; i < CEntriesPerSector - 1 && lFat < lFatSectors; ++i, ++lFat)
        Put32(lDifat, lBase + static_cast<int>(i) * 4, lFirstFat + lFat);
      // The last word links to the next index sector, or ends the chain.
      Put32(lDifat, lBase + static_cast<int>(CSectorSize) - 4,
            lSector + 1 < lDifatSectors ? lFirstDifat + lSector + 1 : CEndOfChain);
    }
    if (pDevice.write(lDifat) != lDifat.size())
      return false;
  }
  return true;
}
