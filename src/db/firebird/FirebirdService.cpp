/*
 * Talks to a Firebird services manager. The constructor attaches and keeps the handle, and the
 * destructor detaches. Each action (backup, restore, validation) builds its own parameter buffer,
 * starts the service, then polls it with queries until it reports nothing more. Backup and restore
 * move the backup file through those queries rather than the file system: backup reads stdout
 * pieces, and restore answers the service's requests for stdin. TargetOf and Attach choose the
 * manager and the path it knows the database by, falling back to the embedded engine when the
 * local server is silent.
 */
#include "db/firebird/FirebirdService.h"

#include "db/DatabaseException.h"
#include "db/firebird/FirebirdStatus.h"
#include "db/LocalDatabase.h"

#include <QFileInfo>

#include <exception>

#include <ibase.h>

namespace
{
// The piece one query carries (its lengths are 16-bit). Measured: pieces of
// 65,000 bytes made a backup through the server twice as slow as 32,000.
constexpr int CQueryBuffer = 32000;
// What the program sends the service at once: the service reads its length as
// a signed 16-bit number.
constexpr int CSendPiece = 32000;

void AppendShortString(QByteArray& pSpb, char pTag, const QByteArray& pValue)
{
  // Short strings carry a one-byte length and are cut to 255 bytes.
  pSpb.append(pTag);
  pSpb.append(char(qMin<qsizetype>(pValue.size(), 255)));
  pSpb.append(pValue.left(255));
}

void AppendString(QByteArray& pSpb, char pTag, const QString& pValue)
{
  const QByteArray lValue = pValue.toLocal8Bit();
  pSpb.append(pTag);
  // Action arguments carry a two-byte length, lowest byte first, before the path in the local
  // 8-bit encoding.
  pSpb.append(char(lValue.size() & 0xFF));
  pSpb.append(char((lValue.size() >> 8) & 0xFF));
  pSpb.append(lValue);
}

void AppendInteger(QByteArray& pSpb, char pTag, quint32 pValue)
{
  // Service options are a tag and four bytes lowest first, with no length byte, unlike database
  // parameters.
  pSpb.append(pTag);
  for (int lByte = 0; lByte < 4; ++lByte)
    pSpb.append(char((pValue >> (8 * lByte)) & 0xFF));
}

// A little-endian unsigned number of pBytes bytes (lengths above 32767 included).
quint32 ReadInteger(const char* pData, int pBytes)
{
  // Reads from the last byte back, so bytes 10 27 give 0x2710 = 10000. Being unsigned, a two-byte
  // 40000 stays 40000.
  quint32 lValue = 0;
  for (int i = pBytes - 1; i >= 0; --i)
    lValue = (lValue << 8) | quint8(pData[i]);
  return lValue;
}

void ThrowOnFailure(const ISC_STATUS* pStatus)
{
  if (FirebirdFailed(pStatus))
    throw EDatabaseError(FirebirdStatusMessage(pStatus));
}
} // namespace

TFirebirdService::TFirebirdService(const QString& pServiceManager, const QString& pUser,
                                   const QString& pPassword)
{
  QByteArray lSpb;
  lSpb.append(char(isc_spb_version));
  lSpb.append(char(isc_spb_current_version));
  AppendShortString(lSpb, char(isc_spb_user_name), pUser.toUtf8());
  AppendShortString(lSpb, char(isc_spb_password), pPassword.toUtf8());
  const QByteArray lName = pServiceManager.toLocal8Bit();
  ISC_STATUS_ARRAY lStatus;
  isc_svc_handle lHandle = 0;
  isc_service_attach(lStatus, static_cast<unsigned short>(lName.size()), lName.constData(), &lHandle,
                     static_cast<unsigned short>(lSpb.size()), lSpb.constData());
  ThrowOnFailure(lStatus);
  // The handle is stored only after attach succeeded; on failure the constructor throws and there
  // is nothing to detach.
  FHandle = lHandle;
}

TFirebirdService::TFirebirdService(TFirebirdService&& pOther) noexcept : FHandle(pOther.FHandle)
{
  // The source gives up its handle, so only one of the two objects detaches.
  pOther.FHandle = 0;
}

TFirebirdService::~TFirebirdService()
{
  if (!FHandle)
    return;
  ISC_STATUS_ARRAY lStatus;
  isc_svc_handle lHandle = FHandle;
  // A failed detach is ignored, because a destructor has no way to raise it.
  isc_service_detach(lStatus, &lHandle);
}

void TFirebirdService::Start(const QByteArray& pSpb)
{
  ISC_STATUS_ARRAY lStatus;
  isc_svc_handle lHandle = FHandle;
  isc_service_start(lStatus, &lHandle, nullptr, static_cast<unsigned short>(pSpb.size()), pSpb.constData());
  ThrowOnFailure(lStatus);
}

void TFirebirdService::Backup(const QString& pDatabase, const std::function<void(const QByteArray&)>& pSink)
{
  QByteArray lSpb;
  // Naming the file stdout makes the service return its bytes through queries instead of writing a
  // file.
  lSpb.append(char(isc_action_svc_backup));
  AppendString(lSpb, char(isc_spb_dbname), pDatabase);
  AppendString(lSpb, char(isc_spb_bkp_file), QStringLiteral("stdout"));
  // The terminals' rows are read through a snapshot: nothing waits on them,
  // and no garbage is collected on their behalf meanwhile.
  AppendInteger(lSpb, char(isc_spb_options), isc_spb_bkp_no_garbage_collect);
  Start(lSpb);

  // A sink that failed ends the copy, but the service runs to its end: the
  // embedded engine does not survive a service left behind in mid-stream.
  std::exception_ptr lSinkFailure;
  // Pieces keep being read after the sink failed. Only the first failure is kept, and it is raised
  // once the service has reached its end.
  ReadPieces(isc_info_svc_to_eof, [&pSink, &lSinkFailure](const char* pData, quint32 pLength) {
    if (lSinkFailure)
      return;
    try
    {
      pSink(QByteArray(pData, pLength));
    }
    catch (...)
    {
      lSinkFailure = std::current_exception();
    }
  });
  if (lSinkFailure)
    std::rethrow_exception(lSinkFailure);
}

QStringList TFirebirdService::Restore(const QString& pDatabase, bool pReplace,
                                      const std::function<QByteArray(qsizetype)>& pSource)
{
  QByteArray lSpb;
  lSpb.append(char(isc_action_svc_restore));
  AppendString(lSpb, char(isc_spb_dbname), pDatabase);
  AppendString(lSpb, char(isc_spb_bkp_file), QStringLiteral("stdin"));
  AppendInteger(lSpb, char(isc_spb_options), pReplace ? isc_spb_res_replace : isc_spb_res_create);
  Start(lSpb);

  QStringList lLines;
  QByteArray lSend;
  // Each query asks how much input the service wants and for its next output line. It also
  // carries, in lSend, the piece prepared in the previous round.
  const char lItems[] = {isc_info_svc_stdin, isc_info_svc_line};
  QByteArray lBuffer(CQueryBuffer + 32, Qt::Uninitialized);
  bool lMore = true;
  while (lMore)
  {
    ISC_STATUS_ARRAY lStatus;
    isc_svc_handle lHandle = FHandle;
    isc_service_query(lStatus, &lHandle, nullptr, static_cast<unsigned short>(lSend.size()),
                      lSend.constData(), sizeof lItems, lItems, static_cast<unsigned short>(lBuffer.size()),
                      lBuffer.data());
    ThrowOnFailure(lStatus);
    // What was sent is cleared. lMore becomes true only if this round requested data, returned a
    // line, or reported more to come.
    lSend.clear();
    lMore = false;
    const char* lPos = lBuffer.constData();
    const char* lEnd = lPos + lBuffer.size();
    // Walks the reply item by item up to isc_info_end. Truncated or not-ready replies ask for
    // another round, and an unknown tag stops the walk.
    while (lPos < lEnd && *lPos != isc_info_end)
    {
      const char lTag = *lPos++;
      if (lTag == isc_info_svc_stdin)
      {
        const quint32 lWanted = ReadInteger(lPos, 4);
        lPos += 4;
        // A request for 0 bytes needs no answer and does not keep the loop going.
        if (lWanted == 0)
          continue;
        lMore = true;
        // At most CSendPiece bytes go per round: a request for 100,000 bytes gets 32,000, and the
        // service asks again. The piece is framed as a line item with a two-byte length, and an
        // empty piece tells the service the file has ended.
        const QByteArray lPiece = pSource(qMin<qsizetype>(lWanted, CSendPiece));
        lSend.append(char(isc_info_svc_line));
        lSend.append(char(lPiece.size() & 0xFF));
        lSend.append(char((lPiece.size() >> 8) & 0xFF));
        lSend.append(lPiece);
      }
      else if (lTag == isc_info_svc_line)
      {
        // Output lines carry a two-byte length; an empty line alone does not keep the loop going.
        const quint32 lLength = ReadInteger(lPos, 2);
        lPos += 2;
        if (lLength > 0)
        {
          lLines.append(QString::fromUtf8(lPos, lLength));
          lMore = true;
        }
        lPos += lLength;
      }
      else if (lTag == isc_info_truncated || lTag == isc_info_data_not_ready)
        lMore = true;
      else
        break;
    }
  }
  return lLines;
}

QStringList TFirebirdService::Validate(const QString& pDatabase)
{
  QByteArray lSpb;
  lSpb.append(char(isc_action_svc_repair));
  AppendString(lSpb, char(isc_spb_dbname), pDatabase);
  AppendInteger(lSpb, char(isc_spb_options), isc_spb_rpr_validate_db | isc_spb_rpr_full);
  try
  {
    Start(lSpb);
    return ReadLines();
  }
  catch (const EDatabaseError& lError)
  {
    // A validation that found something ends with its summary as the
    // service's status, one count per kind: that is the validation's result,
    // not a failure of the service. Warnings (an orphan page a crash left
    // behind) name no error; errors do.
    const QString lSummary = QStringLiteral("Summary of validation errors");
    const QString lMessage = lError.Message();
    // An error without the summary text is a real failure and is raised again. Otherwise the text
    // after the summary is split at " - ": "Summary of validation errors - Number of record level
    // errors: 2" yields the single entry "Number of record level errors: 2".
    const qsizetype lAt = lMessage.indexOf(lSummary);
    if (lAt < 0)
      throw;
    QStringList lCounts;
    for (const QString& lPart :
         lMessage.mid(lAt + lSummary.size()).split(QStringLiteral(" - "), Qt::SkipEmptyParts))
      if (!lPart.trimmed().isEmpty())
        lCounts.append(lPart.simplified());
    return lCounts;
  }
}

QStringList TFirebirdService::ReadLines()
{
  QStringList lLines;
  ReadPieces(isc_info_svc_line, [&lLines](const char* pData, quint32 pLength) {
    lLines.append(QString::fromUtf8(pData, pLength));
  });
  return lLines;
}

void TFirebirdService::ReadPieces(char pItem, const std::function<void(const char*, quint32)>& pPiece)
{
  const char lItems[] = {pItem};
  QByteArray lBuffer(CQueryBuffer + 32, Qt::Uninitialized);
  for (;;)
  {
    ISC_STATUS_ARRAY lStatus;
    isc_svc_handle lHandle = FHandle;
    isc_service_query(lStatus, &lHandle, nullptr, 0, nullptr, sizeof lItems, lItems,
                      static_cast<unsigned short>(lBuffer.size()), lBuffer.data());
    ThrowOnFailure(lStatus);
    const char* lPos = lBuffer.constData();
    // A reply that does not begin with the requested item, or a piece of length 0, means the
    // service has nothing more. The data starts after the tag and its two-byte length.
    if (*lPos != pItem)
      break;
    const quint32 lLength = ReadInteger(lPos + 1, 2);
    if (lLength == 0)
      break;
    pPiece(lPos + 3, lLength);
  }
}

TFirebirdService::TTarget TFirebirdService::TargetOf(const QString& pDatabasePath,
                                                     const QString& pLocalServer)
{
  // For a file, the manager is the named local server's or else the embedded engine's, and the
  // database is the absolute path.
  if (!NamesDatabaseServer(pDatabasePath))
    return {pLocalServer.isEmpty() ? QStringLiteral("service_mgr")
                                   : pLocalServer + QStringLiteral(":service_mgr"),
            QFileInfo(pDatabasePath).absoluteFilePath()};
  const qsizetype lScheme = pDatabasePath.indexOf(QStringLiteral("://"));
  if (lScheme >= 0)
  {
    // inet://host[:port]/path: the manager at the same address.
    const qsizetype lSlash = pDatabasePath.indexOf(u'/', lScheme + 3);
    return {pDatabasePath.left(lSlash + 1) + QStringLiteral("service_mgr"), pDatabasePath.mid(lSlash + 1)};
  }
  const qsizetype lColon = pDatabasePath.indexOf(u':');
  // Otherwise the text before the first colon names the server: "srv/3050:/data/x.fdb" gives
  // "srv/3050:service_mgr" and "/data/x.fdb".
  return {pDatabasePath.left(lColon) + QStringLiteral(":service_mgr"), pDatabasePath.mid(lColon + 1)};
}

TFirebirdService TFirebirdService::Attach(TTarget& pTarget, const QString& pLocalServer, const QString& pUser,
                                          const QString& pPassword)
{
  // True only when TargetOf chose the local server for a file, which is the one case with a
  // fallback.
  const bool lLocalServer = !pLocalServer.isEmpty() && pTarget.ServiceManager.startsWith(pLocalServer + u':');
  try
  {
    return TFirebirdService(pTarget.ServiceManager, pUser, pPassword);
  }
  catch (const EDatabaseError& lError)
  {
    // Any other failure, or a remote server that does not answer, is raised unchanged.
    if (!lLocalServer || !NoDatabaseServerAnswered(lError.Message()))
      throw;
  }
  // No local server answered, so the embedded engine's manager is used, and pTarget records it for
  // the caller.
  pTarget.ServiceManager = QStringLiteral("service_mgr");
  return TFirebirdService(pTarget.ServiceManager, pUser, pPassword);
}
