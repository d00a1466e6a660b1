/*
 * Drives the Firebird client API directly, on the attachment handle taken from the Qt driver.
 * TSyncTransaction starts a read-committed, no-wait transaction and at once sets a context
 * variable that marks it; TSyncStatement prepares text against that transaction and describes its
 * markers and result columns. Execute converts each QVariant into a buffer in the engine's layout,
 * runs the statement and converts the single output row back. A transaction that neither Commit
 * nor Rollback ended is rolled back by its destructor.
 */
#include "db/SyncTransaction.h"

#include "common/Windows1252.h"
#include "db/ConnectionAdapter.h"
#include "db/FirebirdSqlda.h"
#include "db/FirebirdStatus.h"

#include <QDateTime>
#include <QSqlDriver>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
[[noreturn]] void RaiseFirebird(const ISC_STATUS* pStatus)
{
  // A lock conflict is raised as ERegistroOcupado; every other failure is raised as
  // EDatabaseError.
  if (FirebirdLockConflict(pStatus))
    throw ERegistroOcupado(FirebirdStatusMessage(pStatus));
  throw EDatabaseError(FirebirdStatusMessage(pStatus));
}

void Check(const ISC_STATUS* pStatus)
{
  if (FirebirdFailed(pStatus))
    RaiseFirebird(pStatus);
}

// Days between the engine's day zero (17 November 1858) and the Julian day 0.
constexpr qint64 CEngineDayZero = 2400001;

ISC_TIMESTAMP EngineTimestamp(const QDateTime& pValue)
{
  ISC_TIMESTAMP lTimestamp;
  // Example: 17 November 1858 has Julian day 2400001, so it becomes engine day 0.
  lTimestamp.timestamp_date = ISC_DATE(pValue.date().toJulianDay() - CEngineDayZero);
  // The engine counts tenths of a millisecond: 00:00:01.5 is 1500 ms, stored as 15000.
  lTimestamp.timestamp_time = ISC_TIME(pValue.time().msecsSinceStartOfDay()) * 10;
  return lTimestamp;
}

qint64 Power10(int pExponent)
{
  qint64 lValue = 1;
  // Exponent 0 gives 1, so an unscaled integer marker takes the value unchanged.
  for (int i = 0; i < pExponent; ++i)
    lValue *= 10;
  return lValue;
}

// The bytes of a text as the engine expects them for a marker of pCharset.
QByteArray TextBytes(const QString& pText, short pCharset)
{
  // Only the low byte of sqlsubtype is compared, so its upper bits do not change the encoding
  // chosen.
  switch (pCharset & 0xFF)
  {
  case 0:  // NONE: the database's own single-byte text
  case 1:  // OCTETS: the bytes of such a text
  case 53: // WIN1252
    return ToWindows1252(pText);
  default:
    // Every other character set receives UTF-8 bytes.
    return pText.toUtf8();
  }
}

// A fixed-size value as the engine reads it, in pBuffer, typed pType.
template <typename TValue>
void StoreScalar(XSQLVAR& pVar, QByteArray& pBuffer, const TValue& pValue, short pType)
{
  pBuffer.resize(sizeof(TValue));
  std::memcpy(pBuffer.data(), &pValue, sizeof(TValue));
  // The low bit marks the value nullable, so the engine reads sqlind. The marker's type is
  // replaced by the stored form, so an INTEGER marker is sent as INT64.
  pVar.sqltype = short(pType | 1);
  pVar.sqllen = short(sizeof(TValue));
}

// One marker's value in the form the engine reads it; the buffer lives in
// pStorage until the statement ran.
void BindValue(XSQLVAR& pVar, const QVariant& pValue, std::vector<QByteArray>& pStorage, short& pNull)
{
  pNull = 0;
  // sqlind points into the caller's vector, which Execute sizes once, so the pointer stays valid
  // until the statement has run.
  pVar.sqlind = &pNull;
  if (pValue.isNull() || !pValue.isValid())
  {
    pNull = -1;
    // A NULL keeps the described type with the nullable bit set; no data buffer is needed.
    pVar.sqltype = short((pVar.sqltype & ~1) | 1);
    pVar.sqldata = nullptr;
    return;
  }
  const int lType = pVar.sqltype & ~1;
  QByteArray lBuffer;
  switch (lType)
  {
  case SQL_TEXT:
  case SQL_VARYING:
  {
    const QByteArray lBytes = TextBytes(pValue.toString(), pVar.sqlsubtype);
    // Longer byte strings are cut short rather than rejected.
    const short lLength = short(std::min<qsizetype>(lBytes.size(), 32765));
    lBuffer.resize(sizeof(short) + lLength);
    std::memcpy(lBuffer.data(), &lLength, sizeof(short));
    std::memcpy(lBuffer.data() + sizeof(short), lBytes.constData(), size_t(lLength));
    // Fixed and varying markers are both sent as varying text with the two-byte length prefix
    // written above, so no padding is needed.
    pVar.sqltype = SQL_VARYING | 1;
    pVar.sqllen = lLength;
    break;
  }
  case SQL_SHORT:
  case SQL_LONG:
  case SQL_INT64:
  {
    // Decimal columns describe a negative scale, so values are scaled up: with scale -2, 7 becomes
    // 700 and 2.5 becomes llround(250.0) = 250.
    const int lScale = -pVar.sqlscale;
    qint64 lNumber = 0;
    if (pValue.typeId() == QMetaType::Double || pValue.typeId() == QMetaType::Float)
      lNumber = std::llround(pValue.toDouble() * double(Power10(lScale)));
    else
      lNumber = pValue.toLongLong() * Power10(lScale);
    // Every integer kind is sent as INT64, and the engine converts it to the column's type.
    StoreScalar(pVar, lBuffer, ISC_INT64(lNumber), SQL_INT64);
    break;
  }
  case SQL_FLOAT:
  case SQL_DOUBLE:
  case SQL_D_FLOAT:
  {
    StoreScalar(pVar, lBuffer, pValue.toDouble(), SQL_DOUBLE);
    break;
  }
  case SQL_TIMESTAMP:
  {
    StoreScalar(pVar, lBuffer, EngineTimestamp(pValue.toDateTime()), SQL_TIMESTAMP);
    break;
  }
  case SQL_TYPE_DATE:
  {
    StoreScalar(pVar, lBuffer, ISC_DATE(pValue.toDate().toJulianDay() - CEngineDayZero), SQL_TYPE_DATE);
    break;
  }
  case SQL_TYPE_TIME:
  {
    StoreScalar(pVar, lBuffer, ISC_TIME(pValue.toTime().msecsSinceStartOfDay()) * 10, SQL_TYPE_TIME);
    break;
  }
  default:
    // Any other marker type raises, and the message gives the type number.
    throw EDatabaseError(QStringLiteral("Tipo de parâmetro não suportado: %1").arg(lType));
  }
  pStorage.push_back(std::move(lBuffer));
  // sqldata points at the buffer now owned by pStorage, not at the local buffer, which was moved
  // from.
  pVar.sqldata = pStorage.back().data();
}

// Output columns are read as 64-bit integers or varying texts.
void PrepareOutput(XSQLVAR& pVar, std::vector<QByteArray>& pStorage, std::vector<short>& pNulls,
                   size_t pIndex)
{
  const int lType = pVar.sqltype & ~1;
  QByteArray lBuffer;
  if (lType == SQL_TEXT || lType == SQL_VARYING)
  {
    pVar.sqltype = SQL_VARYING | 1;
    // The buffer is sized by the column's declared byte length plus the two-byte length prefix.
    lBuffer.resize(sizeof(short) + pVar.sqllen);
  }
  else
  {
    // Every non-text column is requested as a 64-bit integer, so OutputValue returns a whole
    // number for it.
    pVar.sqltype = SQL_INT64 | 1;
    pVar.sqllen = sizeof(ISC_INT64);
    lBuffer.resize(sizeof(ISC_INT64));
  }
  // The vectors were sized before this call, so the addresses taken here stay fixed while the
  // statement runs.
  pStorage[pIndex] = lBuffer;
  pVar.sqldata = pStorage[pIndex].data();
  pVar.sqlind = &pNulls[pIndex];
}

QVariant OutputValue(const XSQLVAR& pVar)
{
  // A negative indicator means NULL and gives an invalid QVariant.
  if (*pVar.sqlind < 0)
    return QVariant();
  if ((pVar.sqltype & ~1) == SQL_VARYING)
  {
    short lLength = 0;
    std::memcpy(&lLength, pVar.sqldata, sizeof(short));
    // Output text is decoded as UTF-8 whatever the column's character set is.
    return QString::fromUtf8(pVar.sqldata + sizeof(short), lLength);
  }
  ISC_INT64 lNumber = 0;
  std::memcpy(&lNumber, pVar.sqldata, sizeof lNumber);
  return QVariant(qlonglong(lNumber));
}
} // namespace

// The version byte comes first. The access mode follows, then read-committed with record versions
// and no wait, so a conflicting lock fails at once instead of blocking.
QByteArray ReadCommittedNoWaitParameters(TSyncAccess pAccess)
{
  QByteArray lTpb;
  lTpb.append(char(isc_tpb_version3));
  lTpb.append(char(pAccess == TSyncAccess::saReadOnly ? isc_tpb_read : isc_tpb_write));
  lTpb.append(char(isc_tpb_read_committed));
  lTpb.append(char(isc_tpb_rec_version));
  lTpb.append(char(isc_tpb_nowait));
  return lTpb;
}

struct TSyncTransaction::THandles
{
  isc_db_handle Database = 0;
  isc_tr_handle Transaction = 0;
};

TSyncTransaction::TSyncTransaction(TConnectionAdapter& pConnection, TSyncAccess pAccess)
    : TSyncTransaction(pConnection.Database().driver()->handle().value<isc_db_handle>(), pAccess)
{
}

TSyncTransaction::TSyncTransaction(isc_db_handle pAttachment, TSyncAccess pAccess)
    : FHandles(std::make_unique<THandles>())
{
  FHandles->Database = pAttachment;
  const QByteArray lTpb = ReadCommittedNoWaitParameters(pAccess);
  ISC_STATUS_ARRAY lStatus;
  isc_start_transaction(lStatus, &FHandles->Transaction, 1, &FHandles->Database, short(lTpb.size()),
                        lTpb.constData());
  Check(lStatus);
  const QByteArray lMark = QByteArrayLiteral("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN "
                                             "X = RDB$SET_CONTEXT('USER_TRANSACTION', '") +
                           CSincronizacaoContext + QByteArrayLiteral("', '1'); END");
  isc_dsql_execute_immediate(lStatus, &FHandles->Database, &FHandles->Transaction, 0, lMark.constData(),
                             SQL_DIALECT_V6, nullptr);
  // The constructor throws here, so the destructor will not run; the transaction is rolled back
  // first so its handle is not left open.
  if (FirebirdFailed(lStatus))
  {
    const QString lMessage = FirebirdStatusMessage(lStatus);
    Rollback();
    throw EDatabaseError(lMessage);
  }
}

TSyncTransaction::~TSyncTransaction()
{
  // An unfinished transaction is rolled back, and the status of that rollback is ignored.
  if (FHandles->Transaction)
  {
    ISC_STATUS_ARRAY lStatus;
    isc_rollback_transaction(lStatus, &FHandles->Transaction);
  }
}

void TSyncTransaction::Commit()
{
  ISC_STATUS_ARRAY lStatus;
  isc_commit_transaction(lStatus, &FHandles->Transaction);
  if (FirebirdFailed(lStatus))
  {
    const QString lMessage = FirebirdStatusMessage(lStatus);
    // A failed commit is rolled back and raised as EDatabaseError, even for a lock conflict.
    Rollback();
    throw EDatabaseError(lMessage);
  }
  // A zero handle makes later calls to Rollback and the destructor do nothing.
  FHandles->Transaction = 0;
}

void TSyncTransaction::Rollback()
{
  if (!FHandles->Transaction)
    return;
  ISC_STATUS_ARRAY lStatus;
  isc_rollback_transaction(lStatus, &FHandles->Transaction);
  FHandles->Transaction = 0;
}

struct TSyncStatement::TState
{
  isc_db_handle Database = 0;
  isc_stmt_handle Statement = 0;
  TSqldaPtr Input;
  TSqldaPtr Output;
  std::vector<XSQLVAR> InputTypes;
};

TSyncStatement::TSyncStatement(TSyncTransaction& pTransaction, const QString& pSql)
    : FState(std::make_unique<TState>())
{
  FState->Database = pTransaction.FHandles->Database;
  ISC_STATUS_ARRAY lStatus;
  isc_dsql_allocate_statement(lStatus, &FState->Database, &FState->Statement);
  Check(lStatus);
  const QByteArray lSql = pSql.toUtf8();
  // Eight slots are tried first. Prepare reports the real column count in sqld; if it is larger,
  // the descriptor is reallocated and described again. The same is done for the markers below.
  FState->Output = NewSqlda(8);
  isc_dsql_prepare(lStatus, &pTransaction.FHandles->Transaction, &FState->Statement, 0, lSql.constData(),
                   SQL_DIALECT_V6, FState->Output.get());
  Check(lStatus);
  if (FState->Output->sqld > FState->Output->sqln)
  {
    FState->Output = NewSqlda(FState->Output->sqld);
    isc_dsql_describe(lStatus, &FState->Statement, SQL_DIALECT_V6, FState->Output.get());
    Check(lStatus);
  }
  FState->Input = NewSqlda(8);
  isc_dsql_describe_bind(lStatus, &FState->Statement, SQL_DIALECT_V6, FState->Input.get());
  Check(lStatus);
  if (FState->Input->sqld > FState->Input->sqln)
  {
    FState->Input = NewSqlda(FState->Input->sqld);
    isc_dsql_describe_bind(lStatus, &FState->Statement, SQL_DIALECT_V6, FState->Input.get());
    Check(lStatus);
  }
  // BindValue overwrites the type, length and data of each marker, so the described forms are kept
  // here and restored before every Execute.
  FState->InputTypes.assign(FState->Input->sqlvar, FState->Input->sqlvar + FState->Input->sqld);
}

TSyncStatement::~TSyncStatement()
{
  if (FState->Statement)
  {
    ISC_STATUS_ARRAY lStatus;
    isc_dsql_free_statement(lStatus, &FState->Statement, DSQL_drop);
  }
}

int TSyncStatement::ParameterCount() const
{
  return FState->Input->sqld;
}

QVariantList TSyncStatement::Execute(TSyncTransaction& pTransaction, const QVariantList& pValues)
{
  XSQLDA& lInput = *FState->Input;
  if (pValues.size() != lInput.sqld)
    throw EDatabaseError(
        QStringLiteral("A instrução espera %1 valores, recebeu %2").arg(lInput.sqld).arg(pValues.size()));
  std::vector<QByteArray> lStorage;
  // The reserve keeps each buffer in place while BindValue appends, so the sqldata pointers taken
  // from them stay valid.
  lStorage.reserve(size_t(lInput.sqld));
  std::vector<short> lNulls(size_t(lInput.sqld));
  for (int i = 0; i < lInput.sqld; ++i)
  {
    // Restoring the described form lets a marker that was NULL on the last run take a value now,
    // and the reverse.
    lInput.sqlvar[i] = FState->InputTypes[size_t(i)];
    BindValue(lInput.sqlvar[i], pValues.at(i), lStorage, lNulls[size_t(i)]);
  }
  XSQLDA& lOutput = *FState->Output;
  std::vector<QByteArray> lOutputStorage(size_t(lOutput.sqld));
  std::vector<short> lOutputNulls(size_t(lOutput.sqld));
  for (int i = 0; i < lOutput.sqld; ++i)
    PrepareOutput(lOutput.sqlvar[i], lOutputStorage, lOutputNulls, size_t(i));

  ISC_STATUS_ARRAY lStatus;
  // A null descriptor is passed when there are no markers or no result columns.
  isc_dsql_execute2(lStatus, &pTransaction.FHandles->Transaction, &FState->Statement, SQL_DIALECT_V6,
                    lInput.sqld > 0 ? &lInput : nullptr, lOutput.sqld > 0 ? &lOutput : nullptr);
  Check(lStatus);
  // One row is returned: the output descriptor holds a single set of column values.
  QVariantList lRow;
  for (int i = 0; i < lOutput.sqld; ++i)
    lRow.append(OutputValue(lOutput.sqlvar[i]));
  return lRow;
}
