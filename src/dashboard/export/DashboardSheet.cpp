/*
 * Turns a grouping model's layout, order and groups into a TDashboardSheet for the exporters.
 * ListSheet and MasterDetailSheet store a walker that runs WalkList each time the sheet is walked,
 * so lines are produced on demand and not kept. WalkList sends a caption line, group and data
 * lines in the model's order and an optional footer to the visitor. The master-detail walker runs
 * a nested WalkList of the detail after every master row.
 */
#include "dashboard/export/DashboardSheet.h"

#include "common/Conversions.h"
#include "dashboard/DashboardGroupingModel.h"
#include "dashboard/DisplayMask.h"

#include <algorithm>

// Data lines format the raw value by the column's kind, and an index outside Values gives an empty
// text. Group lines put their caption in the first column only. Caption and footer lines read
// Texts, where QStringList::value gives an empty string past the end.
QString TSheetLine::CellText(int pColumn) const
{
  if (Kind == TSheetLineKind::lkData)
  {
    if (pColumn < 0 || pColumn >= static_cast<int>(Values.size()))
      return QString();
    return DisplayText(Columns->at(pColumn).Kind, Values[pColumn]);
  }
  if (Kind == TSheetLineKind::lkGroup)
    return pColumn == 0 ? Text : QString();
  return Texts.value(pColumn);
}

TSheetColumns VisibleColumns(const TDashboardGroupingModel& pModel)
{
  TSheetColumns lColumns;
  const TDashboardDataSet& lDataSet = pModel.DataSet();
  // Layout names with no field in the data set are skipped, so the result can be shorter than the
  // layout. A column with no stored width takes DefaultColumnWidth of its field.
  for (const QString& lName : pModel.Layout().Columns)
  {
    const int lIndex = lDataSet.FieldIndex(lName);
    if (lIndex < 0)
      continue;
    const TDashboardField& lField = lDataSet.Field(lIndex);
    lColumns.push_back({lField.Name, lField.Label, lField.Kind,
                        pModel.Layout().Widths.value(lField.Name, DefaultColumnWidth(lField))});
  }
  return lColumns;
}

namespace
{
// Emits the lines of one list (captions, groups, rows, footer) at an indent.
void WalkList(const TDashboardGroupingModel& pModel, const TSheetColumns& pColumns, int pIndent,
              const TDashboardSheet::TVisitor& pVisitor,
              const std::function<void(int pSourceRow)>& pAfterRow = {})
{
  const TDashboardDataSet& lDataSet = pModel.DataSet();
  std::vector<int> lFieldIndex;
  TSheetLine lLine;
  lLine.Indent = pIndent;
  lLine.Columns = &pColumns;
  lLine.Kind = TSheetLineKind::lkCaption;
  for (const auto& lColumn : pColumns)
  {
    lFieldIndex.push_back(lDataSet.FieldIndex(lColumn.Name));
    lLine.Texts.append(lColumn.Label);
  }
  pVisitor(lLine);

  // One line object is reused for every data row and its Values are overwritten, so a visitor that
  // keeps a row must copy it.
  TSheetLine lRow;
  lRow.Indent = pIndent;
  lRow.Columns = &pColumns;
  lRow.Kind = TSheetLineKind::lkData;
  lRow.Values.resize(pColumns.size());
  const auto& lOrder = pModel.Order();
  auto lRows = [&](int pFirst, int pLast, int pLevel) {
    // Data rows carry Level equal to the number of group levels, one below the deepest group line,
    // or 0 when nothing is grouped.
    lRow.Level = pLevel;
    for (int lPosition = pFirst; lPosition < pLast; ++lPosition)
    {
      const int lSourceRow = lOrder[lPosition];
      for (size_t i = 0; i < lFieldIndex.size(); ++i)
        lRow.Values[i] = lDataSet.Value(lSourceRow, lFieldIndex[i]);
      pVisitor(lRow);
      if (pAfterRow)
        pAfterRow(lSourceRow);
    }
  };

  const auto& lNodes = pModel.Nodes();
  const int lLevels = pModel.GroupLevels();
  std::function<void(int)> lVisitNode = [&](int pNode) {
    const auto& lNode = lNodes[pNode];
    TSheetLine lGroup;
    lGroup.Kind = TSheetLineKind::lkGroup;
    lGroup.Level = lNode.Level;
    lGroup.Indent = pIndent;
    lGroup.Columns = &pColumns;
    lGroup.Text = pModel.GroupCaption(pNode);
    pVisitor(lGroup);
    // Only nodes on the last group level own rows, the range First..Last of the order. Higher
    // nodes recurse into their children, so group lines come out depth first, each before its
    // contents.
    if (lNode.Level + 1 >= lLevels)
      lRows(lNode.First, lNode.Last, lLevels);
    else
      for (int lChild = lNode.ChildBegin; lChild < lNode.ChildEnd; ++lChild)
        lVisitNode(lChild);
  };
  if (lLevels == 0)
    lRows(0, static_cast<int>(lOrder.size()), 0);
  else
    for (int lNode = 0; lNode < pModel.TopNodeCount(); ++lNode)
      lVisitNode(lNode);

  if (!pModel.Layout().Summaries.empty())
  {
    TSheetLine lFooter;
    lFooter.Kind = TSheetLineKind::lkFooter;
    lFooter.Indent = pIndent;
    lFooter.Columns = &pColumns;
    for (const auto& lColumn : pColumns)
      lFooter.Texts.append(pModel.FooterText(lColumn.Name));
    pVisitor(lFooter);
  }
}
} // namespace

TDashboardSheet ListSheet(const TDashboardGroupingModel& pModel, const QString& pTitle)
{
  TSheetColumns lColumns = VisibleColumns(pModel);
  // The walker holds its own copy of the columns through a shared pointer, so every copy of the
  // std::function walks one vector and the lines' Columns pointers stay valid while it runs. The
  // model is captured by reference and must outlive the sheet.
  auto lShared = std::make_shared<TSheetColumns>(lColumns);
  TDashboardSheet lSheet(pTitle, std::move(lColumns),
                         [&pModel, lShared](const TDashboardSheet::TVisitor& pVisitor) {
                           WalkList(pModel, *lShared, 0, pVisitor);
                         });
  // The estimate counts rows, group nodes, the caption and the footer: 10 rows in 3 groups give
  // 15.
  lSheet.SetLineCount(static_cast<qint64>(pModel.Order().size() + pModel.Nodes().size()) + 2);
  return lSheet;
}

TDashboardSheet MasterDetailSheet(const TDashboardGroupingModel& pMaster, TDashboardDataSet& pDetail,
                                  const TDashboardListLayout& pDetailLayout, const QString& pMasterKey,
                                  const QString& pLinkField, const QString& pTitle)
{
  TSheetColumns lColumns = VisibleColumns(pMaster);
  auto lShared = std::make_shared<TSheetColumns>(lColumns);
  TDashboardSheet lSheet(pTitle, std::move(lColumns),
                         [&pMaster, &pDetail, pDetailLayout, pMasterKey, pLinkField,
                          lShared](const TDashboardSheet::TVisitor& pVisitor) {
                           // Each walk builds its own detail model from the layout, relinks it for
                           // every master row and looks up the master key field once.
                           TDashboardGroupingModel lDetail(&pDetail);
                           lDetail.SetLayout(pDetailLayout);
                           const TSheetColumns lDetailColumns = VisibleColumns(lDetail);
                           const int lKey = pMaster.DataSet().FieldIndex(pMasterKey);
                           WalkList(pMaster, *lShared, 0, pVisitor, [&](int pSourceRow) {
                             lDetail.SetLink(pLinkField, pMaster.DataSet().Value(pSourceRow, lKey));
                             WalkList(lDetail, lDetailColumns, 1, pVisitor);
                           });
                         });
  // This detail model is built only to count its visible columns for the span: 4 master columns
  // and 6 detail columns shifted one to the right give 7.
  TDashboardGroupingModel lDetail(&pDetail);
  lDetail.SetLayout(pDetailLayout);
  lSheet.SetSpan(std::max(static_cast<int>(lSheet.Columns().size()),
                          1 + static_cast<int>(VisibleColumns(lDetail).size())));
  // Each master row brings its detail's captions, rows and footer.
  lSheet.SetLineCount(static_cast<qint64>(pMaster.Order().size()) * 3 + pDetail.RowCount() + 2);
  return lSheet;
}

QString ListHeading(const QString& pTitle, const TDashboardGroupingModel& pModel, const QDateTime& pInicial,
                    const QDateTime& pFinal)
{
  constexpr int CShownEvents = 3;
  QStringList lParts{pTitle};
  const TDashboardDataSet& lDataSet = pModel.DataSet();
  const int lEvento = lDataSet.FieldIndex(QStringLiteral("EVE_NOME"));
  if (lEvento >= 0)
  {
    // Names are gathered in the model's order, which holds only the rows that pass the filter.
    // Empty and repeated names are skipped, then the rest are sorted ignoring case.
    QStringList lEventos;
    for (const int lRow : pModel.Order())
    {
      const QString lNome = lDataSet.Value(lRow, lEvento).toString();
      if (!lNome.isEmpty() && !lEventos.contains(lNome))
        lEventos.append(lNome);
    }
    lEventos.sort(Qt::CaseInsensitive);
    // With 5 distinct events the first 3 by name stay and "e mais 2" follows; with 3 or fewer all
    // are shown.
    const qsizetype lMore = lEventos.size() - CShownEvents;
    if (lMore > 0)
    {
      lEventos = lEventos.mid(0, CShownEvents);
      lEventos.append(QStringLiteral("e mais %1").arg(lMore));
    }
    if (!lEventos.isEmpty())
      lParts.append(lEventos.join(QStringLiteral(", ")));
  }
  if (pInicial.isValid() && pFinal.isValid())
    lParts.append(DateTimeToText(pInicial) + QStringLiteral(" até ") + DateTimeToText(pFinal));
  return lParts.join(QStringLiteral(" • "));
}
