#pragma once

#include "dashboard/DashboardColumn.h"
#include "dashboard/DashboardField.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

// One read-only query of the dashboard: its statement, its fields and, once
// opened, all its rows held in memory column by column (money as cents, see
// TFieldKind and TDashboardColumn). Views and models read the rows; only
// Open/Close change them. A query may bring its own fetch (the sales, which
// read the sale table alone and resolve the catalogue in memory).
//
// Display updates: AboutToChange is emitted before the rows change and Changed
// after; between DisableControls and the matching EnableControls both are sent
// only once, around the whole batch, so attached models reset once.
//
// Open raises what the database raises; the data set is then closed (empty).
// GUI thread only.
class TDashboardDataSet : public QObject
{
  Q_OBJECT

public:
  using TCalcFields = std::function<void(TDashboardDataSet& pDataSet, int pRow)>;
  using TParams = std::vector<std::pair<QString, QVariant>>;
  using TColumns = std::vector<TDashboardColumn>;
  // Fills one column per field, in the order of the fields; calculated
  // fields are left null.
  using TFetch = std::function<TColumns(const TParams& pParams, const TDashboardFields& pFields)>;

  TDashboardDataSet(const QString& pName, const QString& pSql, TDashboardFields pFields,
                    QObject* pParent = nullptr);

  const QString& Name() const { return FName; }
  const QString& Sql() const { return FSql; }
  const TDashboardFields& Fields() const { return FFields; }
  int FieldCount() const { return static_cast<int>(FFields.size()); }
  const TDashboardField& Field(int pColumn) const { return FFields.at(pColumn); }
  // -1 when there is no such field.
  int FieldIndex(const QString& pName) const;

  // Sets a named parameter of the statement (":INICIAL" is set as "INICIAL").
  void SetParam(const QString& pName, const QVariant& pValue);
  QVariant Param(const QString& pName) const;

  void Open();
  void Close();
  bool Active() const { return FActive; }

  int RowCount() const { return FRowCount; }
  bool IsEmpty() const { return FRowCount == 0; }
  QVariant Value(int pRow, int pColumn) const { return FColumns[pColumn].Value(static_cast<size_t>(pRow)); }
  // Equal for equal values of a column, null included (see TDashboardColumn::Key).
  qint64 Key(int pRow, int pColumn) const { return FColumns[pColumn].Key(static_cast<size_t>(pRow)); }
  const TDashboardColumn& Column(int pColumn) const { return FColumns[pColumn]; }
  TDashboardColumn& Column(int pColumn) { return FColumns[pColumn]; }
  // For the calculation handler: sets a calculated field of a row.
  void SetValue(int pRow, int pColumn, const QVariant& pValue)
  {
    FColumns[pColumn].Set(static_cast<size_t>(pRow), pValue);
  }
  // Bytes the rows take in memory.
  size_t Bytes() const;

  // Runs once for every fetched row, after the fetch.
  void SetOnCalcFields(TCalcFields pHandler) { FOnCalcFields = std::move(pHandler); }
  // Replaces the fetch through the statement.
  void SetFetch(TFetch pFetch) { FFetch = std::move(pFetch); }

  // Opens the data set on rows given here instead of the database (stand-ins,
  // benchmarks): pCells holds the rows one after the other, FieldCount() each.
  void OpenWith(std::vector<QVariant> pCells);

  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

Q_SIGNALS:
  void AboutToChange();
  void Changed();

private:
  void Fill(TColumns pColumns);
  TColumns EmptyColumns() const;

  QString FName;
  QString FSql;
  TDashboardFields FFields;
  TParams FParams;
  TColumns FColumns;
  int FRowCount = 0;
  bool FActive = false;
  int FDisableCount = 0;
  TCalcFields FOnCalcFields;
  TFetch FFetch;
};
