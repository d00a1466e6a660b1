/*
 * Shows a pivot table of one dashboard data set. Labelled strips for the filter, column, row and
 * data areas sit above a read-only table view, and a tool dialog holds the strip of hidden fields.
 * Every user action edits FLayout or FRowFilter and then calls Rebuild. These actions are a drop
 * on a strip, a header menu choice, the value-filter dialog, or a click on an expandable grid
 * header. Rebuild recomputes TPivotTable and TPivotGrid from the data set, gives the grid to the
 * model, and refreshes spans, column widths and strip captions. The data set's Changed signal also
 * triggers Rebuild, and export and preview read the last table it built.
 */
#include "dashboard/pivotviews/ServerPivotView.h"

#include "dashboard/pivot/PivotSheet.h"
#include "dashboard/pivotviews/CustomizationForm.h"
#include "dashboard/pivotviews/PagedPreview.h"
#include "dashboard/pivotviews/PivotFieldArea.h"
#include "dashboard/pivotviews/PivotFilterDialog.h"
#include "dashboard/pivotviews/PivotGridModel.h"

#include <QActionGroup>
#include <QDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
// Order of the strips from top to bottom. paHidden is not among them because its strip lives in
// the field-list dialog.
constexpr std::array<TPivotArea, 4> CShownAreas{TPivotArea::paFilter, TPivotArea::paColumn, TPivotArea::paRow,
                                                TPivotArea::paData};

// The FAreas index is the area's underlying value. FAreas has five slots, so every area used here
// must convert to a value below five.
size_t AreaSlot(TPivotArea pArea)
{
  return static_cast<size_t>(pArea);
}

// paHidden, and any value the switch does not list, falls through to the caption of the hidden
// fields.
QString AreaCaption(TPivotArea pArea)
{
  switch (pArea)
  {
  case TPivotArea::paFilter:
    return QStringLiteral("Filtro");
  case TPivotArea::paRow:
    return QStringLiteral("Linhas");
  case TPivotArea::paColumn:
    return QStringLiteral("Colunas");
  case TPivotArea::paData:
    return QStringLiteral("Dados");
  case TPivotArea::paHidden:
    break;
  }
  return QStringLiteral("Ocultos");
}
} // namespace

// Filters the offered fields, builds the strips, the grid and the field-list dialog, connects
// them, and ends with a first Rebuild so that FTable and FGrid exist before any accessor is
// called.
TServerPivotView::TServerPivotView(TDashboardDataSet* pDataSet, TOptions pOptions, QWidget* pParent)
    : QWidget(pParent), FDataSet(pDataSet), FOptions(std::move(pOptions))
{
  setObjectName(QStringLiteral("TServerPivotView"));
  // Offered names the data set lacks are dropped, so every name left in FOptions.Fields resolves
  // through Field(). LoadLayout dereferences Field() on that basis.
  QStringList lOffered;
  for (const QString& lName : FOptions.Fields)
    if (FDataSet->FieldIndex(lName) >= 0)
      lOffered.append(lName);
  FOptions.Fields = lOffered;
  FLayout = InitialPivotLayout(FOptions.Fields);

  auto* lAreas = new QGridLayout;
  lAreas->setSpacing(2);
  int lLine = 0;
  for (const TPivotArea lArea : CShownAreas)
  {
    auto* lList = new TPivotFieldArea(lArea, this, this);
    // The filter strip is 54 pixels high and the others 28, about twice the room.
    lList->setFixedHeight(lArea == TPivotArea::paFilter ? 54 : 28);
    FAreas[AreaSlot(lArea)] = lList;
    auto* lLabel = new QLabel(AreaCaption(lArea), this);
    lAreas->addWidget(lLabel, lLine, 0, Qt::AlignTop);
    lAreas->addWidget(lList, lLine, 1);
    ++lLine;
  }
  // Only the strip column stretches, so the captions keep their natural width.
  lAreas->setColumnStretch(1, 1);

  FModel = new TPivotGridModel(this);
  FGridView = new QTableView(this);
  FGridView->setObjectName(QStringLiteral("PivotGrid"));
  FGridView->setModel(FModel);
  FGridView->horizontalHeader()->hide();
  FGridView->verticalHeader()->hide();
  FGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGridView->setSelectionMode(QAbstractItemView::ContiguousSelection);
  FGridView->setWordWrap(false);
  // Limits header size-to-contents measuring to 200 rows. FitColumns sets the widths itself after
  // each rebuild.
  FGridView->horizontalHeader()->setResizeContentsPrecision(200);
  // Row height is the font height plus 6 pixels of padding.
  FGridView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  // A single click on any cell goes to ToggleGroupAt, which ignores cells that are not expandable
  // headers.
  connect(FGridView, &QTableView::clicked, this,
          [this](const QModelIndex& pIndex) { ToggleGroupAt(pIndex.row(), pIndex.column()); });

  // A floating tool window owned by the view; ToggleCustomization shows and hides it.
  FFieldList = new QDialog(this, Qt::Tool);
  FFieldList->setObjectName(QStringLiteral("PivotFieldList"));
  FFieldList->setWindowTitle(QStringLiteral("Lista de Campos"));
  auto* lHidden = new TPivotFieldArea(TPivotArea::paHidden, this, FFieldList);
  // This fills the fifth slot, so after this line all five FAreas entries are set. The connect
  // loop below, AreaList and SyncAreas rely on that.
  FAreas[AreaSlot(TPivotArea::paHidden)] = lHidden;
  auto* lFieldListLayout = new QVBoxLayout(FFieldList);
  auto* lHint =
      new QLabel(QStringLiteral("Arraste os campos entre esta lista e as áreas da tabela."), FFieldList);
  lHint->setWordWrap(true);
  lFieldListLayout->addWidget(lHint);
  lFieldListLayout->addWidget(lHidden, 1);
  FFieldList->resize(240, 360);

  // A drop on any strip, including the hidden one, goes through MoveField, which refuses names
  // that are not offered.
  for (TPivotFieldArea* lList : FAreas)
  {
    connect(
        lList, &TPivotFieldArea::FieldDropped, this,
        [this](const QString& pField, TPivotArea pArea, int pIndex) { MoveField(pField, pArea, pIndex); });
    connect(lList, &TPivotFieldArea::FieldMenuRequested, this, &TServerPivotView::ShowFieldMenu);
  }

  auto* lLayout = new QVBoxLayout(this);
  lLayout->setContentsMargins(2, 2, 2, 2);
  lLayout->addLayout(lAreas);
  lLayout->addWidget(FGridView, 1);

  // Any change of the data set's rows recomputes the whole table.
  connect(FDataSet, &TDashboardDataSet::Changed, this, &TServerPivotView::Rebuild);
  Rebuild();
}

TServerPivotView::~TServerPivotView() = default;

// Returns a pointer into the data set's fields, or null when the name is unknown.
const TDashboardField* TServerPivotView::Field(const QString& pName) const
{
  const int lIndex = FDataSet->FieldIndex(pName);
  return lIndex < 0 ? nullptr : &FDataSet->Field(lIndex);
}

TPivotFieldArea& TServerPivotView::AreaList(TPivotArea pArea)
{
  return *FAreas[AreaSlot(pArea)];
}

// Replaces the whole layout, including collapsed groups, exclusions and per-field options.
void TServerPivotView::ApplyLayout(const TPivotLayout& pLayout)
{
  FLayout = pLayout;
  // Fields the layout leaves out of every area wait in the field list.
  Rebuild();
}

void TServerPivotView::SetRowFilter(const TDashboardFilter& pFilter)
{
  // An equal filter returns early and skips a full recomputation.
  if (pFilter == FRowFilter)
    return;
  FRowFilter = pFilter;
  Rebuild();
}

// pIndex is the insert position inside the target area and defaults to -1. The position itself is
// handled by TPivotLayout::MoveField.
void TServerPivotView::MoveField(const QString& pField, TPivotArea pArea, int pIndex)
{
  if (!FOptions.Fields.contains(pField))
    return;
  FLayout.MoveField(pField, pArea, pIndex);
  Rebuild();
}

void TServerPivotView::SetSummary(const QString& pField, TPivotSummary pSummary)
{
  // operator[] creates default options for a field that has none yet, so setting works for any
  // name.
  FLayout.Options[pField].Summary = pSummary;
  Rebuild();
}

void TServerPivotView::SetDateGroup(const QString& pField, TPivotDateGroup pGroup)
{
  TPivotFieldOptions& lOptions = FLayout.Options[pField];
  if (lOptions.DateGroup != pGroup)
    lOptions.Excluded.clear(); // the keys of the old groups mean nothing now
  lOptions.DateGroup = pGroup;
  Rebuild();
}

void TServerPivotView::SetSortOrder(const QString& pField, Qt::SortOrder pOrder)
{
  FLayout.Options[pField].SortOrder = pOrder;
  Rebuild();
}

void TServerPivotView::SetSortByData(const QString& pField, const QString& pDataField)
{
  FLayout.Options[pField].SortByData = pDataField;
  Rebuild();
}

void TServerPivotView::SetExcluded(const QString& pField, const QSet<QString>& pKeys)
{
  FLayout.Options[pField].Excluded = pKeys;
  Rebuild();
}

// The dialog lists the values as keyed under the field's current date grouping, so its keys match
// those kept in Excluded. A cancelled dialog leaves the layout untouched.
void TServerPivotView::ShowFilter(const QString& pField)
{
  const TPivotFieldOptions lOptions = FLayout.FieldOptions(pField);
  TPivotFilterDialog lDialog(Caption(pField), TPivotTable::FieldValues(*FDataSet, pField, lOptions.DateGroup),
                             lOptions.Excluded, this);
  if (lDialog.exec() == QDialog::Accepted)
    SetExcluded(pField, lDialog.Excluded());
}

void TServerPivotView::ToggleGroupAt(int pRow, int pColumn)
{
  // Clicks can arrive with indexes outside the current grid; those are ignored.
  if (!FGrid || pRow < 0 || pColumn < 0 || pRow >= FGrid->RowCount() || pColumn >= FGrid->ColumnCount())
    return;
  const TPivotGridCell& lCell = FGrid->Cell(pRow, pColumn);
  if (!lCell.Expandable)
    return;
  // Any expandable cell that is not a row header is treated as a column header.
  const bool lRows = lCell.Role == TPivotCellRole::crRowHeader;
  const QString lPath = FTable->NodePath(lRows ? FTable->Rows() : FTable->Columns(), lCell.Node);
  QSet<QString>& lCollapsed = lRows ? FLayout.CollapsedRows : FLayout.CollapsedColumns;
  // remove returns false when the path was not collapsed, and then it is inserted. For example,
  // the first click on an open group with path P collapses it, and the second click removes P and
  // opens it again.
  if (!lCollapsed.remove(lPath))
    lCollapsed.insert(lPath);
  Rebuild();
}

QString TServerPivotView::Caption(const QString& pField) const
{
  const TDashboardField* lField = Field(pField);
  return lField ? lField->Label : pField;
}

// The order matters: the grid is built from the new FTable, and the model must hold that grid
// before FitColumns reads its display text. SyncAreas runs last so the strip captions match the
// options just applied.
void TServerPivotView::Rebuild()
{
  FTable = std::make_unique<TPivotTable>(*FDataSet, FLayout, FRowFilter);
  FGrid = std::make_shared<const TPivotGrid>(*FTable);
  FModel->SetGrid(FGrid);
  // Spans from the previous grid would otherwise stay on cells that now hold something else.
  FGridView->clearSpans();
  for (int r = 0; r < FGrid->RowCount(); ++r)
    for (int c = 0; c < FGrid->ColumnCount(); ++c)
    {
      const TPivotGridCell& lCell = FGrid->Cell(r, c);
      // Only cells covering more than one row or column get a span; 1x1 cells are left alone.
      if (lCell.RowSpan > 1 || lCell.ColumnSpan > 1)
        FGridView->setSpan(r, c, lCell.RowSpan, lCell.ColumnSpan);
    }
  FitColumns();
  SyncAreas();
}

void TServerPivotView::FitColumns()
{
  // The table's own fitting leaves out cells that span rows, which are the
  // group headers; measure every cell that keeps to one column instead. Long
  // grids are measured on their headers and first rows.
  constexpr int CMeasuredRows = 400;
  // Totals and field captions are measured in bold and other cells in the grid font.
  QFont lBold = FGridView->font();
  lBold.setBold(true);
  const QFontMetrics lPlain(FGridView->font());
  const QFontMetrics lStrong(lBold);
  // With 3 header rows and 10,000 grid rows, lRows is min(10000, 403) = 403.
  const int lRows = std::min(FGrid->RowCount(), FGrid->HeaderRows() + CMeasuredRows);
  for (int c = 0; c < FGrid->ColumnCount(); ++c)
  {
    int lWidth = 40;
    for (int r = 0; r < lRows; ++r)
    {
      const TPivotGridCell& lCell = FGrid->Cell(r, c);
      // Cells spanning columns cannot set one column's width, and empty cells add nothing to it.
      if (lCell.ColumnSpan > 1 || lCell.Text.isEmpty())
        continue;
      // Measures the model's display text, which is what the view paints.
      const QString lText = FModel->index(r, c).data().toString();
      const bool lBoldCell = lCell.Total || lCell.Role == TPivotCellRole::crFieldCaption;
      // Each width starts at 40 pixels and takes the widest text plus 12 pixels of padding.
      lWidth = std::max(lWidth, (lBoldCell ? lStrong : lPlain).horizontalAdvance(lText) + 12);
    }
    // Widths are capped at 320 pixels.
    FGridView->setColumnWidth(c, std::min(lWidth, 320));
  }
}

// For each of the five areas, builds three parallel lists: field names, decorated captions and
// tooltips. SetFields then receives them.
void TServerPivotView::SyncAreas()
{
  for (const TPivotArea lArea : {TPivotArea::paFilter, TPivotArea::paRow, TPivotArea::paColumn,
                                 TPivotArea::paData, TPivotArea::paHidden})
  {
    QStringList lFields;
    if (lArea == TPivotArea::paHidden)
    {
      // Hidden fields keep the order of the offered list. The other areas use the order stored in
      // the layout.
      for (const QString& lName : FOptions.Fields)
        if (FLayout.AreaOf(lName) == TPivotArea::paHidden)
          lFields.append(lName);
    }
    else
      lFields = FLayout.Area(lArea);
    QStringList lCaptions;
    QStringList lTips;
    for (const QString& lName : lFields)
    {
      const TDashboardField* lField = Field(lName);
      const TPivotFieldOptions lOptions = FLayout.FieldOptions(lName);
      // Data fields get their summary's caption when the field is known, and other fields get the
      // plain label. A caption then grows suffixes, so a grouped date row field sorted descending
      // with exclusions reads "label (group) ▼ *".
      QString lCaption = lArea == TPivotArea::paData && lField ? PivotDataCaption(*lField, lOptions.Summary)
                                                               : Caption(lName);
      QStringList lTip{Caption(lName)};
      // The grouping suffix appears only on date-time fields grouped by something other than
      // dgNone.
      if (lField && lField->Kind == TFieldKind::fkDateTime && lOptions.DateGroup != TPivotDateGroup::dgNone)
      {
        lCaption += QStringLiteral(" (") + PivotDateGroupCaption(lOptions.DateGroup) + u')';
        lTip.append(QStringLiteral("Agrupado por ") + PivotDateGroupCaption(lOptions.DateGroup).toLower());
      }
      if ((lArea == TPivotArea::paRow || lArea == TPivotArea::paColumn))
      {
        // Row and column fields always show an arrow: ▲ for ascending, ▼ for any other order.
        lCaption += lOptions.SortOrder == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
        if (!lOptions.SortByData.isEmpty())
          lTip.append(QStringLiteral("Ordenado pelo total de ") + Caption(lOptions.SortByData));
      }
      if (!lOptions.Excluded.isEmpty())
      {
        lCaption += QStringLiteral(" *");
        lTip.append(QStringLiteral("Filtrado"));
      }
      lCaptions.append(lCaption);
      // A tooltip's lines start with the field's label and are joined by line breaks.
      lTips.append(lTip.join(u'\n'));
    }
    FAreas[AreaSlot(lArea)]->SetFields(lFields, lCaptions, lTips);
  }
}

// Unknown fields get no menu. The items offered depend on the field's area and kind, and each item
// calls a setter that rebuilds the table. exec blocks until the menu closes.
void TServerPivotView::ShowFieldMenu(const QString& pField, const QPoint& pGlobalPos)
{
  const TDashboardField* lField = Field(pField);
  if (!lField)
    return;
  const TPivotArea lArea = FLayout.AreaOf(pField);
  QMenu lMenu(this);
  AddMoveMenu(lMenu, pField, lArea);
  if (lArea == TPivotArea::paData)
    AddSummaryItems(lMenu, *lField);
  if (lField->Kind == TFieldKind::fkDateTime && lArea != TPivotArea::paData)
    AddDateGroupMenu(lMenu, pField);
  if (lArea == TPivotArea::paRow || lArea == TPivotArea::paColumn)
    AddSortItems(lMenu, pField);
  // A filter holds in every area, so it can be changed from every area.
  AddFilterItems(lMenu, pField);
  lMenu.exec(pGlobalPos);
}

// Adds a checkable action to the menu and ties its trigger to pHandler, with the view as the
// connection context.
QAction* TServerPivotView::AddCheckItem(QMenu& pMenu, const QString& pText, bool pChecked,
                                        const std::function<void()>& pHandler)
{
  QAction* lAction = pMenu.addAction(pText);
  lAction->setCheckable(true);
  lAction->setChecked(pChecked);
  connect(lAction, &QAction::triggered, this, pHandler);
  return lAction;
}

void TServerPivotView::AddMoveMenu(QMenu& pMenu, const QString& pField, TPivotArea pArea)
{
  QMenu* lMove = pMenu.addMenu(QStringLiteral("Mover para"));
  for (const TPivotArea lTarget : {TPivotArea::paFilter, TPivotArea::paColumn, TPivotArea::paRow,
                                   TPivotArea::paData, TPivotArea::paHidden})
  {
    QAction* lAction = lMove->addAction(lTarget == TPivotArea::paHidden ? QStringLiteral("Lista de Campos")
                                                                        : AreaCaption(lTarget));
    // The field's current area is listed but disabled.
    lAction->setEnabled(lTarget != pArea);
    // The move uses the default index -1.
    connect(lAction, &QAction::triggered, this, [this, pField, lTarget] { MoveField(pField, lTarget); });
  }
}

void TServerPivotView::AddSummaryItems(QMenu& pMenu, const TDashboardField& pField)
{
  const TPivotFieldOptions lOptions = FLayout.FieldOptions(pField.Name);
  pMenu.addSeparator();
  // The action group, parented to the menu, makes the five summaries exclusive and is destroyed
  // with the menu.
  auto* lGroup = new QActionGroup(&pMenu);
  for (const TPivotSummary lSummary : {TPivotSummary::psSum, TPivotSummary::psCount, TPivotSummary::psAverage,
                                       TPivotSummary::psMin, TPivotSummary::psMax})
  {
    QAction* lAction = AddCheckItem(pMenu, PivotSummaryCaption(lSummary),
                                    EffectiveSummary(pField.Kind, lOptions.Summary) == lSummary,
                                    [this, lName = pField.Name, lSummary] { SetSummary(lName, lSummary); });
    // A summary is disabled when EffectiveSummary would replace it with another for this field's
    // kind.
    lAction->setEnabled(EffectiveSummary(pField.Kind, lSummary) == lSummary);
    lGroup->addAction(lAction);
  }
}

void TServerPivotView::AddDateGroupMenu(QMenu& pMenu, const QString& pField)
{
  const TPivotFieldOptions lOptions = FLayout.FieldOptions(pField);
  QMenu* lGrouping = pMenu.addMenu(QStringLiteral("Agrupar por"));
  // Exclusive choice among the date groups. Picking a different group goes through SetDateGroup,
  // which clears the field's exclusions.
  auto* lGroup = new QActionGroup(lGrouping);
  for (const TPivotDateGroup lDateGroup :
       {TPivotDateGroup::dgNone, TPivotDateGroup::dgYear, TPivotDateGroup::dgMonth, TPivotDateGroup::dgDay,
        TPivotDateGroup::dgHour})
    lGroup->addAction(AddCheckItem(*lGrouping, PivotDateGroupCaption(lDateGroup),
                                   lOptions.DateGroup == lDateGroup,
                                   [this, pField, lDateGroup] { SetDateGroup(pField, lDateGroup); }));
}

void TServerPivotView::AddSortItems(QMenu& pMenu, const QString& pField)
{
  const TPivotFieldOptions lOptions = FLayout.FieldOptions(pField);
  pMenu.addSeparator();
  // The two order items are not in an action group. Only the one matching the stored SortOrder
  // shows checked.
  AddCheckItem(pMenu, QStringLiteral("Ordem crescente"), lOptions.SortOrder == Qt::AscendingOrder,
               [this, pField] { SetSortOrder(pField, Qt::AscendingOrder); });
  AddCheckItem(pMenu, QStringLiteral("Ordem decrescente"), lOptions.SortOrder == Qt::DescendingOrder,
               [this, pField] { SetSortOrder(pField, Qt::DescendingOrder); });
  QMenu* lSortBy = pMenu.addMenu(QStringLiteral("Ordenar por"));
  // An empty SortByData means the field sorts by its own values. Each field of the data area adds
  // a "sort by its total" choice.
  AddCheckItem(*lSortBy, QStringLiteral("Valores do campo"), lOptions.SortByData.isEmpty(),
               [this, pField] { SetSortByData(pField, QString()); });
  for (const QString& lData : FLayout.DataArea)
    AddCheckItem(*lSortBy, QStringLiteral("Total de ") + Caption(lData), lOptions.SortByData == lData,
                 [this, pField, lData] { SetSortByData(pField, lData); });
}

void TServerPivotView::AddFilterItems(QMenu& pMenu, const QString& pField)
{
  pMenu.addSeparator();
  connect(pMenu.addAction(QStringLiteral("Filtrar valores...")), &QAction::triggered, this,
          [this, pField] { ShowFilter(pField); });
  QAction* lClear = pMenu.addAction(QStringLiteral("Limpar filtro"));
  // Clearing is offered only when some value is excluded, and it sets an empty set.
  lClear->setEnabled(!FLayout.FieldOptions(pField).Excluded.isEmpty());
  connect(lClear, &QAction::triggered, this, [this, pField] { SetExcluded(pField, {}); });
}

// Built from the table of the last Rebuild.
TDashboardSheet TServerPivotView::Sheet() const
{
  return PivotSheet(*FTable, FOptions.ReportTitle);
}

void TServerPivotView::SaveLayout(const QString& pFileName)
{
  SavePivotLayoutFile(pFileName, FLayout);
}

void TServerPivotView::LoadLayout(const QString& pFileName)
{
  // Only the fields this pivot offers: the query's key is not one of them.
  TDashboardFields lOffered;
  // Field() is dereferenced without a check; the constructor kept only names the data set had.
  for (const QString& lName : FOptions.Fields)
    lOffered.push_back(*Field(lName));
  // ApplyLayout replaces the layout and rebuilds.
  ApplyLayout(LoadPivotLayoutFile(pFileName, lOffered));
}

void TServerPivotView::ToggleCustomization()
{
  // Shows or hides the hidden-fields dialog through the shared customization helper.
  ToggleCustomizationForm(*FFieldList, *this);
}

void TServerPivotView::Export(TExportFormat pFormat, const QString& pFileName)
{
  // A fresh sheet is built from the current table on each export.
  ExportSheet(Sheet(), pFormat, pFileName);
}

void TServerPivotView::PrintPreview()
{
  // Previews the same sheet that Export writes.
  ShowSheetPreview(Sheet(), FOptions.ReportTitle, this);
}
