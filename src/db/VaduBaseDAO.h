#pragma once

#include "common/Exception.h"
#include "db/ConnectionAdapter.h"
#include "db/DataSet.h"
#include "db/QueryBuilder.h"
#include "logging/Interception.h"

#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <vector>

VADU_DECLARE_EXCEPTION(EVaduBaseDAOException, Exception)

// A data access object: owns the named queries (datasets) of one area of the
// schema, all bound to its connection, and one query builder per query. A
// query is addressed by its domain name ("Evento"); a name no query bears
// gives no query (nullptr). FecthAll, FilterById and OpenEmpty leave the query
// open on its first row, if any. Woven into the logging aspect while it lives.
// One instance per business component, used on the thread of its connection.
class TVaduBaseDAO : public TWovenObject
{
public:
  ~TVaduBaseDAO() override;

  QString ClassName() const override { return QStringLiteral("TVaduBaseDAO"); }
  TConnectionAdapter& Connection() const { return FConnection; }

  TDataSet* FindDataSet(const QString& pDomainName) const;
  // Raises EVaduBaseDAOException "Nenhum DataSet foi informado para filtragem!"
  // for a name no query bears.
  TDataSet& DataSet(const QString& pDomainName) const;
  const std::vector<std::unique_ptr<TDataSet>>& DataSets() const { return FDataSets; }

  // Reopens the query with its design SQL text, all rows. A missing query
  // (nullptr, unknown name) is ignored.
  void FecthAll(TDataSet* pDomain);
  void FecthAll(const QString& pDomainName);
  // Reopens the query with its design text restricted to key column = pId.
  // Raises EVaduBaseDAOException "Nenhum DataSet foi informado para filtragem!"
  // for a missing query and "Nenhum campo foi definido como chave em seu
  // DataSet!" when it has no key field.
  void FilterById(TDataSet* pDomain, qint64 pId);
  void FilterById(const QString& pDomainName, qint64 pId);
  // FilterById with 0: opens with no rows, ready for Insert.
  void OpenEmpty(TDataSet* pDomain);
  void OpenEmpty(const QString& pDomainName);
  // A new row at the end of pDomain, which is opened empty first when closed
  // (rows appended before stay).
  void AppendRow(TDataSet& pDomain);

  // The builder of a query, made at its first use (remembering the query's
  // SQL text of that moment).
  TQueryBuilder& QueryBuilder(TDataSet& pDataSet);

protected:
  explicit TVaduBaseDAO(TConnectionAdapter& pConnection);

  TDataSet& AddDataSet(const QString& pDomainName, const TDataSetDesign& pDesign);

private:
  TConnectionAdapter& FConnection;
  std::vector<std::unique_ptr<TDataSet>> FDataSets;
  std::map<const TDataSet*, std::unique_ptr<TQueryBuilder>> FBuilders;
};

// Writes the ids as decimal literals separated by commas; an empty list is "0".
QString IdList(const QList<qint64>& pIds);

// The keys stored in pKeyColumn of pTable, read in the caller's transaction: a
// download of thousands of rows appends the new ones without a look-up each.
QSet<qint64> StoredIds(TConnectionAdapter& pConnection, const QString& pTable, const QString& pKeyColumn);

// Sets pFlagColumn to 1 in every row of pTable (restricted by pScope, a
// condition of whole numbers only, when not empty) whose pKeyColumn is not among
// pIds; an empty pIds excludes every row. Lists of any length: the engine takes
// at most 1,500 values in one IN list, so a long list is turned around (the
// rows to exclude are read and updated in parts) within the caller's
// transaction, with the same outcome as one NOT IN statement.
void UpdateParaExcluidoNotInIds(TConnectionAdapter& pConnection, const QString& pTable,
                                const QString& pKeyColumn, const QString& pFlagColumn,
                                const QList<qint64>& pIds, const QString& pScope = QString());
