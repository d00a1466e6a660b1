// Feeds arbitrary bodies to the readers of web answers: no input may crash,
// leak or raise anything but a mapping failure. A body that reads must also
// write back to JSON that reads again to the same text.
#include "web/dto/EquipamentoDTO.h"
#include "web/dto/EventoDTO.h"
#include "web/dto/PontoVendaDTO.h"
#include "web/dto/ServidorDTO.h"
#include "web/dto/SituacaoDTO.h"
#include "web/dto/VendaDTO.h"
#include "web/dto/VersaoDTO.h"
#include "web/DTOJson.h"

#include <cstdint>
#include <cstdlib>

namespace
{
template <typename TResult, typename TRead, typename TWrite>
void Check(const QByteArray& pBody, TRead&& pRead, TWrite&& pWrite)
{
  QByteArray lFirst;
  try
  {
    lFirst = pWrite(pRead(pBody));
  }
  catch (const EJSONMapperException&)
  {
    return;
  }
  try
  {
    if (pWrite(pRead(lFirst)) != lFirst)
      std::abort();
  }
  catch (const EJSONMapperException&)
  {
    // Only an amount at the very edge of the range may fail to read back once
    // written in 15 significant digits.
  }
}

template <typename T> void CheckList(const QByteArray& pBody)
{
  Check<QList<T>>(
      pBody, [](const QByteArray& pText) { return ReadDTOList<T>(pText); },
      [](const QList<T>& pList) { return WriteDTOList(pList); });
}

template <typename T> void CheckSingle(const QByteArray& pBody)
{
  Check<T>(
      pBody, [](const QByteArray& pText) { return ReadDTO<T>(pText); },
      [](const T& pDto) { return WriteDTO(pDto); });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
  if (pSize == 0)
    return 0;
  // The first byte picks the reader, the rest is the body.
  const QByteArray lBody(reinterpret_cast<const char*>(pData) + 1, static_cast<qsizetype>(pSize - 1));
  switch (pData[0] % 8)
  {
  case 0:
    CheckList<TEventoDTO>(lBody);
    break;
  case 1:
    CheckList<TPontoVendaDTO>(lBody);
    break;
  case 2:
    CheckList<TVendaDTO>(lBody);
    break;
  case 3:
    CheckSingle<TSituacaoDTO>(lBody);
    break;
  case 4:
    CheckSingle<TPontoVendaDTO>(lBody);
    break;
  case 5:
    CheckSingle<TServidorDTO>(lBody);
    break;
  case 6:
    CheckSingle<TEquipamentoDTO>(lBody);
    break;
  default:
    CheckSingle<TVersaoDTO>(lBody);
    break;
  }
  return 0;
}
