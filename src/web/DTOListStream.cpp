/*
 * Splits a JSON array body that arrives in pieces into its top-level elements, one character at a
 * time and without parsing them. Write drives the state machine. Begin resets the counters for a
 * new element. Take follows nesting depth and strings to find where the element ends. Emit hands
 * the element's text to FElement. Finish must follow the last Write: it accepts a blank body or a
 * closed array and picks the error for anything else.
 */
#include "web/DTOListStream.h"

namespace
{
bool IsBlank(char pChar)
{
  return pChar == ' ' || pChar == '\t' || pChar == '\n' || pChar == '\r';
}
} // namespace

void TJSONArrayStream::RaiseNotArray()
{
  throw EJSONMapperException(QStringLiteral("JSONArray not assigned"));
}

void TJSONArrayStream::Write(const char* pData, size_t pSize)
{
  for (size_t i = 0; i < pSize; ++i)
  {
    const char lChar = pData[i];
    switch (FState)
    {
    case TState::stStart:
      if (IsBlank(lChar))
        break;
      if (lChar == '[')
      {
        FState = TState::stFirstElement;
        break;
      }
      FState = TState::stOther;
      // A body that does not open with '[' is kept whole from here on, so Finish can tell text
      // that is no JSON from JSON of another kind.
      FText.append(pData + i, qsizetype(pSize - i));
      return;
    case TState::stFirstElement:
      if (IsBlank(lChar))
        break;
      // An empty array, "[]" or "[ ]", hands on nothing.
      if (lChar == ']')
        FState = TState::stEnd;
      else
        Begin(lChar);
      break;
    case TState::stNextElement:
      if (!IsBlank(lChar))
        Begin(lChar);
      break;
    case TState::stElement:
      Take(lChar);
      break;
    case TState::stAfterElement:
      if (IsBlank(lChar))
        break;
      if (lChar == ',')
        FState = TState::stNextElement;
      else if (lChar == ']')
        FState = TState::stEnd;
      else
        RaiseNotArray();
      break;
    case TState::stEnd:
      if (!IsBlank(lChar))
        RaiseNotArray();
      break;
    case TState::stOther:
      FText.append(pData + i, qsizetype(pSize - i));
      return;
    }
  }
}

void TJSONArrayStream::Begin(char pChar)
{
  // A missing element, as in "[1,]" or "[1,,2]", means the body is no array.
  if (pChar == ',' || pChar == ']')
    RaiseNotArray();
  FText.resize(0);
  FDepth = 0;
  FInString = false;
  FEscape = false;
  FState = TState::stElement;
  Take(pChar);
}

// One character of the element under way. An object, array or string ends
// with its closing character; any other value at the first blank, ',' or ']'.
void TJSONArrayStream::Take(char pChar)
{
  if (FInString)
  {
    FText.append(pChar);
    if (FEscape)
      FEscape = false;
    else if (pChar == '\\')
      FEscape = true;
    else if (pChar == '"')
    {
      FInString = false;
      if (FDepth == 0)
        Emit();
    }
    return;
  }
  // A bare value such as 12 ends at the first blank, ',' or ']'. Emit leaves stAfterElement, and a
  // comma or bracket then moves on from there; a blank leaves it in place.
  if (FDepth == 0 && !FText.isEmpty() && (IsBlank(pChar) || pChar == ',' || pChar == ']'))
  {
    Emit();
    if (pChar == ',')
      FState = TState::stNextElement;
    else if (pChar == ']')
      FState = TState::stEnd;
    return;
  }
  FText.append(pChar);
  switch (pChar)
  {
  case '"':
    FInString = true;
    break;
  case '{':
  case '[':
    ++FDepth;
    break;
  case '}':
  case ']':
    // The test is at or below zero so that a stray closer such as '}' is emitted on its own, and
    // the element parser then rejects it.
    if (--FDepth <= 0)
      Emit();
    break;
  default:
    break;
  }
}

void TJSONArrayStream::Emit()
{
  FState = TState::stAfterElement;
  FElement(FText.constData(), size_t(FText.size()));
}

void TJSONArrayStream::Finish()
{
  switch (FState)
  {
  case TState::stStart:
  case TState::stEnd:
    return;
  case TState::stOther:
  {
    rapidjson::Document lDocument;
    if (ParseJSONBody(FText, lDocument) != TJSONBody::Parsed)
      RaiseNotArray();
    // Not an array, or the first character would have been '['.
    TJSONObjectReader::RaiseTypecast();
  }
  // A body cut off inside the array, such as "[1," or "[12", is no whole array.
  default:
    RaiseNotArray();
  }
}
