#pragma once

#include "common/Money.h"
#include "db/FieldDef.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class TConnectionAdapter;
class TDataSet;

// A typed handle on one column of the current row of a dataset. Reading a null
// column gives the type's empty value (0, "", an invalid date). Assigning needs
// the dataset in edit or insert state; texts longer than the column's size are
// cut to it, as the column would hold them. Cheap to copy; valid while its
// dataset lives.
class TField
{
public:
  TField(TDataSet* pDataSet, int pIndex) : FDataSet(pDataSet), FIndex(pIndex) {}

  const TFieldDef& Def() const;
  QString FieldName() const { return Def().FieldName(); }
  int Index() const { return FIndex; }

  bool IsNull() const;
  QVariant Value() const; // null as an invalid QVariant; money as its double
  QString AsString() const;
  qint64 AsLargeInt() const;
  int AsInteger() const;
  double AsFloat() const;
  TMoney AsMoney() const;
  bool AsBoolean() const;
  QDate AsDate() const;
  QTime AsTime() const;
  QDateTime AsDateTime() const;
  QByteArray AsBytes() const;

  void SetAsString(const QString& pValue) const;
  void SetAsLargeInt(qint64 pValue) const;
  void SetAsInteger(int pValue) const { SetAsLargeInt(pValue); }
  void SetAsFloat(double pValue) const;
  void SetAsMoney(TMoney pValue) const;
  void SetAsBoolean(bool pValue) const { SetAsLargeInt(pValue ? 1 : 0); }
  void SetAsDate(const QDate& pValue) const;
  void SetAsTime(const QTime& pValue) const;
  void SetAsDateTime(const QDateTime& pValue) const;
  void SetAsBytes(const QByteArray& pValue) const;
  // Any value that converts to the column's type; an invalid QVariant clears.
  void SetValue(const QVariant& pValue) const;
  void Clear() const;

private:
  TDataSet* FDataSet;
  int FIndex;
};

enum class TDataSetState
{
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert
};

// What a dataset tells its listeners.
enum class TDataSetEvent
{
  deOpened, // rows (re)loaded or sorted
  deClosed,
  deScrolled, // the current row moved
  deChanged   // a row was inserted, posted, cancelled or deleted
};

// The design of a named query: its own table (the one Post writes), the FROM
// clause (own table first, then joins), an optional design condition that may
// name parameters (":EVE_ID"), and the fields in column order.
struct TDataSetDesign
{
  QString Table;
  QString From;
  QString Where;
  QList<TFieldDef> Fields;
};

// A query whose rows are held in memory: how the DAOs, the windows and the
// reports reach the database (the synchronisation's batched writes and its
// lock go through Firebird's own interface, db/firebird). Open runs the SQL text and reads every row,
// so no cursor or read transaction stays open afterwards; the rows then stay as they were read until the
// dataset is opened again. Insert, Edit, Post and Delete write one row of the design's own table, located by
// its key column, through bound parameters: outside an explicit transaction each Post is committed at once.
// Texts are converted to and from the database's single-byte form here.
//
// Database failures raise EDatabaseError with the engine's message; misuse
// (editing a closed dataset, an unknown field) raises EDatabaseError too.
// Used on the thread of its connection adapter (every thread that works with
// the database has an adapter of its own); the adapter must outlive the dataset.
class TDataSet
{
public:
  // A named query built from its design: its SQL text is generated from the
  // fields (see DesignSQL).
  TDataSet(TConnectionAdapter& pConnection, const QString& pName, const TDataSetDesign& pDesign);
  // A read-only query over a free SELECT statement: its fields are taken from
  // the statement's result when it opens (text columns as ftString, and so on).
  TDataSet(TConnectionAdapter& pConnection, const QString& pName, const QString& pSql);
  ~TDataSet();

  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  const QString& Name() const { return FName; }
  TConnectionAdapter& Connection() const { return FConnection; }
  const QString& TableName() const { return FDesign.Table; }

  // The generated SELECT of a named query, or the free statement.
  QString DesignSQL() const;
  // The SQL text the next Open runs; ":NAME" marks a parameter.
  const QString& SQL() const { return FSql; }
  void SetSQL(const QString& pSql);

  // Parameters by name; a QString value is sent as single-byte text.
  void SetParam(const QString& pName, const QVariant& pValue);
  QVariant Param(const QString& pName) const;
  void ClearParams();

  void Open();
  void Close();
  bool Active() const { return FState != TDataSetState::dsInactive; }
  TDataSetState State() const { return FState; }

  bool IsEmpty() const;
  int RecordCount() const;
  // Zero-based position of the current row; -1 when there is none.
  int RecNo() const { return FCurrent; }
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const;
  bool Bof() const;

  // Insert adds a row before the current one, Append after the last. Both fill
  // the sequence-fed key (SetAutoInc) and then run the after-insert handler.
  void Insert();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();

  // Moves to the first row whose column equals pValue; false (not moved) when none.
  bool Locate(const QString& pFieldName, const QVariant& pValue);
  // Sorts the held rows by one or more columns ("EQC_ID" or "A;B"), ascending,
  // nulls first; the rows read by later opens are sorted the same way. An
  // empty text keeps the order of the database.
  void SetIndexFieldNames(const QString& pFieldNames);
  const QString& IndexFieldNames() const { return FIndexFieldNames; }

  int FieldCount() const { return int(FFields.size()); }
  const QList<TFieldDef>& FieldDefs() const { return FFields; }
  TField Fields(int pIndex);
  // Raises EDatabaseError "Field '<name>' not found" for an unknown column.
  TField FieldByName(const QString& pFieldName);
  int FindField(const QString& pFieldName) const; // index or -1
  // The first key-flagged field, or -1.
  int KeyFieldIndex() const;

  // Runs right after Insert/Append, before the caller assigns values.
  void SetAfterInsert(std::function<void(TDataSet&)> pHandler) { FAfterInsert = std::move(pHandler); }
  // The column receives the sequence's next value at Insert, readable before Post.
  void SetAutoInc(const QString& pFieldName, const QString& pGeneratorName);
  // Makes this a detail of pMaster: its parameter named like each master
  // column takes that column's value on the master's current row, and it is
  // re-run whenever the master moves or reopens while this one is open.
  void SetMaster(TDataSet* pMaster, const QString& pMasterFields);

  // Listeners are told about opens, scrolls and row changes (grids, details).
  int AddListener(std::function<void(TDataSetEvent)> pListener);
  void RemoveListener(int pId);

private:
  friend class TField;
  using TRow = QList<QVariant>;

  const QVariant& CurrentValue(int pIndex) const;
  void SetCurrentValue(int pIndex, const QVariant& pValue);
  void CheckActive() const;
  void CheckBrowse();
  void CheckEditing() const;
  void CheckWritable() const;
  void StartInsert(int pPosition);
  void PostInsert();
  void PostEdit();
  void Sort();
  void Notify(TDataSetEvent pEvent);
  void MasterChanged(TDataSetEvent pEvent);
  void ApplyMasterParams();
  QString SelectList() const;

  TConnectionAdapter& FConnection;
  QString FName;
  TDataSetDesign FDesign;
  bool FFree = false; // a free statement: fields come from the result
  QString FSql;
  QVariantMap FParams;
  QList<TFieldDef> FFields;
  mutable QStringList FFieldNames; // FieldName() of each field, for look-ups
  QString FInsertSql;
  std::vector<TRow> FRows;
  int FCurrent = -1;
  TDataSetState FState = TDataSetState::dsInactive;
  bool FEof = true;
  bool FBof = true;
  TRow FOldRow; // the row as it was before Edit, or empty on insert
  int FInsertedAt = -1;
  QString FIndexFieldNames;
  QString FAutoIncField;
  QString FAutoIncGenerator;
  std::function<void(TDataSet&)> FAfterInsert;
  TDataSet* FMaster = nullptr;
  QStringList FMasterFields;
  int FMasterListener = -1;
  std::vector<std::pair<int, std::function<void(TDataSetEvent)>>> FListeners;
  int FNextListener = 1;
};
