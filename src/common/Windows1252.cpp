#include "common/Windows1252.h"

namespace
{
// Unicode code points of the bytes 0x80..0x9F; 0 where the byte is unassigned
// (those pass through as the C1 control of the same value, as Windows does).
constexpr char16_t CHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ToByte(char16_t pChar)
{
  if (pChar < 0x80 || (pChar >= 0xA0 && pChar <= 0xFF))
    return static_cast<char>(pChar);
  for (int lIndex = 0; lIndex < 32; ++lIndex)
    if (CHigh[lIndex] == pChar || (CHigh[lIndex] == 0 && pChar == 0x80 + lIndex))
      return static_cast<char>(0x80 + lIndex);
  return '?';
}
} // namespace

QString FromWindows1252(QByteArrayView pBytes)
{
  QString lText(pBytes.size(), Qt::Uninitialized);
  QChar* lOut = lText.data();
  for (const char lByte : pBytes)
  {
    const auto lValue = static_cast<unsigned char>(lByte);
    char16_t lChar = lValue;
    if (lValue >= 0x80 && lValue <= 0x9F && CHigh[lValue - 0x80] != 0)
      lChar = CHigh[lValue - 0x80];
    *lOut++ = QChar(lChar);
  }
  return lText;
}

QByteArray ToWindows1252(QStringView pText)
{
  QByteArray lBytes;
  lBytes.reserve(pText.size());
  for (qsizetype lIndex = 0; lIndex < pText.size(); ++lIndex)
  {
    const char16_t lChar = pText[lIndex].unicode();
    if (QChar::isHighSurrogate(lChar) && lIndex + 1 < pText.size() && pText[lIndex + 1].isLowSurrogate())
      ++lIndex; // one character outside the set, one '?'
    lBytes.append(ToByte(lChar));
  }
  return lBytes;
}

QString RoundTripWindows1252(QStringView pText)
{
  return FromWindows1252(ToWindows1252(pText));
}
