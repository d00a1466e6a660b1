#pragma once

#include "dashboard/DashboardDataSet.h"
#include "dashboard/DashboardListLayout.h"

#include <QAbstractItemModel>

#include <vector>

// The rows of a data set as a list view shows them: filtered by the layout's
// filter (and by a link to a master row, for detail lists), grouped by the
// layout's group columns into a tree of groups whose rows carry the layout's
// summaries, sorted within groups, with the footer summaries over all rows
// that pass the filter. Model columns are the data set's fields; which of
// them show, and in what order, is the view's business (the layout's Columns).
//
// Group rows show "<caption>: <value> (<summaries>)" in every column, so a
// view may span them. With detail rows on, every data row has one child row
// where a view puts the detail list. The model follows its data set: it
// resets when the data set changes. A pivot engine can sit beside it on the
// same data set and filter. GUI thread only.
class TDashboardGroupingModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  enum TRole
  {
    ValueRole = Qt::UserRole + 1, // the cell as held (money in cents)
    RowKindRole,                  // TRowKind as int
    SourceRowRole,                // data set row of a data row, -1 otherwise
    FieldNameRole                 // in headerData: the column's field name
  };
  enum class TRowKind
  {
    rkGroup,
    rkData,
    rkDetail
  };

  struct TGroupNode
  {
    int Level = 0;
    int Parent = -1; // node index, -1 at the top
    int RowInParent = 0;
    int First = 0; // positions in Order(), end exclusive
    int Last = 0;
    int ChildBegin = 0; // child nodes, when not at the deepest level
    int ChildEnd = 0;
    std::vector<qint64> Summaries; // one per layout summary
  };

  explicit TDashboardGroupingModel(TDashboardDataSet* pDataSet, QObject* pParent = nullptr);

  TDashboardDataSet& DataSet() const { return *FDataSet; }
  const TDashboardListLayout& Layout() const { return FLayout; }
  // Replaces the layout and rebuilds the rows.
  void SetLayout(const TDashboardListLayout& pLayout);
  // Takes the visible columns and widths the view shows, without rebuilding
  // the rows (they change neither filter, groups nor order).
  void SetPresentation(const QStringList& pColumns, const QHash<QString, int>& pWidths);
  // Keeps only the rows whose pField equals pValue (a detail list under its master).
  void SetLink(const QString& pField, const QVariant& pValue);
  void SetDetailRows(bool pDetailRows);
  bool DetailRows() const { return FDetailRows; }

  // Rows that pass the filter, in display order (data set row numbers).
  const std::vector<int>& Order() const { return FOrder; }
  const std::vector<TGroupNode>& Nodes() const { return FNodes; }
  int TopNodeCount() const { return FTopCount; }
  int GroupLevels() const { return static_cast<int>(FGroupColumns.size()); }

  QString GroupCaption(int pNode) const;
  // The text of summary pItem (an index into Layout().Summaries) of a node, or of the footer with pNode -1.
  QString SummaryText(int pNode, int pItem) const;
  // The footer text under a column: its summaries, one per line; empty when none.
  QString FooterText(const QString& pColumn) const;
  const std::vector<qint64>& FooterValues() const { return FFooter; }

  // The row of the data row at position pPosition of Order(), and of a group node.
  QModelIndex DataIndex(int pPosition) const;
  QModelIndex NodeIndex(int pNode) const;
  // The position in Order() of a data row; -1 for other rows.
  int PositionOf(const QModelIndex& pIndex) const;

  TRowKind RowKind(const QModelIndex& pIndex) const;
  int SourceRow(const QModelIndex& pIndex) const;
  int NodeOf(const QModelIndex& pIndex) const; // -1 unless a group row

  QModelIndex index(int pRow, int pColumn, const QModelIndex& pParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& pIndex) const override;
  int rowCount(const QModelIndex& pParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& pParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& pIndex, int pRole = Qt::DisplayRole) const override;
  QVariant headerData(int pSection, Qt::Orientation pOrientation, int pRole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& pIndex) const override;

Q_SIGNALS:
  // After every rebuild (new rows, layout, filter).
  void Rebuilt();

private:
  struct TIdentity
  {
    TRowKind Kind;
    int Node;     // group rows
    int Position; // data and detail rows: position in FOrder
  };
  TIdentity Identify(const QModelIndex& pIndex) const;
  void Rebuild();
  // Rebuilds the order and the groups: FilterRows, SortRows, BuildGroups.
  void Build();
  // The rows the filter and the detail link let through, in the query's order.
  void FilterRows();
  // Orders FOrder by the group levels, then the sort column, then the query's
  // order; the rank of each position at each group level, in the new order.
  std::vector<std::vector<int>> SortRows();
  // The group nodes, level by level, so that the children of a node lie side
  // by side.
  void BuildGroups(const std::vector<std::vector<int>>& pGroupKeys);
  // The nodes of level pLevel under pParent: one per run of equal pKey.
  void SplitGroup(const std::vector<int>& pKey, int pParent, int pLevel, int pFirst, int pLast);
  void ComputeSummaries();
  qint64 SummaryOver(int pItem, int pFirst, int pLast) const;
  QString FormatSummary(int pItem, qint64 pValue) const;

  TDashboardDataSet* FDataSet;
  TDashboardListLayout FLayout;
  QString FLinkField;
  QVariant FLinkValue;
  bool FDetailRows = false;

  std::vector<int> FGroupColumns;
  std::vector<int> FSummaryColumns; // field column of each summary
  std::vector<int> FOrder;
  std::vector<TGroupNode> FNodes;
  std::vector<int> FPositionNode; // deepest group node of each position, when grouped
  int FTopCount = 0;
  std::vector<qint64> FFooter;
};
