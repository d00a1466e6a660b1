/*
 * Keeps a data access object's datasets in creation order and gives each, at first use, one query
 * builder keyed by the dataset's address. Fetching all rows, filtering by key and opening empty
 * each reopen a dataset through that builder. The free functions write id lists, flag as excluded
 * the rows whose keys a list lacks, in IN statements of at most 1,000 values for long lists, and
 * read the set of stored keys.
 */
#include "db/VaduBaseDAO.h"
#include "db/Statement.h"

#include <QSet>
#include <QStringList>

TVaduBaseDAO::TVaduBaseDAO(TConnectionAdapter& pConnection) : FConnection(pConnection) {}

TVaduBaseDAO::~TVaduBaseDAO()
{
  // Each builder is made on a reference to its dataset, so the builders go before the datasets.
  FBuilders.clear();
  // Details name their masters: the later queries go first.
  while (!FDataSets.empty())
    FDataSets.pop_back();
}

TDataSet& TVaduBaseDAO::AddDataSet(const QString& pDomainName, const TDataSetDesign& pDesign)
{
  FDataSets.push_back(std::make_unique<TDataSet>(FConnection, pDomainName, pDesign));
  // The unique_ptr keeps the dataset at one address while the vector grows, so the returned
  // reference stays valid.
  return *FDataSets.back();
}

TDataSet* TVaduBaseDAO::FindDataSet(const QString& pDomainName) const
{
  // A linear search; when two datasets share a name, the one added first is found.
  for (const auto& lDataSet : FDataSets)
    if (lDataSet->Name() == pDomainName)
      return lDataSet.get();
  return nullptr;
}

TDataSet& TVaduBaseDAO::DataSet(const QString& pDomainName) const
{
  TDataSet* lDataSet = FindDataSet(pDomainName);
  if (!lDataSet)
    throw EVaduBaseDAOException(QStringLiteral("Nenhum DataSet foi informado para filtragem!"));
  return *lDataSet;
}

TQueryBuilder& TVaduBaseDAO::QueryBuilder(TDataSet& pDataSet)
{
  // operator[] adds an empty entry on the first look-up, which is then filled; later calls reuse
  // the same builder.
  auto& lBuilder = FBuilders[&pDataSet];
  if (!lBuilder)
    lBuilder = std::make_unique<TQueryBuilder>(pDataSet);
  return *lBuilder;
}

void TVaduBaseDAO::FecthAll(TDataSet* pDomain)
{
  if (!pDomain)
    return;
  QueryBuilder(*pDomain).Restore().Activate();
}

void TVaduBaseDAO::FecthAll(const QString& pDomainName)
{
  FecthAll(FindDataSet(pDomainName));
}

void TVaduBaseDAO::FilterById(TDataSet* pDomain, qint64 pId)
{
  if (!pDomain)
    throw EVaduBaseDAOException(QStringLiteral("Nenhum DataSet foi informado para filtragem!"));
  // A negative index means the design names no key field.
  const int lKey = pDomain->KeyFieldIndex();
  if (lKey < 0)
    throw EVaduBaseDAOException(QStringLiteral("Nenhum campo foi definido como chave em seu DataSet!"));
  // For key field EVE_ID and pId 42 the condition is "EVE_ID = 42".
  const QString lCondition =
      pDomain->FieldDefs().at(lKey).FieldName() + QStringLiteral(" = ") + QString::number(pId);
  QueryBuilder(*pDomain).Build(lCondition).Activate();
}

void TVaduBaseDAO::FilterById(const QString& pDomainName, qint64 pId)
{
  FilterById(FindDataSet(pDomainName), pId);
}

void TVaduBaseDAO::OpenEmpty(TDataSet* pDomain)
{
  // No row is expected to have key 0, so the query opens with no rows.
  FilterById(pDomain, 0);
}

void TVaduBaseDAO::OpenEmpty(const QString& pDomainName)
{
  FilterById(FindDataSet(pDomainName), 0);
}

void TVaduBaseDAO::AppendRow(TDataSet& pDomain)
{
  if (!pDomain.Active())
    OpenEmpty(&pDomain);
  pDomain.Append();
}

QString IdList(const QList<qint64>& pIds)
{
  // "0" keeps "IN ()" out of the SQL; as NOT IN (0) it matches every row.
  if (pIds.isEmpty())
    return QStringLiteral("0");
  QStringList lTexts;
  lTexts.reserve(pIds.size());
  for (const qint64 lId : pIds)
    lTexts.append(QString::number(lId));
  return lTexts.join(u',');
}

namespace
{
// Well below the engine's 1,500 values of one IN list.
constexpr qsizetype CIdsPerStatement = 1000;

QString ScopedCondition(const QString& pScope, const QString& pCondition)
{
  return pScope.isEmpty() ? pCondition : pScope + QStringLiteral(" AND ") + pCondition;
}
} // namespace

void UpdateParaExcluidoNotInIds(TConnectionAdapter& pConnection, const QString& pTable,
                                const QString& pKeyColumn, const QString& pFlagColumn,
                                const QList<qint64>& pIds, const QString& pScope)
{
  const QString lUpdate = QStringLiteral("UPDATE %1 SET %2 = 1 WHERE ").arg(pTable, pFlagColumn);
  // For example, 1,000 ids fit one NOT IN statement, while 1,001 take the longer path below.
  if (pIds.size() <= CIdsPerStatement)
  {
    // Rows already excluded are not written again: no new record version, no
    // lock that a terminal writing the same row would run into.
    const QString lNotIn = QStringLiteral("%1 NOT IN (%2) AND (%3 IS NULL OR %3 <> 1)")
                               .arg(pKeyColumn, IdList(pIds), pFlagColumn);
    TStatement(pConnection).Build(lUpdate + ScopedCondition(pScope, lNotIn)).Execute(false);
    return;
  }
  // The rows are read already scoped and not yet flagged, and the kept ids are removed in memory,
  // so the later updates need neither the scope nor the flag test.
  const QSet<qint64> lKeep(pIds.cbegin(), pIds.cend());
  QList<qint64> lExclude;
  TIteratorDataSetPtr lRows =
      TStatement(pConnection)
          .Build(QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(pKeyColumn, pTable) +
                 ScopedCondition(pScope, QStringLiteral("(%1 IS NULL OR %1 <> 1)").arg(pFlagColumn)))
          .AsIterator();
  while (lRows->HasNext())
  {
    const qint64 lKey = lRows->FieldByName(pKeyColumn).AsLargeInt();
    if (!lKeep.contains(lKey))
      lExclude.append(lKey);
  }
  // For example, 2,500 keys to exclude give three updates of 1,000, 1,000 and 500.
  for (qsizetype lFirst = 0; lFirst < lExclude.size(); lFirst += CIdsPerStatement)
  {
    const QString lIn =
        QStringLiteral("%1 IN (%2)").arg(pKeyColumn, IdList(lExclude.mid(lFirst, CIdsPerStatement)));
    TStatement(pConnection).Build(lUpdate + lIn).Execute(false);
  }
}

QSet<qint64> StoredIds(TConnectionAdapter& pConnection, const QString& pTable, const QString& pKeyColumn)
{
  QSet<qint64> lIds;
  TIteratorDataSetPtr lRows =
      TStatement(pConnection).Build(QStringLiteral("SELECT %1 FROM %2").arg(pKeyColumn, pTable)).AsIterator();
  lIds.reserve(lRows->RecordCount());
  while (lRows->HasNext())
    lIds.insert(lRows->FieldByName(pKeyColumn).AsLargeInt());
  return lIds;
}
