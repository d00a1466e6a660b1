#pragma once

#include "web/DTOJson.h"

#include <QByteArray>

#include <functional>
#include <utility>

// A JSON array read as it arrives, in pieces of any size: each element is
// handed on as soon as it is whole, so an answer of any length is held one
// element at a time. An empty or blank body is an empty array. A body that
// is not one whole array raises EJSONMapperException as a list answer does
// (ReadDTOList): "JSONArray not assigned" when it is no JSON, "Invalid class
// typecast" when it is JSON of another kind; an element that is not JSON
// raises the former, once the elements before it were handed on.
class TJSONArrayStream
{
public:
  using TElement = std::function<void(const char* pJson, size_t pSize)>;

  explicit TJSONArrayStream(TElement pElement) : FElement(std::move(pElement)) {}

  void Write(const char* pData, size_t pSize);
  // The body ended.
  void Finish();

private:
  enum class TState
  {
    stStart,        // before the body's first character
    stFirstElement, // after '['
    stElement,      // inside an element
    stAfterElement, // after an element: ',' or ']'
    stNextElement,  // after ','
    stEnd,          // after the closing ']'
    stOther         // the body is no array: kept whole for Finish
  };

  void Begin(char pChar);
  void Take(char pChar);
  void Emit();
  [[noreturn]] static void RaiseNotArray();

  TElement FElement;
  TState FState = TState::stStart;
  QByteArray FText; // the element under way, or the whole body in stOther
  int FDepth = 0;
  bool FInString = false;
  bool FEscape = false;
};

// A list answer read as it arrives (TJSONArrayStream): each object is read
// into a DTO by the rules of ReadDTOList and handed to pEach at once.
template <typename T> class TDTOListStream
{
public:
  explicit TDTOListStream(std::function<void(T&&)> pEach)
      : FEach(std::move(pEach)), FArray([this](const char* pJson, size_t pSize) { Read(pJson, pSize); })
  {
  }

  void Write(const char* pData, size_t pSize) { FArray.Write(pData, pSize); }
  void Finish() { FArray.Finish(); }

private:
  void Read(const char* pJson, size_t pSize)
  {
    // Small objects are parsed in the pool, without a trip to the heap.
    rapidjson::MemoryPoolAllocator<> lAllocator(FPool, sizeof FPool);
    rapidjson::Document lDocument(&lAllocator);
    if (!ParseJSONElement(pJson, pSize, lDocument))
      throw EJSONMapperException(QStringLiteral("JSONArray not assigned"));
    if (!lDocument.IsObject())
      TJSONObjectReader::RaiseTypecast();
    T lDto;
    TJSONObjectReader::ReadObject(lDocument, lDto);
    FEach(std::move(lDto));
  }

  std::function<void(T&&)> FEach;
  TJSONArrayStream FArray;
  char FPool[16 * 1024];
};
