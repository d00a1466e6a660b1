#include "db/DataSet.h"

#include "common/Conversions.h"
#include "common/Exception.h"
#include "common/Windows1252.h"
#include "db/ConnectionAdapter.h"
#include "db/DatabaseException.h"
#include "db/FirebirdApi.h"
#include "db/SqlText.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <ibase.h>

#include <algorithm>
#include <cmath>

namespace
{
const QVariant CNull;

TMoney MoneyOf(double pValue, const TFieldDef& pDef)
{
  const std::optional<TMoney> lMoney = TMoney::FromDouble(pValue);
  if (!lMoney)
    throw EConvertError(QStringLiteral("Field '%1' cannot hold %2").arg(pDef.FieldName()).arg(pValue));
  return *lMoney;
}

bool IsText(TFieldType pType)
{
  return pType == TFieldType::ftString || pType == TFieldType::ftFixedChar || pType == TFieldType::ftMemo;
}

QString RightTrimmed(const QString& pText)
{
  qsizetype lEnd = pText.size();
  while (lEnd > 0 && pText.at(lEnd - 1) == u' ')
    --lEnd;
  return pText.left(lEnd);
}

[[noreturn]] void RaiseConversion(const TFieldDef& pDef, const QString& pWhat)
{
  throw EConvertError(QStringLiteral("Field '%1' cannot hold %2").arg(pDef.FieldName(), pWhat));
}

// A value read from the driver in the dataset's own form (see the header of
// TField): whole numbers as qint64, money as whole cents, texts decoded.
QVariant FromDatabase(const QVariant& pValue, const TFieldDef& pDef)
{
  if (pValue.isNull())
    return CNull;
  switch (pDef.Type)
  {
  case TFieldType::ftSmallInt:
  case TFieldType::ftInteger:
  case TFieldType::ftLargeInt:
    return QVariant(qlonglong(pValue.toLongLong()));
  case TFieldType::ftMoney:
    // The driver hands NUMERIC(p,2) over as a double; the cents it stood for
    // are the nearest whole number (exact while they fit a double's 53 bits,
    // far beyond NUMERIC(15,2)).
    return QVariant(qlonglong(std::llround(pValue.toDouble() * 100.0)));
  case TFieldType::ftFloat:
    return QVariant(pValue.toDouble());
  case TFieldType::ftString:
    return QVariant(pValue.toString());
  case TFieldType::ftFixedChar:
    return QVariant(RightTrimmed(pValue.toString()));
  case TFieldType::ftMemo:
    return QVariant(FromWindows1252(pValue.toByteArray()));
  case TFieldType::ftBlob:
    return QVariant(pValue.toByteArray());
  case TFieldType::ftDate:
    return QVariant(pValue.toDate());
  case TFieldType::ftTime:
    return QVariant(pValue.toTime());
  case TFieldType::ftDateTime:
    return QVariant(pValue.toDateTime());
  }
  return pValue;
}

// A held value as the driver binds it.
QVariant ToDatabase(const QVariant& pValue, const TFieldDef& pDef)
{
  if (pValue.isNull())
    return CNull;
  switch (pDef.Type)
  {
  case TFieldType::ftMoney:
    // The driver scales a double by 100 and rounds; a whole number of cents
    // divided by 100 always comes back as the same cents.
    return QVariant(double(pValue.toLongLong()) / 100.0);
  case TFieldType::ftMemo:
    return QVariant(ToWindows1252(pValue.toString()));
  default:
    return pValue;
  }
}

QString TextOf(const QVariant& pValue, const TFieldDef& pDef)
{
  if (pValue.isNull())
    return QString();
  switch (pDef.Type)
  {
  case TFieldType::ftMoney:
    return TMoney::FromCents(pValue.toLongLong()).ToText();
  case TFieldType::ftFloat:
    return QString::number(pValue.toDouble(), 'g', 15);
  case TFieldType::ftBlob:
    return FromWindows1252(pValue.toByteArray());
  case TFieldType::ftDate:
    return pValue.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  case TFieldType::ftTime:
    return pValue.toTime().toString(QStringLiteral("hh:mm:ss"));
  case TFieldType::ftDateTime:
    return DateTimeToText(pValue.toDateTime());
  default:
    return pValue.toString();
  }
}

// Any value turned into the dataset's own form for the column.
QVariant ToStored(const QVariant& pValue, const TFieldDef& pDef)
{
  if (!pValue.isValid() || pValue.isNull())
    return CNull;
  const bool lIsText = pValue.typeId() == QMetaType::QString;
  if (lIsText && pValue.toString().isEmpty() && !IsText(pDef.Type))
    return CNull;
  bool lOk = true;
  switch (pDef.Type)
  {
  case TFieldType::ftSmallInt:
  case TFieldType::ftInteger:
  case TFieldType::ftLargeInt:
  {
    if (pValue.typeId() == QMetaType::Double)
      return QVariant(qlonglong(std::llround(pValue.toDouble())));
    const qlonglong lValue = pValue.toLongLong(&lOk);
    if (!lOk)
      RaiseConversion(pDef, QStringLiteral("'%1'").arg(pValue.toString()));
    return QVariant(lValue);
  }
  case TFieldType::ftMoney:
    if (lIsText)
      return QVariant(qlonglong(TMoney::FromText(pValue.toString()).Cents()));
    if (pValue.typeId() == QMetaType::Double || pValue.typeId() == QMetaType::Float)
      return QVariant(qlonglong(MoneyOf(pValue.toDouble(), pDef).Cents()));
    return QVariant(qlonglong(pValue.toLongLong(&lOk) * 100));
  case TFieldType::ftFloat:
  {
    const double lValue = pValue.toDouble(&lOk);
    if (!lOk)
      RaiseConversion(pDef, QStringLiteral("'%1'").arg(pValue.toString()));
    return QVariant(lValue);
  }
  case TFieldType::ftString:
  case TFieldType::ftFixedChar:
  {
    QString lText = RoundTripWindows1252(
        pValue.typeId() == QMetaType::QByteArray ? FromWindows1252(pValue.toByteArray()) : pValue.toString());
    if (pDef.Size > 0 && lText.size() > pDef.Size)
      lText.truncate(pDef.Size);
    return QVariant(lText);
  }
  case TFieldType::ftMemo:
    return QVariant(RoundTripWindows1252(pValue.typeId() == QMetaType::QByteArray
                                             ? FromWindows1252(pValue.toByteArray())
                                             : pValue.toString()));
  case TFieldType::ftBlob:
    return QVariant(pValue.toByteArray());
  case TFieldType::ftDate:
    if (lIsText)
      return QVariant(TextToDate(pValue.toString()));
    if (pValue.typeId() == QMetaType::QDateTime)
      return QVariant(pValue.toDateTime().date());
    return QVariant(pValue.toDate());
  case TFieldType::ftTime:
    if (lIsText)
      return QVariant(TextToTime(pValue.toString()));
    if (pValue.typeId() == QMetaType::QDateTime)
      return QVariant(pValue.toDateTime().time());
    return QVariant(pValue.toTime());
  case TFieldType::ftDateTime:
    if (lIsText)
      return QVariant(TextToDateTime(pValue.toString()));
    if (pValue.typeId() == QMetaType::QDate)
      return QVariant(QDateTime(pValue.toDate(), QTime(0, 0)));
    return QVariant(pValue.toDateTime());
  }
  return pValue;
}

int CompareValues(const QVariant& pLeft, const QVariant& pRight)
{
  if (pLeft.isNull() || pRight.isNull())
    return int(!pLeft.isNull()) - int(!pRight.isNull());
  if (pLeft.typeId() == QMetaType::QString)
    return pLeft.toString().compare(pRight.toString());
  const QPartialOrdering lOrder = QVariant::compare(pLeft, pRight);
  if (lOrder == QPartialOrdering::Less)
    return -1;
  if (lOrder == QPartialOrdering::Greater)
    return 1;
  return 0;
}

TFieldType TypeOfColumn(const TColumnInfo& pColumn)
{
  switch (pColumn.SqlType)
  {
  case SQL_VARYING:
    return TFieldType::ftString;
  case SQL_TEXT:
    return TFieldType::ftFixedChar;
  case SQL_SHORT:
  case SQL_LONG:
  case SQL_INT64:
    if (pColumn.Scale == 0)
      return pColumn.SqlType == SQL_SHORT  ? TFieldType::ftSmallInt
             : pColumn.SqlType == SQL_LONG ? TFieldType::ftInteger
                                           : TFieldType::ftLargeInt;
    return pColumn.Scale == -2 ? TFieldType::ftMoney : TFieldType::ftFloat;
  case SQL_FLOAT:
  case SQL_DOUBLE:
  case SQL_D_FLOAT:
    return TFieldType::ftFloat;
  case SQL_TIMESTAMP:
    return TFieldType::ftDateTime;
  case SQL_TYPE_DATE:
    return TFieldType::ftDate;
  case SQL_TYPE_TIME:
    return TFieldType::ftTime;
  case SQL_BLOB:
    return pColumn.SubType == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
  case SQL_BOOLEAN:
    return TFieldType::ftSmallInt;
  default:
    return TFieldType::ftString;
  }
}

int TextSize(const TColumnInfo& pColumn)
{
  switch (pColumn.SubType & 0xFF)
  {
  case 4: // UTF8
    return pColumn.Length / 4;
  case 3: // UNICODE_FSS
    return pColumn.Length / 3;
  default:
    return pColumn.Length;
  }
}

QString QuotedName(const QString& pName)
{
  QString lName = pName;
  return u'"' + lName.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void CheckIdentifier(const QString& pName)
{
  static const QRegularExpression lPattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  if (!lPattern.match(pName).hasMatch())
    throw EDatabaseError(QStringLiteral("'%1' is not a valid name").arg(pName));
}
} // namespace

QString TFieldDef::FieldName() const
{
  if (!Name.isEmpty())
    return Name;
  const qsizetype lDot = Origin.lastIndexOf(u'.');
  return lDot < 0 ? Origin : Origin.mid(lDot + 1);
}

// TField

const TFieldDef& TField::Def() const
{
  return FDataSet->FFields.at(FIndex);
}

bool TField::IsNull() const
{
  return FDataSet->CurrentValue(FIndex).isNull();
}

QVariant TField::Value() const
{
  const QVariant& lValue = FDataSet->CurrentValue(FIndex);
  if (!lValue.isNull() && Def().Type == TFieldType::ftMoney)
    return QVariant(TMoney::FromCents(lValue.toLongLong()).ToDouble());
  return lValue;
}

QString TField::AsString() const
{
  return TextOf(FDataSet->CurrentValue(FIndex), Def());
}

qint64 TField::AsLargeInt() const
{
  const QVariant& lValue = FDataSet->CurrentValue(FIndex);
  if (lValue.isNull())
    return 0;
  switch (Def().Type)
  {
  case TFieldType::ftMoney:
  {
    const qint64 lCents = lValue.toLongLong();
    return (lCents + (lCents < 0 ? -50 : 50)) / 100;
  }
  case TFieldType::ftFloat:
    return std::llround(lValue.toDouble());
  case TFieldType::ftString:
  case TFieldType::ftFixedChar:
  case TFieldType::ftMemo:
  {
    bool lOk = false;
    const qint64 lNumber = lValue.toString().trimmed().toLongLong(&lOk);
    if (!lOk)
      throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(lValue.toString()));
    return lNumber;
  }
  default:
    return lValue.toLongLong();
  }
}

int TField::AsInteger() const
{
  return int(AsLargeInt());
}

double TField::AsFloat() const
{
  const QVariant& lValue = FDataSet->CurrentValue(FIndex);
  if (lValue.isNull())
    return 0.0;
  if (Def().Type == TFieldType::ftMoney)
    return TMoney::FromCents(lValue.toLongLong()).ToDouble();
  return lValue.toDouble();
}

TMoney TField::AsMoney() const
{
  const QVariant& lValue = FDataSet->CurrentValue(FIndex);
  if (lValue.isNull())
    return TMoney();
  switch (Def().Type)
  {
  case TFieldType::ftMoney:
    return TMoney::FromCents(lValue.toLongLong());
  case TFieldType::ftFloat:
    return MoneyOf(lValue.toDouble(), Def());
  case TFieldType::ftString:
  case TFieldType::ftFixedChar:
  case TFieldType::ftMemo:
    return TMoney::FromText(lValue.toString());
  default:
    return TMoney::FromCents(lValue.toLongLong() * 100);
  }
}

bool TField::AsBoolean() const
{
  return AsLargeInt() != 0;
}

QDate TField::AsDate() const
{
  const QVariant& lValue = FDataSet->CurrentValue(FIndex);
  return lValue.typeId() == QMetaType::QDateTime ? lValue.toDateTime().date() : lValue.toDate();
}

QTime TField::AsTime() const
{
  const QVariant& lValue = FDataSet->CurrentValue(FIndex);
  return lValue.typeId() == QMetaType::QDateTime ? lValue.toDateTime().time() : lValue.toTime();
}

QDateTime TField::AsDateTime() const
{
  const QVariant& lValue = FDataSet->CurrentValue(FIndex);
  if (lValue.typeId() == QMetaType::QDate)
    return QDateTime(lValue.toDate(), QTime(0, 0));
  if (lValue.typeId() == QMetaType::QTime)
    return QDateTime(QDate(1899, 12, 30), lValue.toTime());
  return lValue.toDateTime();
}

QByteArray TField::AsBytes() const
{
  const QVariant& lValue = FDataSet->CurrentValue(FIndex);
  if (IsText(Def().Type))
    return ToWindows1252(lValue.toString());
  return lValue.toByteArray();
}

void TField::SetAsString(const QString& pValue) const
{
  FDataSet->SetCurrentValue(FIndex, ToStored(QVariant(pValue), Def()));
}

void TField::SetAsLargeInt(qint64 pValue) const
{
  FDataSet->SetCurrentValue(FIndex, ToStored(QVariant(qlonglong(pValue)), Def()));
}

void TField::SetAsFloat(double pValue) const
{
  FDataSet->SetCurrentValue(FIndex, ToStored(QVariant(pValue), Def()));
}

void TField::SetAsMoney(TMoney pValue) const
{
  const TFieldDef& lDef = Def();
  if (lDef.Type == TFieldType::ftMoney)
    FDataSet->SetCurrentValue(FIndex, QVariant(qlonglong(pValue.Cents())));
  else if (IsText(lDef.Type))
    SetAsString(pValue.ToText());
  else
    SetAsFloat(pValue.ToDouble());
}

void TField::SetAsDate(const QDate& pValue) const
{
  FDataSet->SetCurrentValue(FIndex, pValue.isValid() ? ToStored(QVariant(pValue), Def()) : CNull);
}

void TField::SetAsTime(const QTime& pValue) const
{
  FDataSet->SetCurrentValue(FIndex, pValue.isValid() ? ToStored(QVariant(pValue), Def()) : CNull);
}

void TField::SetAsDateTime(const QDateTime& pValue) const
{
  FDataSet->SetCurrentValue(FIndex, pValue.isValid() ? ToStored(QVariant(pValue), Def()) : CNull);
}

void TField::SetAsBytes(const QByteArray& pValue) const
{
  FDataSet->SetCurrentValue(FIndex, pValue.isNull() ? CNull : ToStored(QVariant(pValue), Def()));
}

void TField::SetValue(const QVariant& pValue) const
{
  FDataSet->SetCurrentValue(FIndex, ToStored(pValue, Def()));
}

void TField::Clear() const
{
  FDataSet->SetCurrentValue(FIndex, CNull);
}

// TDataSet

TDataSet::TDataSet(TConnectionAdapter& pConnection, const QString& pName, const TDataSetDesign& pDesign)
    : FConnection(pConnection), FName(pName), FDesign(pDesign), FFields(pDesign.Fields)
{
  FSql = DesignSQL();
}

TDataSet::TDataSet(TConnectionAdapter& pConnection, const QString& pName, const QString& pSql)
    : FConnection(pConnection), FName(pName), FFree(true), FSql(pSql)
{
}

TDataSet::~TDataSet()
{
  if (FMaster)
    FMaster->RemoveListener(FMasterListener);
}

QString TDataSet::SelectList() const
{
  QStringList lItems;
  for (const TFieldDef& lField : FFields)
    if (lField.Type == TFieldType::ftString || lField.Type == TFieldType::ftFixedChar)
      lItems.append(Win1252Cast(lField.Origin, lField.Size) + QStringLiteral(" AS ") + lField.FieldName());
    else if (!lField.Origin.endsWith(lField.FieldName()))
      lItems.append(lField.Origin + QStringLiteral(" AS ") + lField.FieldName());
    else
      lItems.append(lField.Origin);
  return lItems.join(QStringLiteral(", "));
}

QString TDataSet::DesignSQL() const
{
  if (FFree)
    return FSql;
  QString lSql = QStringLiteral("SELECT ") + SelectList() + QStringLiteral(" FROM ") + FDesign.From;
  if (!FDesign.Where.isEmpty())
    lSql += QStringLiteral(" WHERE ") + FDesign.Where;
  return lSql;
}

void TDataSet::SetSQL(const QString& pSql)
{
  Close();
  FSql = pSql;
}

void TDataSet::SetParam(const QString& pName, const QVariant& pValue)
{
  FParams.insert(pName, pValue);
}

QVariant TDataSet::Param(const QString& pName) const
{
  return FParams.value(pName);
}

void TDataSet::ClearParams()
{
  FParams.clear();
}

void TDataSet::Open()
{
  if (Active())
    return;
  ApplyMasterParams();
  const TBoundSql lBound = BindNamed(FSql, FParams);
  // Inside a transaction the statement may be kept; outside, a fresh one is
  // dropped after reading so its read transaction ends with it.
  const bool lKeep = !FFree && FConnection.InTransaction();
  std::shared_ptr<QSqlQuery> lQuery;
  if (lKeep)
    lQuery = FConnection.PreparedQuery(lBound.Sql);
  else
  {
    lQuery = FConnection.NewQuery();
    if (!lQuery->prepare(lBound.Sql))
      RaiseDatabaseError(lQuery->lastError());
  }
  if (FFree)
  {
    const QList<TColumnInfo> lColumns = DescribeColumns(*lQuery);
    QList<TFieldDef> lFields;
    QStringList lItems;
    bool lWrap = false;
    for (qsizetype lIndex = 0; lIndex < lColumns.size(); ++lIndex)
    {
      const TColumnInfo& lColumn = lColumns.at(lIndex);
      TFieldDef lField;
      lField.Name = lColumn.Alias;
      lField.Type = TypeOfColumn(lColumn);
      lField.Size = IsText(lField.Type) && lField.Type != TFieldType::ftMemo ? TextSize(lColumn) : 0;
      lField.Caption = lColumn.Alias;
      lField.Flags = TFieldFlags::None;
      lFields.append(lField);
      const QString lInner = QStringLiteral("VADU_Q.C%1").arg(lIndex + 1);
      if (IsRawText(lColumn))
      {
        lWrap = true;
        lItems.append(Win1252Cast(lInner, lColumn.Length) + QStringLiteral(" AS ") +
                      QuotedName(lColumn.Alias));
      }
      else
        lItems.append(lInner + QStringLiteral(" AS ") + QuotedName(lColumn.Alias));
    }
    if (lWrap)
    {
      // Text of character set NONE would reach the driver as raw bytes it
      // takes for UTF-8; reading the statement through a derived table lets
      // the engine convert those columns from Windows-1252 instead.
      QStringList lNames;
      for (qsizetype lIndex = 1; lIndex <= lColumns.size(); ++lIndex)
        lNames.append(QStringLiteral("C%1").arg(lIndex));
      const QString lWrapped = QStringLiteral("SELECT ") + lItems.join(QStringLiteral(", ")) +
                               QStringLiteral(" FROM (") + lBound.Sql + QStringLiteral(") VADU_Q (") +
                               lNames.join(QStringLiteral(", ")) + QStringLiteral(")");
      lQuery = FConnection.NewQuery();
      if (!lQuery->prepare(lWrapped))
        RaiseDatabaseError(lQuery->lastError());
    }
    FFields = lFields;
    FFieldNames.clear();
  }
  for (qsizetype lIndex = 0; lIndex < lBound.Values.size(); ++lIndex)
    lQuery->bindValue(int(lIndex), lBound.Values.at(lIndex));
  if (!lQuery->exec())
  {
    const QSqlError lError = lQuery->lastError();
    if (lKeep)
      FConnection.DropPreparedQuery(lBound.Sql);
    RaiseDatabaseError(lError);
  }
  FRows.clear();
  const int lCount = int(FFields.size());
  while (lQuery->next())
  {
    TRow lRow;
    lRow.reserve(lCount);
    for (int lIndex = 0; lIndex < lCount; ++lIndex)
      lRow.append(FromDatabase(lQuery->value(lIndex), FFields.at(lIndex)));
    FRows.push_back(std::move(lRow));
  }
  if (lQuery->lastError().isValid())
  {
    const QSqlError lError = lQuery->lastError();
    FRows.clear();
    if (lKeep)
      FConnection.DropPreparedQuery(lBound.Sql);
    RaiseDatabaseError(lError);
  }
  FState = TDataSetState::dsBrowse;
  Sort();
  FCurrent = FRows.empty() ? -1 : 0;
  FBof = true;
  FEof = FRows.empty();
  Notify(TDataSetEvent::deOpened);
}

void TDataSet::Close()
{
  if (!Active())
    return;
  FRows.clear();
  FOldRow.clear();
  FInsertedAt = -1;
  FCurrent = -1;
  FState = TDataSetState::dsInactive;
  FBof = FEof = true;
  Notify(TDataSetEvent::deClosed);
}

bool TDataSet::IsEmpty() const
{
  return FRows.empty();
}

int TDataSet::RecordCount() const
{
  return int(FRows.size());
}

void TDataSet::CheckActive() const
{
  if (!Active())
    throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(FName));
}

void TDataSet::CheckBrowse()
{
  CheckActive();
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
    Post();
}

void TDataSet::CheckEditing() const
{
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
    throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(FName));
}

void TDataSet::First()
{
  CheckBrowse();
  FCurrent = FRows.empty() ? -1 : 0;
  FBof = true;
  FEof = FRows.empty();
  Notify(TDataSetEvent::deScrolled);
}

void TDataSet::Next()
{
  CheckBrowse();
  if (FCurrent + 1 < int(FRows.size()))
  {
    ++FCurrent;
    FBof = FEof = false;
    Notify(TDataSetEvent::deScrolled);
  }
  else
    FEof = true;
}

void TDataSet::Prior()
{
  CheckBrowse();
  if (FCurrent > 0)
  {
    --FCurrent;
    FBof = FEof = false;
    Notify(TDataSetEvent::deScrolled);
  }
  else
    FBof = true;
}

void TDataSet::Last()
{
  CheckBrowse();
  FCurrent = int(FRows.size()) - 1;
  FEof = true;
  FBof = FRows.empty();
  Notify(TDataSetEvent::deScrolled);
}

bool TDataSet::Eof() const
{
  return !Active() || FEof;
}

bool TDataSet::Bof() const
{
  return !Active() || FBof;
}

void TDataSet::Insert()
{
  CheckBrowse();
  StartInsert(FCurrent < 0 ? 0 : FCurrent);
}

void TDataSet::Append()
{
  CheckBrowse();
  StartInsert(int(FRows.size()));
}

void TDataSet::StartInsert(int pPosition)
{
  if (FFree)
    throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(FName));
  TRow lRow;
  lRow.resize(FFields.size());
  FRows.insert(FRows.begin() + pPosition, std::move(lRow));
  FCurrent = pPosition;
  FInsertedAt = pPosition;
  FOldRow.clear();
  FState = TDataSetState::dsInsert;
  FBof = FEof = false;
  try
  {
    if (!FAutoIncField.isEmpty())
    {
      const QString lSql =
          QStringLiteral("SELECT NEXT VALUE FOR %1 FROM RDB$DATABASE").arg(FAutoIncGenerator);
      std::shared_ptr<QSqlQuery> lQuery;
      if (FConnection.InTransaction())
        lQuery = FConnection.PreparedQuery(lSql);
      else
      {
        lQuery = FConnection.NewQuery();
        if (!lQuery->prepare(lSql))
          RaiseDatabaseError(lQuery->lastError());
      }
      if (!lQuery->exec() || !lQuery->next())
        RaiseDatabaseError(lQuery->lastError());
      FRows[FCurrent][FindField(FAutoIncField)] = QVariant(qlonglong(lQuery->value(0).toLongLong()));
    }
    if (FAfterInsert)
      FAfterInsert(*this);
  }
  catch (...)
  {
    Cancel();
    throw;
  }
  Notify(TDataSetEvent::deChanged);
}

void TDataSet::Edit()
{
  CheckActive();
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
    return;
  if (FFree)
    throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(FName));
  if (FRows.empty())
  {
    Append();
    return;
  }
  FOldRow = FRows[FCurrent];
  FState = TDataSetState::dsEdit;
}

void TDataSet::Post()
{
  CheckActive();
  if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
    return;
  for (int lIndex = 0; lIndex < FieldCount(); ++lIndex)
  {
    const TFieldDef& lDef = FFields.at(lIndex);
    if (lDef.Required && lDef.IsWritten() && FRows[FCurrent].at(lIndex).isNull())
      throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(lDef.FieldName()));
  }
  if (FState == TDataSetState::dsInsert)
    PostInsert();
  else
    PostEdit();
  FOldRow.clear();
  FInsertedAt = -1;
  FState = TDataSetState::dsBrowse;
  Notify(TDataSetEvent::deChanged);
}

void TDataSet::PostInsert()
{
  // Every written column goes in, so the statement is the same for each row
  // and stays prepared for the whole transaction.
  if (FInsertSql.isEmpty())
  {
    QStringList lColumns;
    QStringList lMarkers;
    for (const TFieldDef& lDef : std::as_const(FFields))
    {
      if (!lDef.IsWritten())
        continue;
      lColumns.append(lDef.FieldName());
      lMarkers.append(lDef.Type == TFieldType::ftString || lDef.Type == TFieldType::ftFixedChar
                          ? Win1252Cast(QStringLiteral("?"), lDef.Size)
                          : QStringLiteral("?"));
    }
    FInsertSql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(FDesign.Table, lColumns.join(QStringLiteral(", ")), lMarkers.join(QStringLiteral(", ")));
  }
  std::shared_ptr<QSqlQuery> lQuery = FConnection.PreparedQuery(FInsertSql);
  int lMarker = 0;
  for (int lIndex = 0; lIndex < FieldCount(); ++lIndex)
  {
    const TFieldDef& lDef = FFields.at(lIndex);
    if (lDef.IsWritten())
      lQuery->bindValue(lMarker++, ToDatabase(FRows[FCurrent].at(lIndex), lDef));
  }
  if (!lQuery->exec())
  {
    const QSqlError lError = lQuery->lastError();
    FConnection.DropPreparedQuery(FInsertSql);
    RaiseDatabaseError(lError);
  }
}

void TDataSet::PostEdit()
{
  const int lKey = KeyFieldIndex();
  if (lKey < 0)
    throw EDatabaseError(QStringLiteral("%1: no key field to locate the row").arg(FName));
  QStringList lAssignments;
  QVariantList lValues;
  const TRow& lRow = FRows[FCurrent];
  for (int lIndex = 0; lIndex < FieldCount(); ++lIndex)
  {
    const TFieldDef& lDef = FFields.at(lIndex);
    if (!lDef.IsWritten() || CompareValues(lRow.at(lIndex), FOldRow.at(lIndex)) == 0)
      continue;
    lAssignments.append(lDef.FieldName() + QStringLiteral(" = ") +
                        (lDef.Type == TFieldType::ftString || lDef.Type == TFieldType::ftFixedChar
                             ? Win1252Cast(QStringLiteral("?"), lDef.Size)
                             : QStringLiteral("?")));
    lValues.append(ToDatabase(lRow.at(lIndex), lDef));
  }
  // Only the columns this program changed are written, so that values other
  // programs store in the same row meanwhile (check-ins at the gate) survive.
  if (lAssignments.isEmpty())
    return;
  const QString lSql =
      QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
          .arg(FDesign.Table, lAssignments.join(QStringLiteral(", ")), FFields.at(lKey).FieldName());
  lValues.append(ToDatabase(FOldRow.at(lKey), FFields.at(lKey)));
  std::shared_ptr<QSqlQuery> lQuery = FConnection.PreparedQuery(lSql);
  for (qsizetype lIndex = 0; lIndex < lValues.size(); ++lIndex)
    lQuery->bindValue(int(lIndex), lValues.at(lIndex));
  if (!lQuery->exec())
  {
    const QSqlError lError = lQuery->lastError();
    FConnection.DropPreparedQuery(lSql);
    RaiseDatabaseError(lError);
  }
  if (lQuery->numRowsAffected() != 1)
    throw EDatabaseError(QStringLiteral("%1: Update command updated [%2] instead of [1] record")
                             .arg(FName)
                             .arg(lQuery->numRowsAffected()));
}

void TDataSet::Cancel()
{
  if (FState == TDataSetState::dsInsert)
  {
    FRows.erase(FRows.begin() + FInsertedAt);
    FCurrent = qMin(FInsertedAt, int(FRows.size()) - 1);
    FEof = FRows.empty();
  }
  else if (FState == TDataSetState::dsEdit)
    FRows[FCurrent] = FOldRow;
  else
    return;
  FOldRow.clear();
  FInsertedAt = -1;
  FState = TDataSetState::dsBrowse;
  Notify(TDataSetEvent::deChanged);
}

void TDataSet::Delete()
{
  CheckActive();
  if (FState == TDataSetState::dsInsert)
  {
    Cancel();
    return;
  }
  if (FFree)
    throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(FName));
  if (FRows.empty())
    throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(FName));
  if (FState == TDataSetState::dsEdit)
    Cancel();
  const int lKey = KeyFieldIndex();
  if (lKey < 0)
    throw EDatabaseError(QStringLiteral("%1: no key field to locate the row").arg(FName));
  const QString lSql =
      QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(FDesign.Table, FFields.at(lKey).FieldName());
  std::shared_ptr<QSqlQuery> lQuery = FConnection.PreparedQuery(lSql);
  lQuery->bindValue(0, ToDatabase(FRows[FCurrent].at(lKey), FFields.at(lKey)));
  if (!lQuery->exec())
  {
    const QSqlError lError = lQuery->lastError();
    FConnection.DropPreparedQuery(lSql);
    RaiseDatabaseError(lError);
  }
  FRows.erase(FRows.begin() + FCurrent);
  FCurrent = qMin(FCurrent, int(FRows.size()) - 1);
  FEof = FRows.empty();
  Notify(TDataSetEvent::deChanged);
}

bool TDataSet::Locate(const QString& pFieldName, const QVariant& pValue)
{
  CheckBrowse();
  const TField lField = FieldByName(pFieldName);
  const QVariant lValue = ToStored(pValue, lField.Def());
  for (int lRow = 0; lRow < int(FRows.size()); ++lRow)
  {
    const QVariant& lHeld = FRows[lRow].at(lField.Index());
    if (lHeld.isNull() == lValue.isNull() && CompareValues(lHeld, lValue) == 0)
    {
      FCurrent = lRow;
      FBof = FEof = false;
      Notify(TDataSetEvent::deScrolled);
      return true;
    }
  }
  return false;
}

void TDataSet::SetIndexFieldNames(const QString& pFieldNames)
{
  FIndexFieldNames = pFieldNames;
  if (!Active())
    return;
  CheckBrowse();
  Sort();
  FCurrent = FRows.empty() ? -1 : 0;
  FBof = true;
  FEof = FRows.empty();
  Notify(TDataSetEvent::deOpened);
}

void TDataSet::Sort()
{
  if (FIndexFieldNames.isEmpty())
    return;
  QList<int> lColumns;
  for (const QString& lName : FIndexFieldNames.split(u';', Qt::SkipEmptyParts))
    lColumns.append(FieldByName(lName.trimmed()).Index());
  std::stable_sort(FRows.begin(), FRows.end(), [&lColumns](const TRow& pLeft, const TRow& pRight) {
    for (const int lColumn : lColumns)
    {
      const int lOrder = CompareValues(pLeft.at(lColumn), pRight.at(lColumn));
      if (lOrder != 0)
        return lOrder < 0;
    }
    return false;
  });
}

TField TDataSet::Fields(int pIndex)
{
  if (pIndex < 0 || pIndex >= FieldCount())
    throw EDatabaseError(QStringLiteral("%1: Field index out of range").arg(FName));
  return TField(this, pIndex);
}

TField TDataSet::FieldByName(const QString& pFieldName)
{
  const int lIndex = FindField(pFieldName);
  if (lIndex < 0)
    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(FName, pFieldName));
  return TField(this, lIndex);
}

int TDataSet::FindField(const QString& pFieldName) const
{
  if (FFieldNames.size() != FFields.size())
  {
    FFieldNames.clear();
    for (const TFieldDef& lField : FFields)
      FFieldNames.append(lField.FieldName());
  }
  for (int lIndex = 0; lIndex < FFieldNames.size(); ++lIndex)
    if (FFieldNames.at(lIndex) == pFieldName)
      return lIndex;
  for (int lIndex = 0; lIndex < FFieldNames.size(); ++lIndex)
    if (FFieldNames.at(lIndex).compare(pFieldName, Qt::CaseInsensitive) == 0)
      return lIndex;
  return -1;
}

int TDataSet::KeyFieldIndex() const
{
  for (int lIndex = 0; lIndex < FieldCount(); ++lIndex)
    if (FFields.at(lIndex).IsKey())
      return lIndex;
  return -1;
}

const QVariant& TDataSet::CurrentValue(int pIndex) const
{
  if (FCurrent < 0 || FCurrent >= int(FRows.size()))
    return CNull;
  return FRows[FCurrent].at(pIndex);
}

void TDataSet::SetCurrentValue(int pIndex, const QVariant& pValue)
{
  CheckEditing();
  FRows[FCurrent][pIndex] = pValue;
}

void TDataSet::SetAutoInc(const QString& pFieldName, const QString& pGeneratorName)
{
  CheckIdentifier(pGeneratorName);
  FAutoIncField = pFieldName;
  FAutoIncGenerator = pGeneratorName;
}

void TDataSet::SetMaster(TDataSet* pMaster, const QString& pMasterFields)
{
  if (FMaster)
    FMaster->RemoveListener(FMasterListener);
  FMaster = pMaster;
  FMasterFields = pMasterFields.split(u';', Qt::SkipEmptyParts);
  FMasterListener =
      FMaster ? FMaster->AddListener([this](TDataSetEvent pEvent) { MasterChanged(pEvent); }) : -1;
}

void TDataSet::MasterChanged(TDataSetEvent pEvent)
{
  if (!Active())
    return;
  if (pEvent == TDataSetEvent::deClosed)
  {
    Close();
    return;
  }
  if (FMaster->State() != TDataSetState::dsBrowse)
    return;
  Close();
  Open();
}

void TDataSet::ApplyMasterParams()
{
  if (!FMaster)
    return;
  for (const QString& lName : FMasterFields)
  {
    const bool lHasRow = FMaster->Active() && FMaster->RecNo() >= 0;
    FParams.insert(lName, lHasRow ? FMaster->FieldByName(lName).Value() : QVariant());
  }
}

int TDataSet::AddListener(std::function<void(TDataSetEvent)> pListener)
{
  const int lId = FNextListener++;
  FListeners.emplace_back(lId, std::move(pListener));
  return lId;
}

void TDataSet::RemoveListener(int pId)
{
  std::erase_if(FListeners, [pId](const auto& pEntry) { return pEntry.first == pId; });
}

void TDataSet::Notify(TDataSetEvent pEvent)
{
  const auto lListeners = FListeners;
  for (const auto& lListener : lListeners)
    lListener.second(pEvent);
}
