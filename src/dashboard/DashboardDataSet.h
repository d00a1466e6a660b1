#pragma once

#include "dashboard/DashboardField.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

// One read-only query of the dashboard: its statement, its fields and, once
// opened, all its rows held in memory (money as cents, see TFieldKind). Views
// and models read the rows; only Open/Close change them.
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
  const QVariant& Value(int pRow, int pColumn) const { return FCells[Offset(pRow, pColumn)]; }
  // For the calculation handler: sets a calculated field of a row.
  void SetValue(int pRow, int pColumn, const QVariant& pValue) { FCells[Offset(pRow, pColumn)] = pValue; }

  // Runs once for every fetched row, after the fetch.
  void SetOnCalcFields(TCalcFields pHandler) { FOnCalcFields = std::move(pHandler); }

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
  size_t Offset(int pRow, int pColumn) const
  {
    return static_cast<size_t>(pRow) * FFields.size() + static_cast<size_t>(pColumn);
  }
  void Fill(std::vector<QVariant> pCells);

  QString FName;
  QString FSql;
  TDashboardFields FFields;
  TParams FParams;
  std::vector<QVariant> FCells;
  int FRowCount = 0;
  bool FActive = false;
  int FDisableCount = 0;
  TCalcFields FOnCalcFields;
};

// Runs pSql with pParams on the program's database connection and returns the
// rows in the order and kinds of pFields; calculated fields are left null.
std::vector<QVariant> FetchDashboardRows(const QString& pSql, const TDashboardDataSet::TParams& pParams,
                                         const TDashboardFields& pFields);
