#pragma once

#include "common/Exception.h"
#include "common/Progress.h"
#include "db/ConnectionAdapter.h"
#include "db/DatabaseException.h"
#include "db/DataSet.h"
#include "logging/Interception.h"

#include <QString>

#include <functional>

// Business components hold the synchronisation logic: they call the web system,
// turn its objects into rows of the local database and rows back into objects.
// Each component is bound to exactly one data access object, its persistence,
// which it owns unless told otherwise. A component lives for one operation
// (the server component excepted) and is used on the thread that created it,
// whose own connection its persistence works on.

VADU_DECLARE_EXCEPTION(EVaduBaseBCException, Exception)
VADU_DECLARE_EXCEPTION(EServerBaseBCException, EVaduBaseBCException)
VADU_DECLARE_EXCEPTION(EPersistenceDoesNotExist, Exception)

// Every component is woven into the logging aspect for its whole life, so its
// marked operations write their entry, exit and exception lines.
template <typename T> class TVaduBaseBC : public TWovenObject
{
public:
  TVaduBaseBC(const TVaduBaseBC&) = delete;
  TVaduBaseBC& operator=(const TVaduBaseBC&) = delete;

  ~TVaduBaseBC() override
  {
    if (FOwnsPersistence)
      delete FPersistence;
  }

  // Raises EPersistenceDoesNotExist when no persistence is bound.
  T& Persistence() const
  {
    if (!FPersistence)
      throw EPersistenceDoesNotExist(QStringLiteral("Persistence does not exist!"));
    return *FPersistence;
  }
  bool HasPersistence() const { return FPersistence != nullptr; }

  // A fresh data access object of its own, so every component has its own
  // datasets; all of them share their thread's database connection.
  TVaduBaseBC() : FPersistence(new T()), FOwnsPersistence(true) {}
  // Binds the given object (which may be none), owned only when told so.
  TVaduBaseBC(T* pPersistence, bool pOwnsPersistence)
      : FPersistence(pPersistence), FOwnsPersistence(pOwnsPersistence)
  {
  }

private:
  T* FPersistence;
  bool FOwnsPersistence;
};

// The base of every component of the local server.
template <typename T> class TServerBaseBC : public TVaduBaseBC<T>
{
public:
  using TVaduBaseBC<T>::TVaduBaseBC;
};

// Upsert by id: after a filter on the key, edits the row found or appends one
// (whose defaults the data access object fills in).
inline void EditOrAppend(TDataSet& pDataSet)
{
  if (pDataSet.IsEmpty())
    pDataSet.Append();
  else
    pDataSet.Edit();
}

// One stored row of a download: every hundredth row (and the last) reports
// "pDone de pTotal" and honours a cancel, which rolls the download back.
inline void DownloadStep(const TProgress* pProgress, const QString& pStep, qint64 pDone, qint64 pTotal)
{
  if (!pProgress || (pDone % 100 != 0 && pDone != pTotal))
    return;
  pProgress->Report(pStep, pDone, pTotal);
  pProgress->CheckCancelled();
}

// Inside a catch block: a cancel passes on as it is, any other failure as a
// TException with pMessage.
template <typename TException> [[noreturn]] void RethrowAs(const QString& pMessage)
{
  try
  {
    throw;
  }
  catch (const EOperacaoCancelada&)
  {
    throw;
  }
  catch (...)
  {
    throw TException(pMessage);
  }
}

// Inside a catch block: rolls the connection's transaction back; a failure of
// the rollback is not reported over the one that ended the work.
void RollbackQuietly(TConnectionAdapter& pConnection);

// Attempts of a download whose rows a terminal writes at the same moment.
constexpr int CDownloadAttempts = 3;
// Waits before the attempt after pAttempt (200 ms, then 400 ms).
void PauseBeforeAttempt(int pAttempt);

// The frame of every download: the writes of pBody run in one transaction of
// the shared connection, committed at the end. On any failure the transaction
// is rolled back, so nothing of the download remains, and the failure is raised
// again as the component's own exception with the same message; a cancel stays
// EOperacaoCancelada. A row a terminal wrote at the same moment
// (ERegistroOcupado) is no failure: the transaction is rolled back, pReset puts
// the component's datasets back, and the download is tried again, up to
// CDownloadAttempts times.
template <typename TException, typename F>
void RunDownloadTransaction(TConnectionAdapter& pConnection, F&& pBody,
                            const std::function<void()>& pReset = {})
{
  for (int lAttempt = 1;; ++lAttempt)
  {
    pConnection.StartTransaction();
    try
    {
      pBody();
      pConnection.Commit();
      return;
    }
    catch (const ERegistroOcupado&)
    {
      const QString lMessage = CurrentExceptionMessage();
      RollbackQuietly(pConnection);
      if (pReset)
        pReset();
      if (lAttempt >= CDownloadAttempts)
        RethrowAs<TException>(lMessage);
    }
    catch (...)
    {
      const QString lMessage = CurrentExceptionMessage();
      RollbackQuietly(pConnection);
      RethrowAs<TException>(lMessage);
    }
    PauseBeforeAttempt(lAttempt);
  }
}
