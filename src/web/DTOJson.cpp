#include "web/DTOJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
constexpr int CGeneralPrecision = 15;

QString KindName(const rapidjson::Value& pValue)
{
  switch (pValue.GetType())
  {
  case rapidjson::kNullType:
    return QStringLiteral("Null");
  case rapidjson::kFalseType:
  case rapidjson::kTrueType:
    return QStringLiteral("Boolean");
  case rapidjson::kObjectType:
    return QStringLiteral("Object");
  case rapidjson::kArrayType:
    return QStringLiteral("Array");
  case rapidjson::kStringType:
    return QStringLiteral("String");
  case rapidjson::kNumberType:
    return QStringLiteral("Number");
  }
  return QString();
}

[[noreturn]] void RaiseInvalid(const char* pKey)
{
  throw EJSONMapperException(QStringLiteral("Invalid value for property ") + QLatin1String(pKey));
}

[[noreturn]] void RaiseAmount(const char* pKey, const QString& pFound)
{
  throw EJSONMapperException(QStringLiteral("Cannot deserialize [%1], expected [%2] got [%3]")
                                 .arg(QLatin1String(pKey), QStringLiteral("Number"), pFound));
}

// The amount a JSON number stands for, rounded to the cent as its decimal text
// would be (2.675 gives 2.68, although the nearest double lies just below).
std::optional<TMoney> AmountOf(double pValue)
{
  if (!std::isfinite(pValue) || std::fabs(pValue) >= 1e15)
    return TMoney::FromDouble(pValue);
  // Fifteen significant digits give back the decimal text the number was
  // written with; below 1E-4 the text is scientific and the amount rounds to 0.
  // Fifteen significant digits, whatever the C locale's decimal point.
  char lText[48] = {};
  std::to_chars(lText, lText + sizeof lText - 1, pValue, std::chars_format::general, 15);
  if (std::strchr(lText, 'e'))
    return std::fabs(pValue) < 1 ? TMoney() : TMoney::FromDouble(pValue);
  // Whole part, then the fraction: two decimals and the third for rounding.
  const char* lChar = lText;
  const bool lNegative = *lChar == '-';
  if (lNegative)
    ++lChar;
  qint64 lCents = 0;
  for (; *lChar >= '0' && *lChar <= '9'; ++lChar)
    lCents = lCents * 10 + (*lChar - '0');
  lCents *= 100;
  if (*lChar == '.')
  {
    ++lChar;
    for (int lPlace = 0; lPlace < 3 && *lChar >= '0' && *lChar <= '9'; ++lPlace, ++lChar)
    {
      const int lDigit = *lChar - '0';
      lCents += lPlace == 0 ? lDigit * 10 : lPlace == 1 ? lDigit : (lDigit >= 5 ? 1 : 0);
    }
  }
  return TMoney::FromCents(lNegative ? -lCents : lCents);
}

// Integral doubles inside the qint64 range; everything else counts as no integer.
std::optional<qint64> IntegralValue(double pValue)
{
  if (!std::isfinite(pValue) || pValue != std::trunc(pValue) || pValue < -9.2233720368547758e18 ||
      pValue >= 9.2233720368547758e18)
  {
    return std::nullopt;
  }
  return static_cast<qint64>(pValue);
}

// A decimal integer: an optional sign and digits only, inside the qint64 range.
std::optional<qint64> DecimalInteger(const char* pText, rapidjson::SizeType pLength)
{
  rapidjson::SizeType lStart = (pLength > 0 && (pText[0] == '-' || pText[0] == '+')) ? 1 : 0;
  if (lStart == pLength)
    return std::nullopt;
  for (rapidjson::SizeType i = lStart; i < pLength; ++i)
    if (pText[i] < '0' || pText[i] > '9')
      return std::nullopt;
  bool lOk = false;
  const qint64 lValue = QByteArray::fromRawData(pText, static_cast<qsizetype>(pLength)).toLongLong(&lOk);
  return lOk ? std::optional<qint64>(lValue) : std::nullopt;
}

// A whole number given as a number or as its decimal text; anything else, or
// a value outside the qint64 range, is no integer.
std::optional<qint64> IntegerOf(const rapidjson::Value& pValue)
{
  if (pValue.IsInt64())
    return pValue.GetInt64();
  if (pValue.IsNumber() && !pValue.IsUint64())
    return IntegralValue(pValue.GetDouble());
  if (pValue.IsString())
    return DecimalInteger(pValue.GetString(), pValue.GetStringLength());
  return std::nullopt;
}
} // namespace

QByteArray FormatGeneralNumber(double pValue)
{
  if (pValue == 0.0 || !std::isfinite(pValue))
    return QByteArrayLiteral("0");
  // Round to 15 significant digits first; the exponent of the rounded value
  // decides between the two notations.
  char lDigits[48] = {};
  std::to_chars(lDigits, lDigits + sizeof lDigits - 1, pValue, std::chars_format::scientific,
                CGeneralPrecision - 1);
  const char* lExpText = std::strchr(lDigits, 'e');
  const int lExponent = std::atoi(lExpText + 1);

  QByteArray lMantissa;
  for (const char* p = lDigits; p != lExpText; ++p)
    if (*p >= '0' && *p <= '9')
      lMantissa.append(*p);
  while (lMantissa.size() > 1 && lMantissa.endsWith('0'))
    lMantissa.chop(1);

  QByteArray lResult;
  if (pValue < 0)
    lResult.append('-');
  if (lExponent < -5 || lExponent >= CGeneralPrecision)
  {
    lResult.append(lMantissa.at(0));
    if (lMantissa.size() > 1)
      lResult.append('.').append(lMantissa.mid(1));
    lResult.append('E').append(QByteArray::number(lExponent));
  }
  else if (lExponent < 0)
  {
    lResult.append("0.").append(QByteArray(-lExponent - 1, '0')).append(lMantissa);
  }
  else if (lMantissa.size() <= lExponent + 1)
  {
    lResult.append(lMantissa).append(QByteArray(lExponent + 1 - lMantissa.size(), '0'));
  }
  else
  {
    lResult.append(lMantissa.left(lExponent + 1)).append('.').append(lMantissa.mid(lExponent + 1));
  }
  return lResult;
}

QByteArray FormatMoney(TMoney pValue)
{
  // Within 15 significant digits the decimal text of the cents is exact;
  // larger amounts go through the general notation like any number.
  const qint64 lCents = pValue.Cents();
  if (lCents <= -1000000000000000LL || lCents >= 1000000000000000LL)
    return FormatGeneralNumber(pValue.ToDouble());
  QByteArray lText = pValue.ToText().toLatin1();
  while (lText.endsWith('0'))
    lText.chop(1);
  if (lText.endsWith('.'))
    lText.chop(1);
  return lText == "-0" ? QByteArrayLiteral("0") : lText;
}

QByteArray vadu_json::EscapeSlashes(const rapidjson::StringBuffer& pBuffer)
{
  const char* lText = pBuffer.GetString();
  const size_t lSize = pBuffer.GetSize();
  QByteArray lResult;
  lResult.reserve(static_cast<qsizetype>(lSize + lSize / 8));
  size_t lStart = 0;
  for (const char* lSlash = static_cast<const char*>(std::memchr(lText, '/', lSize)); lSlash;
       lSlash = static_cast<const char*>(std::memchr(lText + lStart, '/', lSize - lStart)))
  {
    const size_t lAt = static_cast<size_t>(lSlash - lText);
    lResult.append(lText + lStart, static_cast<qsizetype>(lAt - lStart)).append("\\/", 2);
    lStart = lAt + 1;
  }
  lResult.append(lText + lStart, static_cast<qsizetype>(lSize - lStart));
  return lResult;
}

void TJSONObjectWriter::Key(const char* pKey)
{
  FWriter.Key(pKey);
}

void TJSONObjectWriter::Integer(const char* pKey, qint64 pValue)
{
  Key(pKey);
  FWriter.Int64(pValue);
}

void TJSONObjectWriter::Amount(const char* pKey, TMoney pValue)
{
  Key(pKey);
  const QByteArray lText = FormatMoney(pValue);
  FWriter.RawValue(lText.constData(), static_cast<size_t>(lText.size()), rapidjson::kNumberType);
}

void TJSONObjectWriter::Flag(const char* pKey, bool pValue)
{
  Key(pKey);
  FWriter.Bool(pValue);
}

void TJSONObjectWriter::Text(const char* pKey, const QString& pValue)
{
  if (pValue.isEmpty())
    return;
  Key(pKey);
  const QByteArray lUtf8 = pValue.toUtf8();
  FWriter.String(lUtf8.constData(), static_cast<rapidjson::SizeType>(lUtf8.size()));
}

const rapidjson::Value* TJSONObjectReader::Find(const char* pKey) const
{
  // Linear search from the front: the first of duplicate keys wins.
  const rapidjson::Value::ConstMemberIterator lMember = FObject.FindMember(pKey);
  return lMember == FObject.MemberEnd() ? nullptr : &lMember->value;
}

void TJSONObjectReader::RaiseTypecast()
{
  throw EJSONMapperException(QStringLiteral("Invalid class typecast"));
}

void TJSONObjectReader::Integer(const char* pKey, qint64& pValue)
{
  const rapidjson::Value* lValue = Find(pKey);
  if (!lValue)
    return;
  pValue = IntegerOf(*lValue).value_or(0);
}

void TJSONObjectReader::Id(const char* pKey, qint64& pValue)
{
  const rapidjson::Value* lValue = Find(pKey);
  if (!lValue)
    return;
  const std::optional<qint64> lInteger = lValue->IsNull() ? std::optional<qint64>(0) : IntegerOf(*lValue);
  if (!lInteger)
    RaiseInvalid(pKey);
  pValue = *lInteger;
}

void TJSONObjectReader::Amount(const char* pKey, TMoney& pValue)
{
  const rapidjson::Value* lValue = Find(pKey);
  if (!lValue)
    return;
  if (!lValue->IsNumber())
    RaiseAmount(pKey, KindName(*lValue));
  std::optional<TMoney> lAmount;
  // Whole amounts are exact in cents while the product fits; larger ones (the
  // lowest 64-bit number among them, whose absolute value does not exist) go
  // the way of every other number and fail when out of range.
  constexpr qint64 CLimit = std::numeric_limits<qint64>::max() / 100;
  if (lValue->IsInt64() && lValue->GetInt64() > -CLimit && lValue->GetInt64() < CLimit)
    lAmount = TMoney::FromCents(lValue->GetInt64() * 100);
  else
    lAmount = AmountOf(lValue->GetDouble());
  if (!lAmount)
    RaiseAmount(pKey, QStringLiteral("Number out of range"));
  pValue = *lAmount;
}

void TJSONObjectReader::Flag(const char* pKey, bool& pValue)
{
  const rapidjson::Value* lValue = Find(pKey);
  if (!lValue)
    return;
  if (!lValue->IsBool())
    RaiseInvalid(pKey);
  pValue = lValue->GetBool();
}

void TJSONObjectReader::Text(const char* pKey, QString& pValue)
{
  const rapidjson::Value* lValue = Find(pKey);
  if (!lValue)
    return;
  switch (lValue->GetType())
  {
  case rapidjson::kStringType:
    pValue = QString::fromUtf8(lValue->GetString(), static_cast<qsizetype>(lValue->GetStringLength()));
    break;
  case rapidjson::kNumberType:
    if (lValue->IsInt64())
      pValue = QString::number(lValue->GetInt64());
    else if (lValue->IsUint64())
      pValue = QString::number(lValue->GetUint64());
    else
      pValue = QString::fromLatin1(FormatGeneralNumber(lValue->GetDouble()));
    break;
  case rapidjson::kTrueType:
    pValue = QStringLiteral("true");
    break;
  case rapidjson::kFalseType:
    pValue = QStringLiteral("false");
    break;
  case rapidjson::kNullType:
    pValue = QStringLiteral("null");
    break;
  case rapidjson::kObjectType:
  case rapidjson::kArrayType:
    pValue.clear();
    break;
  }
}

TJSONBody ParseJSONBody(const QByteArray& pUtf8, rapidjson::Document& pDocument)
{
  if (pUtf8.trimmed().isEmpty())
    return TJSONBody::Empty;
  return ParseJSONElement(pUtf8.constData(), static_cast<size_t>(pUtf8.size()), pDocument)
             ? TJSONBody::Parsed
             : TJSONBody::Invalid;
}

bool ParseJSONElement(const char* pUtf8, size_t pSize, rapidjson::Document& pDocument)
{
  // The iterative parser keeps deeply nested input from exhausting the stack.
  pDocument.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(pUtf8, pSize);
  return !pDocument.HasParseError();
}
