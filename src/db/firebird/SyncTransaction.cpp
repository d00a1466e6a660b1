/*
 * Runs SQL through the Firebird client library directly on the attachment that the Qt driver
 * opened. TSyncTransaction starts a read-committed, no-wait transaction and marks it with a
 * transaction-scoped context variable. TSyncStatement prepares a statement once and describes its
 * output columns and input markers into descriptor areas. Execute binds each value into buffers
 * that live only for the call, runs the statement, and converts at most one output row back.
 * Failures read from the status vector become ERegistroOcupado for lock conflicts and
 * EDatabaseError otherwise.
 */
#include "db/firebird/SyncTransaction.h"

#include "db/ConnectionAdapter.h"
#include "db/FieldValue.h"
#include "db/firebird/FirebirdApi.h"
#include "db/firebird/FirebirdSqlda.h"
#include "db/firebird/FirebirdStatus.h"

#include <QDateTime>
#include <QSqlDriver>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Lock conflicts, time-outs, deadlocks and update conflicts are raised as ERegistroOcupado, other
// failures as EDatabaseError. Both carry the engine's joined message.
[[noreturn]] void RaiseFirebird(const ISC_STATUS* pStatus)
{
  if (FirebirdLockConflict(pStatus))
    throw ERegistroOcupado(FirebirdStatusMessage(pStatus));
  throw EDatabaseError(FirebirdStatusMessage(pStatus));
}

// Called right after each client call, before the next call reuses the same status array.
void Check(const ISC_STATUS* pStatus)
{
  if (FirebirdFailed(pStatus))
    RaiseFirebird(pStatus);
}

// Days between the engine's day zero (17 November 1858) and the Julian day 0.
constexpr qint64 CEngineDayZero = 2400001;

ISC_DATE EngineDate(const QDate& pValue)
{
  // Example: 17 November 1858 has Julian day 2400001 and so becomes engine day 0. Earlier dates
  // give negative values.
  return ISC_DATE(pValue.toJulianDay() - CEngineDayZero);
}

// The engine keeps times in tenths of a millisecond; the program in milliseconds.
ISC_TIME EngineTime(const QTime& pValue)
{
  // Example: 12:00:00.000 is 43 200 000 ms and is stored as 432 000 000.
  return ISC_TIME(pValue.msecsSinceStartOfDay()) * 10;
}

QDate DateOf(ISC_DATE pValue)
{
  return QDate::fromJulianDay(qint64(pValue) + CEngineDayZero);
}

QTime TimeOf(ISC_TIME pValue)
{
  // Integer division drops the tenth-of-a-millisecond digit, so 123 457 engine units become 12 345
  // ms.
  return QTime::fromMSecsSinceStartOfDay(int(pValue / 10));
}

// Room in pBuffer for a fixed-size value typed pType (nullable).
template <typename TValue> void ReserveScalar(XSQLVAR& pVar, QByteArray& pBuffer, short pType)
{
  pBuffer.resize(sizeof(TValue));
  // The low bit of sqltype marks the value as nullable, so the engine reads sqlind. The buffer is
  // sized here but not filled.
  pVar.sqltype = short(pType | 1);
  pVar.sqllen = short(sizeof(TValue));
}

// A fixed-size value as the engine reads it, in pBuffer, typed pType.
template <typename TValue>
void StoreScalar(XSQLVAR& pVar, QByteArray& pBuffer, const TValue& pValue, short pType)
{
  ReserveScalar<TValue>(pVar, pBuffer, pType);
  std::memcpy(pBuffer.data(), &pValue, sizeof(TValue));
}

template <typename TValue> TValue LoadScalar(const XSQLVAR& pVar)
{
  TValue lValue{};
  // The value is copied byte-wise out of sqldata, so no typed pointer into the buffer is created.
  std::memcpy(&lValue, pVar.sqldata, sizeof lValue);
  return lValue;
}

// The marker as a field: its held form decides how a value is taken. Texts
// keep no size of their own here: one too long is the engine's to refuse.
TFieldDef MarkerField(const XSQLVAR& pVar)
{
  // Uses the same column-to-field mapping that the output columns use, applied to the marker's
  // description.
  TFieldDef lField = FieldOfColumn(ColumnOf(pVar));
  lField.Size = 0;
  return lField;
}

// One marker's value in the form the engine reads it, taken through the held
// form (StoredValue) as a dataset takes it; the buffer lives in pStorage
// until the statement ran.
void BindValue(XSQLVAR& pVar, const TFieldDef& pField, const QVariant& pValue,
               std::vector<QByteArray>& pStorage, short& pNull)
{
  // The held form decides what is sent, not pValue. Its nullness selects NULL, and pField.Type
  // selects the wire form.
  const QVariant lHeld = StoredValue(pValue, pField);
  pNull = 0;
  // pNull is an element of the caller's vector, so the indicator pointer stays valid until
  // isc_dsql_execute2 reads it.
  pVar.sqlind = &pNull;
  if (lHeld.isNull())
  {
    pNull = -1;
    // Keeps the described type and only sets the nullable bit. With an indicator of -1 the engine
    // does not read sqldata.
    pVar.sqltype = short((pVar.sqltype & ~1) | 1);
    pVar.sqldata = nullptr;
    return;
  }
  QByteArray lBuffer;
  switch (pField.Type)
  {
  case TFieldType::ftString:
  case TFieldType::ftFixedChar:
  {
    // Text is encoded in the marker's character set (sqlsubtype) and always sent as SQL_VARYING, a
    // 2-byte length followed by the bytes.
    const QByteArray lBytes = TextToBytes(lHeld.toString(), pVar.sqlsubtype);
    // Longer texts are cut so that the length fits the short prefix. Example: 40 000 bytes are
    // sent as the first 32 765.
    const short lLength = short(std::min<qsizetype>(lBytes.size(), 32765));
    lBuffer.resize(sizeof(short) + lLength);
    std::memcpy(lBuffer.data(), &lLength, sizeof(short));
    std::memcpy(lBuffer.data() + sizeof(short), lBytes.constData(), size_t(lLength));
    pVar.sqltype = SQL_VARYING | 1;
    pVar.sqllen = lLength;
    break;
  }
  case TFieldType::ftSmallInt:
  case TFieldType::ftInteger:
  case TFieldType::ftLargeInt:
    // Every whole-number width is sent as a 64-bit integer, and the engine converts it to the
    // marker's own type.
    StoreScalar(pVar, lBuffer, ISC_INT64(lHeld.toLongLong()), SQL_INT64);
    break;
  case TFieldType::ftMoney:
    // The scale stays the marker's: the integer is the amount times ten to it.
    StoreScalar(pVar, lBuffer, ISC_INT64(MoneyToScaled(TMoney::FromCents(lHeld.toLongLong()), pVar.sqlscale)),
                SQL_INT64);
    break;
  case TFieldType::ftFloat:
    StoreScalar(pVar, lBuffer, lHeld.toDouble(), SQL_DOUBLE);
    break;
  case TFieldType::ftDateTime:
  {
    // The date and time parts are converted separately. Example: 1858-11-17 12:00 becomes day 0
    // and time 432 000 000.
    const QDateTime lValue = lHeld.toDateTime();
    StoreScalar(pVar, lBuffer, ISC_TIMESTAMP{EngineDate(lValue.date()), EngineTime(lValue.time())},
                SQL_TIMESTAMP);
    break;
  }
  case TFieldType::ftDate:
    StoreScalar(pVar, lBuffer, EngineDate(lHeld.toDate()), SQL_TYPE_DATE);
    break;
  case TFieldType::ftTime:
    StoreScalar(pVar, lBuffer, EngineTime(lHeld.toTime()), SQL_TYPE_TIME);
    break;
  case TFieldType::ftMemo:
  case TFieldType::ftBlob:
    // Memo and blob values raise before anything is stored. The message shows the marker's type
    // without its nullable bit.
    throw EDatabaseError(QStringLiteral("Tipo de parâmetro não suportado: %1").arg(pVar.sqltype & ~1));
  }
  // Execute reserved lStorage for every marker, so this push_back never reallocates and the
  // sqldata pointers set for earlier markers stay valid.
  pStorage.push_back(std::move(lBuffer));
  pVar.sqldata = pStorage.back().data();
}

// An output column as the engine hands it over: texts as varying text in
// their own character set, whole and scaled numbers as 64-bit integers at
// their scale, other numbers as doubles, moments as time stamps.
void PrepareOutput(XSQLVAR& pVar, const TFieldDef& pField, QByteArray& pStorage, short& pNull)
{
  // Rewrites each described type to one of four forms that OutputValue decodes: varying text,
  // 64-bit integer, double or time stamp. The engine converts each column's value into that form.
  switch (pField.Type)
  {
  case TFieldType::ftString:
  case TFieldType::ftFixedChar:
    pVar.sqltype = SQL_VARYING | 1;
    // Room for the 2-byte length plus sqllen, the column's described byte length.
    pStorage.resize(sizeof(short) + pVar.sqllen);
    break;
  case TFieldType::ftFloat:
    // A float column with a nonzero scale falls through and is fetched as a scaled integer, which
    // OutputValue divides. Only unscaled floats arrive as doubles.
    if (pVar.sqlscale == 0)
    {
      ReserveScalar<double>(pVar, pStorage, SQL_DOUBLE);
      break;
    }
    [[fallthrough]];
  case TFieldType::ftSmallInt:
  case TFieldType::ftInteger:
  case TFieldType::ftLargeInt:
  case TFieldType::ftMoney:
    ReserveScalar<ISC_INT64>(pVar, pStorage, SQL_INT64);
    break;
  case TFieldType::ftDate:
  case TFieldType::ftTime:
  case TFieldType::ftDateTime:
    // Date-only and time-only columns are also fetched as full time stamps. ValueFromDatabase
    // receives a QDateTime for them.
    ReserveScalar<ISC_TIMESTAMP>(pVar, pStorage, SQL_TIMESTAMP);
    break;
  case TFieldType::ftMemo:
  case TFieldType::ftBlob:
    throw EDatabaseError(QStringLiteral("Tipo de coluna não suportado: %1").arg(pVar.sqltype & ~1));
  }
  // pStorage and pNull are elements of vectors that Execute sized once, so these pointers hold
  // until OutputValue has read them.
  pVar.sqldata = pStorage.data();
  pVar.sqlind = &pNull;
}

// An output column's value as a dataset's field gives it (TField::Value).
QVariant OutputValue(const XSQLVAR& pVar, const TFieldDef& pField)
{
  // A negative indicator means NULL, and sqldata is not touched.
  if (*pVar.sqlind < 0)
    return QVariant();
  QVariant lValue;
  // Switches on the type that PrepareOutput set, with the nullable bit masked off.
  switch (pVar.sqltype & ~1)
  {
  case SQL_VARYING:
  {
    short lLength = 0;
    std::memcpy(&lLength, pVar.sqldata, sizeof(short));
    // The prefix gives the number of bytes actually returned, and sqlsubtype gives the character
    // set used to decode them.
    lValue = TextFromBytes(QByteArrayView(pVar.sqldata + sizeof(short), lLength), pVar.sqlsubtype);
    break;
  }
  case SQL_INT64:
  {
    const ISC_INT64 lNumber = LoadScalar<ISC_INT64>(pVar);
    // Money skips ValueFromDatabase. The scaled integer is turned into cents first, then into the
    // field's public form.
    if (pField.Type == TFieldType::ftMoney)
      return PublicValue(QVariant(qlonglong(MoneyFromScaled(lNumber, pVar.sqlscale).Cents())), pField);
    // Example: 12345 at scale -2 becomes 123.45. At scale 0 or above the stored integer is
    // returned as it is.
    if (pVar.sqlscale < 0)
      lValue = double(lNumber) / std::pow(10.0, -pVar.sqlscale);
    else
      lValue = qlonglong(lNumber);
    break;
  }
  case SQL_DOUBLE:
    lValue = LoadScalar<double>(pVar);
    break;
  case SQL_TIMESTAMP:
  {
    const auto lStamp = LoadScalar<ISC_TIMESTAMP>(pVar);
    lValue = QDateTime(DateOf(lStamp.timestamp_date), TimeOf(lStamp.timestamp_time));
    break;
  }
  }
  // All other values pass through ValueFromDatabase first, then through PublicValue.
  return PublicValue(ValueFromDatabase(lValue, pField), pField);
}
} // namespace

// Builds a version-3 transaction parameter buffer in which each option is one byte: version,
// access, isolation, record version, then lock resolution.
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

// A handle value of 0 means unset. Transaction goes back to 0 once the transaction has ended, and
// both the destructor and Rollback test for that.
struct TSyncTransaction::THandles
{
  isc_db_handle Database = 0;
  isc_tr_handle Transaction = 0;
};

// Reuses the attachment handle held by the Qt driver; no attachment of its own is opened.
TSyncTransaction::TSyncTransaction(TConnectionAdapter& pConnection, TSyncAccess pAccess)
    : TSyncTransaction(pConnection.Database().driver()->handle().value<isc_db_handle>(), pAccess)
{
}

TSyncTransaction::TSyncTransaction(isc_db_handle pAttachment, TSyncAccess pAccess)
    : FHandles(std::make_unique<THandles>())
{
  // Copied into FHandles because the client calls take the handle's address.
  FHandles->Database = pAttachment;
  const QByteArray lTpb = ReadCommittedNoWaitParameters(pAccess);
  ISC_STATUS_ARRAY lStatus;
  // Starts one transaction on one database. The five-byte buffer fits the short length.
  isc_start_transaction(lStatus, &FHandles->Transaction, 1, &FHandles->Database, short(lTpb.size()),
                        lTpb.constData());
  Check(lStatus);
  // RDB$SET_CONTEXT in the USER_TRANSACTION namespace lasts only as long as this transaction, so
  // only statements run in it see the mark. X receives the function's result, which is not used.
  const QByteArray lMark = QByteArrayLiteral("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN "
                                             "X = RDB$SET_CONTEXT('USER_TRANSACTION', '") +
                           CSincronizacaoContext + QByteArrayLiteral("', '1'); END");
  isc_dsql_execute_immediate(lStatus, &FHandles->Database, &FHandles->Transaction, 0, lMark.constData(),
                             SQL_DIALECT_V6, nullptr);
  // A constructor that throws never reaches the destructor, so the transaction is rolled back
  // here. The message is taken before Rollback overwrites nothing of it but runs another client
  // call.
  if (FirebirdFailed(lStatus))
  {
    const QString lMessage = FirebirdStatusMessage(lStatus);
    Rollback();
    throw EDatabaseError(lMessage);
  }
}

TSyncTransaction::~TSyncTransaction()
{
  // The rollback's status is not checked, so destruction never throws.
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
  // On failure Rollback clears the handle. On success it is cleared below, so either way the
  // destructor has nothing left to roll back.
  if (FirebirdFailed(lStatus))
  {
    const QString lMessage = FirebirdStatusMessage(lStatus);
    Rollback();
    throw EDatabaseError(lMessage);
  }
  FHandles->Transaction = 0;
}

void TSyncTransaction::Rollback()
{
  // After Commit or an earlier Rollback the handle is 0, so a repeated call does nothing.
  if (!FHandles->Transaction)
    return;
  ISC_STATUS_ARRAY lStatus;
  isc_rollback_transaction(lStatus, &FHandles->Transaction);
  // The handle is cleared even when the rollback failed, so the transaction is never ended twice.
  FHandles->Transaction = 0;
}

// InputTypes keeps the engine's description of each marker, because BindValue overwrites sqltype,
// sqllen and sqldata in Input on every Execute.
struct TSyncStatement::TState
{
  isc_db_handle Database = 0;
  isc_stmt_handle Statement = 0;
  TSqldaPtr Input;
  TSqldaPtr Output;
  std::vector<XSQLVAR> InputTypes;
  // The markers and columns as the engine describes them.
  QList<TFieldDef> InputFields;
  QList<TFieldDef> OutputFields;
};

TSyncStatement::TSyncStatement(TSyncTransaction& pTransaction, const QString& pSql)
    : FState(std::make_unique<TState>())
{
  // The statement keeps only the attachment. Execute may run it in any transaction of that
  // attachment.
  FState->Database = pTransaction.FHandles->Database;
  ISC_STATUS_ARRAY lStatus;
  isc_dsql_allocate_statement(lStatus, &FState->Database, &FState->Statement);
  Check(lStatus);
  const QByteArray lSql = pSql.toUtf8();
  // Starts with room for 8 columns. Prepare sets sqld to the real count. Example: 12 columns give
  // sqld 12 > sqln 8, so the columns are described again into an area sized for 12.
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
  // The fields are taken from the engine's description before PrepareOutput rewrites the types.
  for (int i = 0; i < FState->Output->sqld; ++i)
    FState->OutputFields.append(FieldOfColumn(ColumnOf(FState->Output->sqlvar[i])));
  FState->Input = NewSqlda(8);
  // Markers are described the same way as the columns, starting from room for 8 and growing to the
  // reported count.
  isc_dsql_describe_bind(lStatus, &FState->Statement, SQL_DIALECT_V6, FState->Input.get());
  Check(lStatus);
  if (FState->Input->sqld > FState->Input->sqln)
  {
    FState->Input = NewSqlda(FState->Input->sqld);
    isc_dsql_describe_bind(lStatus, &FState->Statement, SQL_DIALECT_V6, FState->Input.get());
    Check(lStatus);
  }
  // Copies each marker's XSQLVAR by value, so the description survives later rebinding.
  FState->InputTypes.assign(FState->Input->sqlvar, FState->Input->sqlvar + FState->Input->sqld);
  for (const XSQLVAR& lMarker : FState->InputTypes)
    FState->InputFields.append(MarkerField(lMarker));
}

TSyncStatement::~TSyncStatement()
{
  if (FState->Statement)
  {
    ISC_STATUS_ARRAY lStatus;
    // DSQL_drop releases the statement handle itself. Its status is not checked, so destruction
    // never throws.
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
  // The counts must match exactly. Example: two markers with three values raise before anything is
  // bound.
  if (pValues.size() != lInput.sqld)
    throw EDatabaseError(
        QStringLiteral("A instrução espera %1 valores, recebeu %2").arg(lInput.sqld).arg(pValues.size()));
  std::vector<QByteArray> lStorage;
  // Reserved for every marker so that BindValue's push_backs never move a buffer whose address is
  // already in sqlvar.
  lStorage.reserve(size_t(lInput.sqld));
  std::vector<short> lNulls(size_t(lInput.sqld));
  for (int i = 0; i < lInput.sqld; ++i)
  {
    // Restores the described marker first, so a previous call's type, length or NULL does not
    // carry over.
    lInput.sqlvar[i] = FState->InputTypes[size_t(i)];
    BindValue(lInput.sqlvar[i], FState->InputFields.at(i), pValues.at(i), lStorage, lNulls[size_t(i)]);
  }
  XSQLDA& lOutput = *FState->Output;
  // Sized up front and never resized, so the sqldata and sqlind pointers into them stay valid
  // through execute2 and the reads below.
  std::vector<QByteArray> lOutputStorage(size_t(lOutput.sqld));
  std::vector<short> lOutputNulls(size_t(lOutput.sqld));
  for (int i = 0; i < lOutput.sqld; ++i)
    PrepareOutput(lOutput.sqlvar[i], FState->OutputFields.at(i), lOutputStorage[size_t(i)],
                  lOutputNulls[size_t(i)]);

  ISC_STATUS_ARRAY lStatus;
  // isc_dsql_execute2 runs the statement and fetches its single output row into Output. A null
  // descriptor is passed when there are no markers or no columns.
  isc_dsql_execute2(lStatus, &pTransaction.FHandles->Transaction, &FState->Statement, SQL_DIALECT_V6,
                    lInput.sqld > 0 ? &lInput : nullptr, lOutput.sqld > 0 ? &lOutput : nullptr);
  Check(lStatus);
  QVariantList lRow;
  // A statement with no columns gives an empty row.
  for (int i = 0; i < lOutput.sqld; ++i)
    lRow.append(OutputValue(lOutput.sqlvar[i], FState->OutputFields.at(i)));
  return lRow;
}
