#pragma once

#include "common/Exception.h"
#include "common/Money.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>

// The JSON form of the data transfer objects. Each DTO lists its properties
// through a static Properties(self, visitor) template; the writer and the
// reader below are the two visitors.
//
// Writing: compact, properties in declaration order, empty texts left out,
// amounts in general notation, and pure ASCII: '/' as "\/", control characters
// as \b \t \n \f \r or \uXXXX, everything above 127 as upper-case \uXXXX of its
// UTF-16 code units.
//
// Reading: lenient for counters and texts, strict for ids, amounts, flags, nested
// objects and lists; a failure raises EJSONMapperException with the message
// the user will see after "Erro de conversão de dados: ".

VADU_DECLARE_EXCEPTION(EJSONMapperException, Exception)

// "General" number notation of the web system: fixed point with up to 15
// significant digits and no trailing zeros (25.5, 10, 0.1); scientific (1E-6,
// 1.5E20) when the value is non-zero and below 0.00001 in magnitude or has more
// than 15 integer digits.
QByteArray FormatGeneralNumber(double pValue);
QByteArray FormatMoney(TMoney pValue);

namespace vadu_json
{
using TWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>>;

// The writer's text with a backslash before every '/'. Outside strings JSON
// text has no slash, so this escapes exactly the slashes inside keys and strings.
QByteArray EscapeSlashes(const rapidjson::StringBuffer& pBuffer);
} // namespace vadu_json

class TJSONObjectWriter
{
public:
  explicit TJSONObjectWriter(vadu_json::TWriter& pWriter) : FWriter(pWriter) {}

  void Integer(const char* pKey, qint64 pValue);
  void Id(const char* pKey, qint64 pValue) { Integer(pKey, pValue); }
  void Amount(const char* pKey, TMoney pValue);
  void Flag(const char* pKey, bool pValue);
  void Text(const char* pKey, const QString& pValue);

  template <typename T> void Object(const char* pKey, const std::optional<T>& pValue)
  {
    Key(pKey);
    if (!pValue)
    {
      FWriter.Null();
      return;
    }
    WriteObject(*pValue);
  }

  template <typename T> void List(const char* pKey, const QList<T>& pValue)
  {
    Key(pKey);
    WriteArray(pValue);
  }

  template <typename T> void WriteObject(const T& pDto)
  {
    FWriter.StartObject();
    T::Properties(pDto, *this);
    FWriter.EndObject();
  }

  template <typename T> void WriteArray(const QList<T>& pList)
  {
    FWriter.StartArray();
    for (const T& lItem : pList)
      WriteObject(lItem);
    FWriter.EndArray();
  }

private:
  void Key(const char* pKey);

  vadu_json::TWriter& FWriter;
};

class TJSONObjectReader
{
public:
  explicit TJSONObjectReader(const rapidjson::Value& pObject) : FObject(pObject) {}

  void Integer(const char* pKey, qint64& pValue);
  // An identifier: read like an integer, except that a value that is no whole
  // number of 64 bits ("abc", 1.5, 1e23, true) is a conversion failure instead
  // of 0, so a wrong id never lands on row 0 or on another row. Null stays 0.
  void Id(const char* pKey, qint64& pValue);
  void Amount(const char* pKey, TMoney& pValue);
  void Flag(const char* pKey, bool& pValue);
  void Text(const char* pKey, QString& pValue);

  template <typename T> void Object(const char* pKey, std::optional<T>& pValue)
  {
    const rapidjson::Value* lValue = Find(pKey);
    if (!lValue)
      return;
    if (lValue->IsNull())
    {
      pValue.reset();
      return;
    }
    if (!lValue->IsObject())
      throw EJSONMapperException(QStringLiteral("Cannot deserialize property ") + QLatin1String(pKey));
    if (!pValue)
      pValue.emplace();
    ReadObject(*lValue, *pValue);
  }

  template <typename T> void List(const char* pKey, QList<T>& pValue)
  {
    const rapidjson::Value* lValue = Find(pKey);
    if (!lValue)
      return;
    if (!lValue->IsArray())
    {
      throw EJSONMapperException(QStringLiteral("Cannot restore ") + QLatin1String(pKey) +
                                 QStringLiteral(" because the related json property is not an array"));
    }
    ReadArray(*lValue, pValue);
  }

  template <typename T> static void ReadObject(const rapidjson::Value& pObject, T& pDto)
  {
    TJSONObjectReader lReader(pObject);
    T::Properties(pDto, lReader);
  }

  // Appends one DTO per element; every element must be an object.
  template <typename T> static void ReadArray(const rapidjson::Value& pArray, QList<T>& pList)
  {
    pList.reserve(pList.size() + pArray.Size());
    for (const rapidjson::Value& lItem : pArray.GetArray())
    {
      if (!lItem.IsObject())
        RaiseTypecast();
      T lDto;
      ReadObject(lItem, lDto);
      pList.append(std::move(lDto));
    }
  }

  [[noreturn]] static void RaiseTypecast();

private:
  // The first member named pKey (exact comparison), or nullptr.
  const rapidjson::Value* Find(const char* pKey) const;

  const rapidjson::Value& FObject;
};

enum class TJSONBody
{
  Empty, // no bytes or blanks only
  Invalid,
  Parsed
};

// Parses an answer body into pDocument.
TJSONBody ParseJSONBody(const QByteArray& pUtf8, rapidjson::Document& pDocument);
// Parses one JSON value into pDocument; false when it is no JSON.
bool ParseJSONElement(const char* pUtf8, size_t pSize, rapidjson::Document& pDocument);

// A request body: the JSON array of the list's DTOs, in list order.
template <typename T> QByteArray WriteDTOList(const QList<T>& pList)
{
  rapidjson::StringBuffer lBuffer;
  vadu_json::TWriter lWriter(lBuffer);
  TJSONObjectWriter(lWriter).WriteArray(pList);
  return vadu_json::EscapeSlashes(lBuffer);
}

// One DTO as a JSON object (fixtures and tests).
template <typename T> QByteArray WriteDTO(const T& pDto)
{
  rapidjson::StringBuffer lBuffer;
  vadu_json::TWriter lWriter(lBuffer);
  TJSONObjectWriter(lWriter).WriteObject(pDto);
  return vadu_json::EscapeSlashes(lBuffer);
}

// A list answer: an empty or blank body gives an empty list. A body that is not
// JSON raises rather than pass for an empty list: a garbled answer must not
// look like a web system that lists nothing. A value that is not an array of
// objects raises as well.
template <typename T> QList<T> ReadDTOList(const QByteArray& pUtf8)
{
  QList<T> lResult;
  rapidjson::Document lDocument;
  switch (ParseJSONBody(pUtf8, lDocument))
  {
  case TJSONBody::Empty:
    return lResult;
  case TJSONBody::Invalid:
    throw EJSONMapperException(QStringLiteral("JSONArray not assigned"));
  case TJSONBody::Parsed:
    break;
  }
  if (!lDocument.IsArray())
    TJSONObjectReader::RaiseTypecast();
  TJSONObjectReader::ReadArray(lDocument, lResult);
  return lResult;
}

// A single answer: the body must be a JSON object.
template <typename T> T ReadDTO(const QByteArray& pUtf8)
{
  rapidjson::Document lDocument;
  if (ParseJSONBody(pUtf8, lDocument) != TJSONBody::Parsed)
    throw EJSONMapperException(QStringLiteral("JSONObject not assigned"));
  if (!lDocument.IsObject())
    TJSONObjectReader::RaiseTypecast();
  T lResult;
  TJSONObjectReader::ReadObject(lDocument, lResult);
  return lResult;
}
