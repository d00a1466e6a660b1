/*
 * Keeps every row of one SELECT in memory. The statement is built from a design's field list, FROM
 * and WHERE, or given as free SQL. Open runs it, converts each value through the field definitions
 * and sorts the rows by the index fields. A cursor (FCurrent, FBof, FEof) moves over the kept
 * rows, and TField reads or writes the current row's column through conversion helpers. Edit,
 * Insert and Append open a row for change. Post writes it back: an INSERT of every written column,
 * or an UPDATE of the changed columns located by the key field. Delete removes the row by key.
 * Free-SQL sets raise on any write. Listeners receive opened, closed, scrolled and changed events.
 * A detail set listens to its master and reopens with the master's current values as parameters.
 */
#include "db/DataSet.h"

#include "db/ConnectionAdapter.h"
#include "db/DatabaseException.h"
#include "db/FieldValue.h"
#include "db/FreeStatement.h"
#include "db/SqlText.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace
{
// Null value returned by reference from CurrentValue when there is no current row, and written to
// clear a column.
const QVariant CNull;

bool IsSingleByteText(const TFieldDef& pDef)
{
  return pDef.Type == TFieldType::ftString || pDef.Type == TFieldType::ftFixedChar;
}

// The parameter marker of a written column; single-byte text goes through the
// engine's conversion.
QString Marker(const TFieldDef& pDef)
{
  return IsSingleByteText(pDef) ? Win1252Cast(QStringLiteral("?"), pDef.Size) : QStringLiteral("?");
}

void CheckIdentifier(const QString& pName)
{
  // The generator name is pasted into SQL text, so it must be a letter followed by letters,
  // digits, _ or $; "GEN_X" passes, "GEN-X" raises.
  static const QRegularExpression lPattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  if (!lPattern.match(pName).hasMatch())
    throw EDatabaseError(QStringLiteral("'%1' is not a valid name").arg(pName));
}
} // namespace

// TField

const TFieldDef& TField::Def() const
{
  // A TField holds only its dataset and index; the definition is read from the dataset on each
  // call.
  return FDataSet->FFields.at(FIndex);
}

bool TField::IsNull() const
{
  return FDataSet->CurrentValue(FIndex).isNull();
}

QVariant TField::Value() const
{
  return PublicValue(FDataSet->CurrentValue(FIndex), Def());
}

QString TField::AsString() const
{
  return ValueAsString(FDataSet->CurrentValue(FIndex), Def());
}

qint64 TField::AsLargeInt() const
{
  return ValueAsLargeInt(FDataSet->CurrentValue(FIndex), Def());
}

int TField::AsInteger() const
{
  return int(AsLargeInt());
}

double TField::AsFloat() const
{
  return ValueAsFloat(FDataSet->CurrentValue(FIndex), Def());
}

TMoney TField::AsMoney() const
{
  return ValueAsMoney(FDataSet->CurrentValue(FIndex), Def());
}

bool TField::AsBoolean() const
{
  return AsLargeInt() != 0;
}

QDate TField::AsDate() const
{
  return ValueAsDate(FDataSet->CurrentValue(FIndex));
}

QTime TField::AsTime() const
{
  return ValueAsTime(FDataSet->CurrentValue(FIndex));
}

QDateTime TField::AsDateTime() const
{
  return ValueAsDateTime(FDataSet->CurrentValue(FIndex));
}

QByteArray TField::AsBytes() const
{
  return ValueAsBytes(FDataSet->CurrentValue(FIndex), Def());
}

void TField::SetAsString(const QString& pValue) const
{
  // Each setter converts through StoredValue with the column definition. SetCurrentValue raises
  // unless the set is in edit or insert state.
  FDataSet->SetCurrentValue(FIndex, StoredValue(QVariant(pValue), Def()));
}

void TField::SetAsLargeInt(qint64 pValue) const
{
  FDataSet->SetCurrentValue(FIndex, StoredValue(QVariant(qlonglong(pValue)), Def()));
}

void TField::SetAsFloat(double pValue) const
{
  FDataSet->SetCurrentValue(FIndex, StoredValue(QVariant(pValue), Def()));
}

void TField::SetAsMoney(TMoney pValue) const
{
  FDataSet->SetCurrentValue(FIndex, StoredMoney(pValue, Def()));
}

void TField::SetAsDate(const QDate& pValue) const
{
  // An invalid date or time, such as a default-built QDate, stores null instead of being
  // converted. SetAsBytes does the same for a null byte array, while an empty non-null one is
  // converted.
  FDataSet->SetCurrentValue(FIndex, pValue.isValid() ? StoredValue(QVariant(pValue), Def()) : CNull);
}

void TField::SetAsTime(const QTime& pValue) const
{
  FDataSet->SetCurrentValue(FIndex, pValue.isValid() ? StoredValue(QVariant(pValue), Def()) : CNull);
}

void TField::SetAsDateTime(const QDateTime& pValue) const
{
  FDataSet->SetCurrentValue(FIndex, pValue.isValid() ? StoredValue(QVariant(pValue), Def()) : CNull);
}

void TField::SetAsBytes(const QByteArray& pValue) const
{
  FDataSet->SetCurrentValue(FIndex, pValue.isNull() ? CNull : StoredValue(QVariant(pValue), Def()));
}

void TField::SetValue(const QVariant& pValue) const
{
  FDataSet->SetCurrentValue(FIndex, StoredValue(pValue, Def()));
}

void TField::Clear() const
{
  FDataSet->SetCurrentValue(FIndex, CNull);
}

// TDataSet

TDataSet::TDataSet(TConnectionAdapter& pConnection, const QString& pName, const TDataSetDesign& pDesign)
    : FConnection(pConnection), FName(pName), FDesign(pDesign), FFields(pDesign.Fields)
{
  // A design set builds its statement at once. A free set has no field definitions here: FFields
  // is handed to PrepareFreeStatement at Open.
  FSql = DesignSQL();
}

TDataSet::TDataSet(TConnectionAdapter& pConnection, const QString& pName, const QString& pSql)
    : FConnection(pConnection), FName(pName), FFree(true), FSql(pSql)
{
}

TDataSet::~TDataSet()
{
  // Detaches from the master so it never calls into a destroyed detail.
  if (FMaster)
    FMaster->RemoveListener(FMasterListener);
}

QString TDataSet::SelectList() const
{
  QStringList lItems;
  // Single-byte text is selected through BytesCast and aliased to the field name. Other columns
  // get an alias only when the origin does not already end with that name. For example, "E.NOME"
  // for NOME is listed as is, while "E.ID_EVENTO" for ID becomes "E.ID_EVENTO AS ID".
  for (const TFieldDef& lField : FFields)
    if (IsSingleByteText(lField))
      lItems.append(BytesCast(lField.Origin, lField.Size) + QStringLiteral(" AS ") + lField.FieldName());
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
  // Closing first means the kept rows never come from a statement other than FSql.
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
  // Open on an active set does nothing; re-running needs Close then Open, as MasterChanged does.
  if (Active())
    return;
  ApplyMasterParams();
  // Named parameters become positional values, bound by index below.
  const TBoundSql lBound = BindNamed(FSql, FParams);
  // Inside a transaction a design's statement may be kept; outside, and for a
  // free statement, a fresh one is dropped after reading so its read
  // transaction ends with it.
  const bool lKeep = !FFree && FConnection.InTransaction();
  std::shared_ptr<QSqlQuery> lQuery;
  if (FFree)
  {
    lQuery = PrepareFreeStatement(FConnection, lBound.Sql, FFields);
    // Emptying the name cache makes FindField rebuild it from this statement's fields.
    FFieldNames.clear();
  }
  else if (lKeep)
    lQuery = FConnection.PreparedQuery(lBound.Sql);
  else
    lQuery = FConnection.NewPreparedQuery(lBound.Sql);
  for (qsizetype lIndex = 0; lIndex < lBound.Values.size(); ++lIndex)
    lQuery->bindValue(int(lIndex), lBound.Values.at(lIndex));
  if (!lQuery->exec())
  {
    const QSqlError lError = lQuery->lastError();
    // A failed cached statement is dropped, so the next Open prepares it anew.
    if (lKeep)
      FConnection.DropPreparedQuery(lBound.Sql);
    RaiseDatabaseError(lError);
  }
  FRows.clear();
  const int lCount = int(FFields.size());
  // A design's texts come as the bytes the columns hold (SelectList).
  std::vector<bool> lBytes(std::size_t(lCount), false);
  for (int lIndex = 0; lIndex < lCount; ++lIndex)
    lBytes[std::size_t(lIndex)] = !FFree && IsSingleByteText(FFields.at(lIndex));
  while (lQuery->next())
  {
    TRow lRow;
    lRow.reserve(lCount);
    for (int lIndex = 0; lIndex < lCount; ++lIndex)
    {
      // Values are taken by position, so column i of the result must match FFields[i]. Nulls
      // bypass BytesCastText.
      const QVariant lValue = lQuery->value(lIndex);
      lRow.append(ValueFromDatabase(
          lBytes[std::size_t(lIndex)] && !lValue.isNull() ? QVariant(BytesCastText(lValue)) : lValue,
          FFields.at(lIndex)));
    }
    FRows.push_back(std::move(lRow));
  }
  // An error met while reading discards the rows already read. The state is not yet dsBrowse, so
  // the set stays closed.
  if (lQuery->lastError().isValid())
  {
    const QSqlError lError = lQuery->lastError();
    FRows.clear();
    if (lKeep)
      FConnection.DropPreparedQuery(lBound.Sql);
    RaiseDatabaseError(lError);
  }
  FState = TDataSetState::dsBrowse;
  // Sorting happens before the cursor is placed, so the first row is the first in index order.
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
  // Any cursor movement first posts a pending edit or insert. If that Post raises, the cursor does
  // not move.
  CheckActive();
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
    Post();
}

void TDataSet::CheckWritable() const
{
  if (FFree)
    RaiseReadOnlyDataSet(FName);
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
  // At the last row Next only sets FEof, with no event. With 3 rows and FCurrent 2, a loop on Eof
  // ends after this call.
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
  // On an empty set this leaves FCurrent at -1 with both Bof and Eof true.
  FCurrent = int(FRows.size()) - 1;
  FEof = true;
  FBof = FRows.empty();
  Notify(TDataSetEvent::deScrolled);
}

bool TDataSet::Eof() const
{
  // A closed set reports both Eof and Bof, so a read loop over it runs zero times.
  return !Active() || FEof;
}

bool TDataSet::Bof() const
{
  return !Active() || FBof;
}

void TDataSet::Insert()
{
  CheckBrowse();
  // The new row takes the current position and pushes the current row down; with no current row it
  // goes first.
  StartInsert(FCurrent < 0 ? 0 : FCurrent);
}

void TDataSet::Append()
{
  CheckBrowse();
  StartInsert(int(FRows.size()));
}

void TDataSet::StartInsert(int pPosition)
{
  // Checked before anything changes, so a free set raises with its rows untouched.
  CheckWritable();
  TRow lRow;
  lRow.resize(FFields.size());
  // The row and state are set before the generator and FAfterInsert run, so the callback sees the
  // new row as current and may set its fields.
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
      std::shared_ptr<QSqlQuery> lQuery =
          FConnection.InTransaction() ? FConnection.PreparedQuery(lSql) : FConnection.NewPreparedQuery(lSql);
      if (!lQuery->exec() || !lQuery->next())
        RaiseDatabaseError(lQuery->lastError());
      FRows[FCurrent][FindField(FAutoIncField)] = QVariant(qlonglong(lQuery->value(0).toLongLong()));
    }
    if (FAfterInsert)
      FAfterInsert(*this);
  }
  catch (...)
  {
    // Any failure removes the half-made row and returns the set to browse before rethrowing.
    Cancel();
    throw;
  }
  Notify(TDataSetEvent::deChanged);
}

void TDataSet::Edit()
{
  CheckActive();
  // A repeated Edit keeps the snapshot taken by the first one.
  if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
    return;
  CheckWritable();
  // Edit on an empty set starts an Append instead.
  if (FRows.empty())
  {
    Append();
    return;
  }
  // The snapshot lets PostEdit find changed columns and the old key, and lets Cancel restore the
  // row.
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
    // Only written columns are checked. The raise comes before any SQL and leaves the state as it
    // was, so the row can be completed and posted again.
    if (lDef.Required && lDef.IsWritten() && FRows[FCurrent].at(lIndex).isNull())
      throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(lDef.FieldName()));
  }
  if (FState == TDataSetState::dsInsert)
    PostInsert();
  else
    PostEdit();
  // Back to browse only after the write succeeded; on a raise the row stays open for change.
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
      lMarkers.append(Marker(lDef));
    }
    // Built once per dataset. Markers follow the written fields in the same order as the column
    // list, so the binding loop below matches them one by one.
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
      lQuery->bindValue(lMarker++, ValueToDatabase(FRows[FCurrent].at(lIndex), lDef));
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
  // The key is the first field flagged IsKey; without one no UPDATE or DELETE can be built.
  const int lKey = KeyFieldIndex();
  if (lKey < 0)
    throw EDatabaseError(QStringLiteral("%1: no key field to locate the row").arg(FName));
  QStringList lAssignments;
  QVariantList lValues;
  const TRow& lRow = FRows[FCurrent];
  for (int lIndex = 0; lIndex < FieldCount(); ++lIndex)
  {
    const TFieldDef& lDef = FFields.at(lIndex);
    // Columns equal to the snapshot are left out. If none differ, no statement runs, and Post
    // still returns to browse.
    if (!lDef.IsWritten() || CompareValues(lRow.at(lIndex), FOldRow.at(lIndex)) == 0)
      continue;
    lAssignments.append(lDef.FieldName() + QStringLiteral(" = ") + Marker(lDef));
    lValues.append(ValueToDatabase(lRow.at(lIndex), lDef));
  }
  // Only the columns this program changed are written, so that values other
  // programs store in the same row meanwhile (check-ins at the gate) survive.
  if (lAssignments.isEmpty())
    return;
  const QString lSql =
      QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
          .arg(FDesign.Table, lAssignments.join(QStringLiteral(", ")), FFields.at(lKey).FieldName());
  // The WHERE takes the key from the snapshot, so a written key that was changed (10 to 12) still
  // locates the stored row: SET ID = ? (12) WHERE ID = ? (10).
  lValues.append(ValueToDatabase(FOldRow.at(lKey), FFields.at(lKey)));
  std::shared_ptr<QSqlQuery> lQuery = FConnection.PreparedQuery(lSql);
  for (qsizetype lIndex = 0; lIndex < lValues.size(); ++lIndex)
    lQuery->bindValue(int(lIndex), lValues.at(lIndex));
  if (!lQuery->exec())
  {
    const QSqlError lError = lQuery->lastError();
    FConnection.DropPreparedQuery(lSql);
    RaiseDatabaseError(lError);
  }
  // Zero rows means the row is no longer found by its key. This raises even though the statement
  // ran, leaving the set in edit.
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
    // The cursor moves to the row that took the removed one's place, or to the last row. With 5
    // rows and an append at index 5, the erase leaves 5 rows and FCurrent = min(5, 4) = 4; on an
    // empty set it is -1.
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
  // An unposted insert is just cancelled; no SQL runs.
  if (FState == TDataSetState::dsInsert)
  {
    Cancel();
    return;
  }
  CheckWritable();
  if (FRows.empty())
    throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(FName));
  // A pending edit is discarded, not posted, so the key used below is the stored one.
  if (FState == TDataSetState::dsEdit)
    Cancel();
  const int lKey = KeyFieldIndex();
  if (lKey < 0)
    throw EDatabaseError(QStringLiteral("%1: no key field to locate the row").arg(FName));
  const QString lSql =
      QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(FDesign.Table, FFields.at(lKey).FieldName());
  std::shared_ptr<QSqlQuery> lQuery = FConnection.PreparedQuery(lSql);
  lQuery->bindValue(0, ValueToDatabase(FRows[FCurrent].at(lKey), FFields.at(lKey)));
  if (!lQuery->exec())
  {
    const QSqlError lError = lQuery->lastError();
    FConnection.DropPreparedQuery(lSql);
    RaiseDatabaseError(lError);
  }
  // The row is removed only after the DELETE succeeded. The cursor keeps its index, which now
  // holds the next row, or moves to the new last row.
  FRows.erase(FRows.begin() + FCurrent);
  FCurrent = qMin(FCurrent, int(FRows.size()) - 1);
  FEof = FRows.empty();
  Notify(TDataSetEvent::deChanged);
}

bool TDataSet::Locate(const QString& pFieldName, const QVariant& pValue)
{
  CheckBrowse();
  const TField lField = FieldByName(pFieldName);
  // The search value is converted to stored form first. Null matches only null, and the first
  // match wins. Without a match the cursor stays and no event is sent.
  const QVariant lValue = StoredValue(pValue, lField.Def());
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
  // On a closed set the names are only stored and take effect at Open. On an open one the rows are
  // re-sorted, the cursor goes to the first row, and deOpened lets views reload.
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
  // Names are separated by ';' and trimmed, and an unknown name raises. "DATA; NOME" sorts by
  // DATA, then NOME; stable_sort keeps the read order for ties.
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
  // The name cache is rebuilt whenever its size differs from the field list. An exact match wins
  // over a case-insensitive one, so "nome" finds "NOME" only when no field is named exactly
  // "nome".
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
  // With no current row (closed, empty or off the end) reads give null instead of raising.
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
  // Listener id -1 stands for no master.
  FMasterListener =
      FMaster ? FMaster->AddListener([this](TDataSetEvent pEvent) { MasterChanged(pEvent); }) : -1;
}

void TDataSet::MasterChanged(TDataSetEvent pEvent)
{
  // A closed detail ignores its master; it opens only when its owner opens it.
  if (!Active())
    return;
  if (pEvent == TDataSetEvent::deClosed)
  {
    Close();
    return;
  }
  // While the master is being edited the detail keeps its rows. Post and Cancel notify only after
  // returning the master to browse, so the detail reopens then.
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
    // Without a master row each linked parameter is set to null.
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
  // The copy lets a listener add or remove listeners, such as a detail being destroyed, during the
  // loop. Listeners removed that way still receive this event.
  const auto lListeners = FListeners;
  for (const auto& lListener : lListeners)
    lListener.second(pEvent);
}
