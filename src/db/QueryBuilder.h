#pragma once

#include <QString>
#include <QVariantMap>

class TDataSet;

// Reopens one dataset with a condition added to the SQL text it had when the
// builder was made; filters never pile up, each Build starts again from that
// text. The condition is ANDed to an existing WHERE, or becomes the WHERE.
class TQueryBuilder
{
public:
  explicit TQueryBuilder(TDataSet& pDataSet);

  // Closes the dataset and puts the remembered text back.
  TQueryBuilder& Restore();
  // Closes the dataset and sets the remembered text with pWhere added. Texts
  // from outside go in pParams and are named in pWhere as ":NAME".
  TQueryBuilder& Build(const QString& pWhere, const QVariantMap& pParams = {});
  void Activate();

  const QString& OriginalSQL() const { return FOriginalSql; }

private:
  TDataSet& FDataSet;
  QString FOriginalSql;
};

// The text of pSql with pCondition ANDed to its WHERE (or added as the WHERE),
// placed before a closing GROUP BY or ORDER BY.
QString AddCondition(const QString& pSql, const QString& pCondition);
