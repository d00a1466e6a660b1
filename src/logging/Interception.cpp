/*
 * Keeps a process-wide set of live TWovenObject addresses and writes entry, exit and exception
 * lines through Logger for operations on those objects. Objects add themselves in their
 * constructor and remove themselves in their destructor, both under one mutex. Each Do* call
 * writes only when registration is on and the object is still in the set. LoggedCall calls
 * DoBefore and then DoAfter or DoException, and Head formats each line.
 */
#include "logging/Interception.h"

#include "logging/Logger.h"

#include <QMutex>
#include <QSet>

namespace
{
bool& Registered()
{
  // Starts false, so nothing is written until Register runs.
  static bool lRegistered = false;
  return lRegistered;
}

// Components are also made on synchronisation workers.
QMutex& WovenObjectsMutex()
{
  static QMutex lMutex;
  return lMutex;
}

QSet<const TWovenObject*>& WovenObjects()
{
  // The addresses serve only to test membership; nothing is called through them.
  static QSet<const TWovenObject*> lObjects;
  return lObjects;
}

QString ParamsText(std::initializer_list<TLogParam> pParams)
{
  // Example: LogParam("pEventoId", qint64(7)) gives "[pEventoId(Int64):7]". Several parameters are
  // joined by " | ", and no parameters give an empty string.
  if (pParams.size() == 0)
    return QString();
  QStringList lItems;
  for (const auto& lParam : pParams)
    lItems.append(QStringLiteral("%1(%2):%3").arg(lParam.Name, lParam.TypeName, lParam.Value));
  return u'[' + lItems.join(QStringLiteral(" | ")) + u']';
}

bool ShouldLog(const TWovenObject* pObject)
{
  // The flag is tested first, so the mutex is taken only once the aspect is registered.
  return Registered() && TLoggingAspect::IsWoven(pObject);
}

QString Head(const char* pKind, const TWovenObject* pObject, const char* pMethod,
             std::initializer_list<TLogParam> pParams)
{
  // Example: DoBefore on an object whose ClassName is "TX", for "Upload" with no parameters, gives
  // " Entrou > Classe: TX > Método: Upload > Params: ".
  return QStringLiteral(" %1 > Classe: %2 > Método: %3 > Params: %4")
      .arg(QString::fromUtf8(pKind), pObject->ClassName(), QString::fromUtf8(pMethod), ParamsText(pParams));
}
} // namespace

TWovenObject::TWovenObject()
{
  // The base constructor runs before the derived ones, so the address is in the set while the
  // object's derived parts are still being built.
  Weave();
}

TWovenObject::~TWovenObject()
{
  // The base destructor runs last, after the derived parts are gone, unless a derived class has
  // already called Unweave.
  Unweave();
}

void TWovenObject::Weave()
{
  const QMutexLocker lLock(&WovenObjectsMutex());
  // The set holds each address once, so a repeated Weave leaves a single entry.
  WovenObjects().insert(this);
}

void TWovenObject::Unweave()
{
  const QMutexLocker lLock(&WovenObjectsMutex());
  WovenObjects().remove(this);
}

TLogParam LogParam(const char* pName, qint64 pValue)
{
  return {QString::fromUtf8(pName), QStringLiteral("Int64"), QString::number(pValue)};
}

TLogParam LogParam(const char* pName, int pValue)
{
  return {QString::fromUtf8(pName), QStringLiteral("Integer"), QString::number(pValue)};
}

TLogParam LogParam(const char* pName, bool pValue)
{
  return {QString::fromUtf8(pName), QStringLiteral("Boolean"), LogValueText(pValue)};
}

TLogParam LogParam(const char* pName, const QString& pValue)
{
  return {QString::fromUtf8(pName), QStringLiteral("string"), pValue};
}

TLogParam LogSecretParam(const char* pName, const QString& pValue)
{
  return {QString::fromUtf8(pName), QStringLiteral("string"), MaskSecret(pValue)};
}

QString MaskSecret(const QString& pValue)
{
  if (pValue.isEmpty())
    return QString();
  // Example: "abcdef12" becomes "abcd****"; an empty value stays empty.
  return pValue.left(4) + QStringLiteral("****");
}

QString EmptyLogValue()
{
  return QStringLiteral("(empty)");
}

void TLoggingAspect::Register()
{
  Registered() = true;
}

void TLoggingAspect::Unregister()
{
  Registered() = false;
}

bool TLoggingAspect::IsRegistered()
{
  return Registered();
}

bool TLoggingAspect::IsWoven(const TWovenObject* pObject)
{
  // Takes the same mutex as Weave and Unweave, so the lookup never overlaps an insert or a removal
  // from another thread.
  const QMutexLocker lLock(&WovenObjectsMutex());
  return WovenObjects().contains(pObject);
}

void TLoggingAspect::DoBefore(const TWovenObject* pObject, const char* pMethod,
                              std::initializer_list<TLogParam> pParams)
{
  if (ShouldLog(pObject))
    Logger().Info(Head("Entrou", pObject, pMethod, pParams));
}

void TLoggingAspect::DoAfter(const TWovenObject* pObject, const char* pMethod,
                             std::initializer_list<TLogParam> pParams, const QString& pResult)
{
  if (ShouldLog(pObject))
    Logger().Info(Head("Saiu", pObject, pMethod, pParams) + QStringLiteral(" > Result: ") + pResult);
}

void TLoggingAspect::DoException(const TWovenObject* pObject, const char* pMethod,
                                 std::initializer_list<TLogParam> pParams, const QString& pMessage)
{
  if (ShouldLog(pObject))
    Logger().Error(Head("Exceção", pObject, pMethod, pParams) + QStringLiteral(" > Result: ") +
                   EmptyLogValue() + QStringLiteral(" > Exception: ") + pMessage);
}
