#pragma once

#include "common/Exception.h"

#include <QString>

#include <initializer_list>
#include <type_traits>
#include <utility>

// Entry, exit and exception lines for the business operations marked for
// logging. An object takes part by deriving from TWovenObject, which puts it
// under interception for its whole life; a marked operation wraps its body in
// one LoggedCall:
//
//   void TServerFichaBC::Upload(qint64 pEventoId)
//   {
//     LoggedCall(this, "Upload", {LogParam("pEventoId", pEventoId)}, [&] { ... });
//   }
//
// Nothing is written unless the aspect is registered and the object is woven.

class TWovenObject
{
public:
  virtual ~TWovenObject();
  // The object's own class name, as the log lines show it.
  virtual QString ClassName() const = 0;

protected:
  TWovenObject();
  TWovenObject(const TWovenObject&) = delete;
  TWovenObject& operator=(const TWovenObject&) = delete;

  // Takes the object out of interception before its destruction is complete,
  // or puts it back; the constructor and destructor do this themselves.
  void Weave();
  void Unweave();
};

// One parameter of a marked operation: name, type name and value text.
struct TLogParam
{
  QString Name;
  QString TypeName;
  QString Value;
};

TLogParam LogParam(const char* pName, qint64 pValue);
TLogParam LogParam(const char* pName, int pValue);
TLogParam LogParam(const char* pName, bool pValue);
TLogParam LogParam(const char* pName, const QString& pValue);
// A secret (API key, password) is written masked: its first four characters and "****".
TLogParam LogSecretParam(const char* pName, const QString& pValue);

QString MaskSecret(const QString& pValue);

// Result texts: text as it is, whole numbers in decimal, Booleans by name.
inline QString LogValueText(const QString& pValue)
{
  return pValue;
}
inline QString LogValueText(bool pValue)
{
  return pValue ? QStringLiteral("True") : QStringLiteral("False");
}
template <typename T>
  requires std::is_integral_v<T>
QString LogValueText(T pValue)
{
  return QString::number(pValue);
}

class TLoggingAspect
{
public:
  // Registration with the interception facility, once at process start.
  static void Register();
  static void Unregister();
  static bool IsRegistered();

  static bool IsWoven(const TWovenObject* pObject);

  static void DoBefore(const TWovenObject* pObject, const char* pMethod,
                       std::initializer_list<TLogParam> pParams);
  static void DoAfter(const TWovenObject* pObject, const char* pMethod,
                      std::initializer_list<TLogParam> pParams, const QString& pResult);
  static void DoException(const TWovenObject* pObject, const char* pMethod,
                          std::initializer_list<TLogParam> pParams, const QString& pMessage);
};

// The text a missing value (the result of a procedure) is written as.
QString EmptyLogValue();

template <typename F>
auto LoggedCall(const TWovenObject* pObject, const char* pMethod, std::initializer_list<TLogParam> pParams,
                F&& pBody) -> decltype(pBody())
{
  TLoggingAspect::DoBefore(pObject, pMethod, pParams);
  try
  {
    if constexpr (std::is_void_v<decltype(pBody())>)
    {
      pBody();
      TLoggingAspect::DoAfter(pObject, pMethod, pParams, EmptyLogValue());
    }
    else
    {
      auto lResult = pBody();
      TLoggingAspect::DoAfter(pObject, pMethod, pParams, LogValueText(lResult));
      return lResult;
    }
  }
  catch (...)
  {
    TLoggingAspect::DoException(pObject, pMethod, pParams, CurrentExceptionMessage());
    throw;
  }
}
