/*
 * Shows a dashboard data set as a tree over TDashboardGroupingModel, with a summary footer and a
 * column-chooser dialog. Unless Compact, it also has a group-by box, a filter bar and a record
 * navigator. Most actions read CurrentLayout, change one part and pass it to ApplyLayout, which
 * pushes it to the model, header and footer. When the model reports Rebuilt, AfterRebuild
 * refreshes the group box, filter bar, widths and expansion. With a detail data set attached,
 * expanding a data row embeds a compact TDashboardListView linked by the row's key value.
 * FFitWidths records whether the widths are the view's own fits, and any user resize of a section
 * clears it.
 */
#include "dashboard/views/DashboardListView.h"

#include "dashboard/DisplayMask.h"
#include "dashboard/pivotviews/PagedPreview.h"
#include "dashboard/views/FilterEditorDialog.h"
#include "dashboard/views/GroupByBox.h"
#include "dashboard/views/ListTree.h"
#include "dashboard/views/SummaryFooter.h"
#include "widgets/RecordNavigator.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace
{
// Groups are opened at once up to this many rows; larger lists start closed.
constexpr int CExpandAllRows = 5000;
// Fitting a column reads this many rows: dates and amounts read alike.
constexpr int CFitSampleRows = 1000;
// Room around a cell's text, and beside a caption for the sort indicator.
constexpr int CCellPadding = 16;
constexpr int CCaptionPadding = 28;
// The groups under which the master and detail layouts are saved in and loaded from layout files.
const QString CMasterGroup = QStringLiteral("Listagem");
const QString CDetailGroup = QStringLiteral("Detalhe");
} // namespace

// Widgets are created before ApplyLayout, and BuildColumnChooser runs before it. SyncHeader writes
// into FColumnList's items, so the chooser must exist first.
TDashboardListView::TDashboardListView(TDashboardDataSet* pDataSet, TOptions pOptions, QWidget* pParent)
    : QWidget(pParent), FDataSet(pDataSet), FOptions(std::move(pOptions))
{
  setObjectName(QStringLiteral("List") + pDataSet->Name());
  FModel = new TDashboardGroupingModel(pDataSet, this);
  FTree = new TListTree(this);
  FTree->setObjectName(QStringLiteral("Rows"));
  FTree->setModel(FModel);
  FFooter = new TSummaryFooter(FModel, FTree->header(), this);

  auto* lLayout = new QVBoxLayout(this);
  lLayout->setContentsMargins(0, 0, 0, 0);
  lLayout->setSpacing(0);
  // Compact lists, such as embedded details, get no group box, filter bar or navigator. The code
  // below tests those members before using them.
  if (!FOptions.Compact)
  {
    FGroupBox = new TGroupByBox(this);
    lLayout->addWidget(FGroupBox);
    connect(FGroupBox, &TGroupByBox::ColumnDropped, this, &TDashboardListView::GroupBy);
    connect(FGroupBox, &TGroupByBox::OrderToggled, this, &TDashboardListView::ToggleGroupOrder);
    connect(FGroupBox, &TGroupByBox::LevelRemoved, this, &TDashboardListView::Ungroup);
  }
  lLayout->addWidget(FTree, 1);
  if (!FOptions.Compact)
  {
    FFilterBar = new QWidget(this);
    auto* lFilterLayout = new QHBoxLayout(FFilterBar);
    lFilterLayout->setContentsMargins(4, 2, 4, 2);
    FFilterLine = new QLabel(FFilterBar);
    FFilterLine->setObjectName(QStringLiteral("FilterLine"));
    auto* lClear = new QToolButton(FFilterBar);
    lClear->setObjectName(QStringLiteral("ClearFilter"));
    lClear->setText(QStringLiteral("Limpar filtro"));
    // Clearing replaces the filter with an empty one through SetFilter, so FilterChanged is
    // emitted.
    connect(lClear, &QToolButton::clicked, this, [this] { SetFilter(TDashboardFilter()); });
    lFilterLayout->addWidget(FFilterLine, 1);
    lFilterLayout->addWidget(lClear);
    lLayout->addWidget(FFilterBar);
  }
  lLayout->addWidget(FFooter);
  if (!FOptions.Compact)
  {
    BuildNavigator();
    lLayout->addWidget(FNavigator);
  }
  BuildColumnChooser();

  QHeaderView* lHeader = FTree->header();
  // Clicking a header sorts by that section's field. SortBy flips the order when the field is
  // already the sort column.
  connect(lHeader, &QHeaderView::sectionClicked, this, [this](int pSection) {
    SortBy(FModel->headerData(pSection, Qt::Horizontal, TDashboardGroupingModel::FieldNameRole).toString());
  });
  connect(lHeader, &QHeaderView::customContextMenuRequested, this, &TDashboardListView::ShowHeaderMenu);
  // Resizes made by the view itself run with FResizing set. Only a resize by the user turns
  // automatic fitting off.
  connect(lHeader, &QHeaderView::sectionResized, this, [this] {
    if (!FResizing)
      FFitWidths = false;
  });
  connect(FTree, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint& pAt) { Q_EMIT ContextMenuRequested(FTree->viewport()->mapToGlobal(pAt)); });
  // The footer is painted against the header, so it repaints whenever the tree scrolls sideways.
  connect(FTree->horizontalScrollBar(), &QScrollBar::valueChanged, FFooter, [this] { FFooter->update(); });
  connect(FModel, &TDashboardGroupingModel::Rebuilt, this, &TDashboardListView::AfterRebuild);
  connect(FTree, &QTreeView::expanded, this, [this](const QModelIndex& pIndex) {
    // Only data rows of a list with a detail open a detail list when expanded. Group rows just
    // expand.
    if (FDetail && FModel->RowKind(pIndex) == TDashboardGroupingModel::TRowKind::rkData)
      OpenDetail(FModel->PositionOf(pIndex));
  });
  ApplyLayout(FOptions.Layout);
}

void TDashboardListView::BuildNavigator()
{
  TRecordCursor lCursor;
  // The navigator counts the model's data rows in their display order.
  lCursor.Count = [this] { return static_cast<int>(FModel->Order().size()); };
  lCursor.Position = [this] { return CurrentPosition(); };
  lCursor.MoveTo = [this](int pPosition) { MoveTo(pPosition); };
  lCursor.PageRows = [this] {
    // Page size is the viewport height divided by one row (font height plus 4). For example, 400
    // pixels and a 16-pixel font give 400 / 20 = 20 rows. max(1, ...) guards the division.
    return FTree->viewport()->height() / std::max(1, FTree->fontMetrics().height() + 4);
  };
  FNavigator = new TRecordNavigator(std::move(lCursor), {.PageButtons = true, .RecordInfo = true}, this);
  auto* lFilter = new QAction(QStringLiteral("Filtro..."), FNavigator);
  lFilter->setObjectName(QStringLiteral("Filter"));
  lFilter->setToolTip(QStringLiteral("Editar o filtro"));
  connect(lFilter, &QAction::triggered, this, [this] { ShowFilterEditor(); });
  FNavigator->AddTool(lFilter);
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TDashboardListView::UpdateRecordInfo);
}

// Builds a floating tool dialog with one checkable item per data-set field, in field order. An
// item's row therefore equals the field's header section, which SyncHeader and SetColumnVisible
// rely on when they index items by section.
void TDashboardListView::BuildColumnChooser()
{
  FColumnChooser = new QDialog(this, Qt::Tool);
  FColumnChooser->setObjectName(QStringLiteral("ColumnChooser"));
  FColumnChooser->setWindowTitle(QStringLiteral("Personalizar"));
  auto* lLayout = new QVBoxLayout(FColumnChooser);
  lLayout->addWidget(new QLabel(QStringLiteral("Colunas exibidas:"), FColumnChooser));
  FColumnList = new QListWidget(FColumnChooser);
  for (const auto& lField : FDataSet->Fields())
  {
    auto* lItem = new QListWidgetItem(lField.Label, FColumnList);
    lItem->setData(Qt::UserRole, lField.Name);
    lItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  }
  lLayout->addWidget(FColumnList);
  // A user tick shows or hides the column. Code that sets check states blocks this signal so it
  // does not loop back.
  connect(FColumnList, &QListWidget::itemChanged, this, [this](QListWidgetItem* pItem) {
    SetColumnVisible(pItem->data(Qt::UserRole).toString(), pItem->checkState() == Qt::Checked);
  });
  FColumnChooser->resize(220, 320);
}

// Header sections are the data-set field indexes; unknown names give -1.
int TDashboardListView::FieldSection(const QString& pColumn) const
{
  return FDataSet->FieldIndex(pColumn);
}

// Applies column visibility, widths, visual order and the sort indicator from pLayout to the
// header and the chooser. FResizing keeps these resizes from clearing FFitWidths.
void TDashboardListView::SyncHeader(const TDashboardListLayout& pLayout)
{
  const QScopedValueRollback lResizing(FResizing, true);
  QHeaderView* lHeader = FTree->header();
  const QSignalBlocker lBlocker(FColumnList);
  for (int lSection = 0; lSection < FDataSet->FieldCount(); ++lSection)
  {
    const TDashboardField& lField = FDataSet->Field(lSection);
    const bool lVisible = pLayout.Columns.contains(lField.Name);
    lHeader->setSectionHidden(lSection, !lVisible);
    // A field with no stored width gets DefaultColumnWidth.
    lHeader->resizeSection(lSection, pLayout.Widths.value(lField.Name, DefaultColumnWidth(lField)));
    FColumnList->item(lSection)->setCheckState(lVisible ? Qt::Checked : Qt::Unchecked);
  }
  // Moves the i-th listed column to visual position i. For Columns [C, A], C first goes to visual
  // 0 and then A to visual 1.
  for (qsizetype i = 0; i < pLayout.Columns.size(); ++i)
  {
    const int lSection = FieldSection(pLayout.Columns.at(i));
    if (lSection >= 0)
      lHeader->moveSection(lHeader->visualIndex(lSection), static_cast<int>(i));
  }
  const int lSortSection = FieldSection(pLayout.SortColumn);
  // The indicator is hidden when SortColumn is empty or names no field.
  lHeader->setSortIndicatorShown(lSortSection >= 0);
  if (lSortSection >= 0)
    lHeader->setSortIndicator(lSortSection, pLayout.SortOrder);
}

// Starts from the model's layout for sort, grouping and filter. It replaces the columns and widths
// with the header's visible sections, in visual order, so hidden columns keep no width.
TDashboardListLayout TDashboardListView::CurrentLayout() const
{
  TDashboardListLayout lLayout = FModel->Layout();
  const QHeaderView* lHeader = FTree->header();
  lLayout.Columns.clear();
  lLayout.Widths.clear();
  for (int lVisual = 0; lVisual < lHeader->count(); ++lVisual)
  {
    const int lSection = lHeader->logicalIndex(lVisual);
    if (lHeader->isSectionHidden(lSection))
      continue;
    const QString lName = FDataSet->Field(lSection).Name;
    lLayout.Columns.append(lName);
    lLayout.Widths.insert(lName, lHeader->sectionSize(lSection));
  }
  return lLayout;
}

void TDashboardListView::ApplyLayout(const TDashboardListLayout& pLayout)
{
  // Compared before SetLayout, because afterwards the model already holds the new filter.
  const bool lFilterChanged = !(pLayout.Filter == FModel->Layout().Filter);
  FModel->SetLayout(pLayout);
  SyncHeader(pLayout);
  if (FFitWidths)
    FitColumns();
  FFooter->Refresh();
  // FilterChanged is emitted only when the filter really differs.
  if (lFilterChanged)
    Q_EMIT FilterChanged(pLayout.Filter);
}

void TDashboardListView::AfterRebuild()
{
  const TDashboardListLayout& lLayout = FModel->Layout();
  if (FGroupBox)
  {
    QStringList lCaptions;
    for (const QString& lName : lLayout.GroupColumns)
    {
      const int lSection = FieldSection(lName);
      // Group names with no matching field are shown as they are.
      lCaptions.append(lSection >= 0 ? FDataSet->Field(lSection).Label : lName);
    }
    FGroupBox->Show(lLayout.GroupColumns, lCaptions, lLayout.GroupOrders);
  }
  if (FFilterBar)
  {
    // The filter bar shows only while a filter is set.
    FFilterBar->setVisible(!lLayout.Filter.IsEmpty());
    FFilterLine->setText(QStringLiteral("Filtro: ") + lLayout.Filter.Text(FDataSet->Fields()));
  }
  if (FFitWidths)
    FitColumns();
  // Group rows paint themselves across the row (TListTree).
  if (static_cast<int>(FModel->Order().size()) <= CExpandAllRows)
    for (int lNode = 0; lNode < static_cast<int>(FModel->Nodes().size()); ++lNode)
      FTree->setExpanded(FModel->NodeIndex(lNode), true);
  UpdateRecordInfo();
}

void TDashboardListView::UpdateRecordInfo()
{
  // Repaints the viewport and, when present, the navigator's record text.
  FTree->viewport()->update();
  if (FNavigator)
    FNavigator->UpdateRecordInfo();
}

int TDashboardListView::CurrentPosition() const
{
  // The navigator's position is the model's position for the tree's current index.
  return FModel->PositionOf(FTree->currentIndex());
}

void TDashboardListView::MoveTo(int pPosition)
{
  // Positions with no data row are ignored.
  const QModelIndex lIndex = FModel->DataIndex(pPosition);
  if (!lIndex.isValid())
    return;
  // Opens every ancestor group so the row can be shown before it is selected.
  for (QModelIndex lParent = lIndex.parent(); lParent.isValid(); lParent = lParent.parent())
    FTree->setExpanded(lParent, true);
  FTree->setCurrentIndex(lIndex);
  FTree->scrollTo(lIndex);
}

void TDashboardListView::GroupBy(const QString& pColumn)
{
  TDashboardListLayout lLayout = CurrentLayout();
  // Unknown columns and columns already grouped are ignored.
  if (FieldSection(pColumn) < 0 || lLayout.GroupColumns.contains(pColumn))
    return;
  // Pads GroupOrders to the length of GroupColumns so the two lists stay parallel. With groups [A,
  // B] and orders [Desc], orders become [Desc, Asc], and then C is added with Asc.
  while (lLayout.GroupOrders.size() < lLayout.GroupColumns.size())
    lLayout.GroupOrders.append(Qt::AscendingOrder);
  lLayout.GroupColumns.append(pColumn);
  lLayout.GroupOrders.append(Qt::AscendingOrder);
  ApplyLayout(lLayout);
}

void TDashboardListView::Ungroup(int pLevel)
{
  TDashboardListLayout lLayout = CurrentLayout();
  // Levels out of range are ignored.
  if (pLevel < 0 || pLevel >= lLayout.GroupColumns.size())
    return;
  lLayout.GroupColumns.removeAt(pLevel);
  // GroupOrders can be shorter than GroupColumns, so an order is removed only if one exists at
  // that level.
  if (pLevel < lLayout.GroupOrders.size())
    lLayout.GroupOrders.removeAt(pLevel);
  ApplyLayout(lLayout);
}

void TDashboardListView::ToggleGroupOrder(int pLevel)
{
  TDashboardListLayout lLayout = CurrentLayout();
  if (pLevel < 0 || pLevel >= lLayout.GroupColumns.size())
    return;
  // Pads the orders to the number of groups before flipping, so a level with no stored order
  // starts as ascending and becomes descending.
  while (lLayout.GroupOrders.size() < lLayout.GroupColumns.size())
    lLayout.GroupOrders.append(Qt::AscendingOrder);
  lLayout.GroupOrders[pLevel] =
      lLayout.GroupOrders[pLevel] == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  ApplyLayout(lLayout);
}

void TDashboardListView::SortBy(const QString& pColumn)
{
  TDashboardListLayout lLayout = CurrentLayout();
  // Sorting again by the same column flips the order; a new column starts ascending.
  if (lLayout.SortColumn == pColumn)
    lLayout.SortOrder = lLayout.SortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  else
  {
    lLayout.SortColumn = pColumn;
    lLayout.SortOrder = Qt::AscendingOrder;
  }
  ApplyLayout(lLayout);
}

void TDashboardListView::SetColumnVisible(const QString& pColumn, bool pVisible)
{
  const int lSection = FieldSection(pColumn);
  if (lSection < 0)
    return;
  {
    const QScopedValueRollback lResizing(FResizing, true);
    FTree->header()->setSectionHidden(lSection, !pVisible);
    // A newly shown column is fitted only while the view fits widths itself.
    if (pVisible && FFitWidths)
      FitColumn(lSection);
  }
  // This is also reached from the chooser's itemChanged, so the update is done with the chooser's
  // signals blocked.
  const QSignalBlocker lBlocker(FColumnList);
  FColumnList->item(lSection)->setCheckState(pVisible ? Qt::Checked : Qt::Unchecked);
  FFooter->update();
}

void TDashboardListView::SetFilter(const TDashboardFilter& pFilter)
{
  TDashboardListLayout lLayout = CurrentLayout();
  lLayout.Filter = pFilter;
  ApplyLayout(lLayout);
}

void TDashboardListView::ShowFilterEditor()
{
  // Modal. A cancelled dialog leaves the filter unchanged.
  TFilterEditorDialog lDialog(FDataSet->Fields(), FModel->Layout().Filter, this);
  if (lDialog.exec() == QDialog::Accepted)
    SetFilter(lDialog.Filter());
}

// The width is the largest of three values: the header label plus 28, up to 1,000 displayed values
// plus 16 in display order, and each footer line plus 16. The first visible column adds tree
// indentation.
int TDashboardListView::ContentWidth(int pSection) const
{
  const TDashboardField& lField = FDataSet->Field(pSection);
  int lWidth = FTree->header()->fontMetrics().horizontalAdvance(lField.Label) + CCaptionPadding;
  const QFontMetrics lMetrics = FTree->fontMetrics();
  const std::vector<int>& lOrder = FModel->Order();
  const int lRows = std::min(static_cast<int>(lOrder.size()), CFitSampleRows);
  for (int i = 0; i < lRows; ++i)
    lWidth = std::max(lWidth, lMetrics.horizontalAdvance(DisplayText(
                                  lField.Kind, FDataSet->Value(lOrder[static_cast<size_t>(i)], pSection))) +
                                  CCellPadding);
  const QFontMetrics lFooterMetrics = FFooter->fontMetrics();
  for (const QString& lLine : FModel->FooterText(lField.Name).split(u'\n', Qt::SkipEmptyParts))
    lWidth = std::max(lWidth, lFooterMetrics.horizontalAdvance(lLine) + CCellPadding);
  // The first column also holds the tree's branches.
  const QHeaderView* lHeader = FTree->header();
  // Finds the first visible section in visual order and stops there whether or not it is pSection.
  for (int lVisual = 0; lVisual < lHeader->count(); ++lVisual)
  {
    const int lFirst = lHeader->logicalIndex(lVisual);
    if (lHeader->isSectionHidden(lFirst))
      continue;
    if (lFirst == pSection)
      lWidth += FTree->indentation() * (FModel->GroupLevels() + (FModel->DetailRows() ? 2 : 1));
    break;
  }
  return lWidth;
}

void TDashboardListView::FitColumn(int pSection)
{
  // Out-of-range sections are ignored, which covers the -1 of an unknown name.
  if (pSection < 0 || pSection >= FDataSet->FieldCount())
    return;
  const QScopedValueRollback lResizing(FResizing, true);
  FTree->header()->resizeSection(pSection, ContentWidth(pSection));
  FFooter->update();
}

void TDashboardListView::FitColumns()
{
  for (int lSection = 0; lSection < FDataSet->FieldCount(); ++lSection)
    if (!FTree->header()->isSectionHidden(lSection))
      FitColumn(lSection);
}

// Returns a menu parented to the view, which the caller deletes. A negative pSection, from a click
// beside every section, leaves out the per-column items.
QMenu* TDashboardListView::NewHeaderMenu(int pSection)
{
  auto* lMenu = new QMenu(this);
  auto lAdd = [this, lMenu](const char* pName, const QString& pText, auto pHandler) {
    QAction* lAction = lMenu->addAction(pText, this, pHandler);
    lAction->setObjectName(QString::fromLatin1(pName));
  };
  if (pSection >= 0)
  {
    const QString lName = FDataSet->Field(pSection).Name;
    lAdd("Ordenar", QStringLiteral("Ordenar"), [this, lName] { SortBy(lName); });
    if (FGroupBox)
      lAdd("Agrupar", QStringLiteral("Agrupar por esta coluna"), [this, lName] { GroupBy(lName); });
    lAdd("Ocultar", QStringLiteral("Ocultar esta coluna"), [this, lName] { SetColumnVisible(lName, false); });
    lAdd("AjustarLargura", QStringLiteral("Ajustar largura"), [this, pSection] { FitColumn(pSection); });
  }
  lAdd("AjustarLarguras", QStringLiteral("Ajustar largura de todas as colunas"), [this] { FitColumns(); });
  // Removing all groupings is offered only when a group box exists and something is grouped.
  if (FGroupBox && !FModel->Layout().GroupColumns.isEmpty())
    lAdd("RemoverAgrupamentos", QStringLiteral("Remover agrupamentos"), [this] {
      TDashboardListLayout lLayout = CurrentLayout();
      lLayout.GroupColumns.clear();
      lLayout.GroupOrders.clear();
      ApplyLayout(lLayout);
    });
  lMenu->addSeparator();
  lAdd("EscolherColunas", QStringLiteral("Escolher colunas..."), [this] { ToggleCustomization(); });
  return lMenu;
}

void TDashboardListView::ShowHeaderMenu(const QPoint& pAt)
{
  // logicalIndexAt gives -1 outside any section, which leads to the reduced menu.
  const std::unique_ptr<QMenu> lMenu(NewHeaderMenu(FTree->header()->logicalIndexAt(pAt)));
  lMenu->exec(FTree->header()->mapToGlobal(pAt));
}

// Only stores the detail settings and makes the model give data rows a detail row. Detail lists
// open on expand.
void TDashboardListView::SetDetail(TDashboardDataSet* pDetail, const TDashboardListLayout& pDetailLayout,
                                   const QString& pMasterKey, const QString& pLinkField)
{
  FDetail = pDetail;
  FDetailLayout = pDetailLayout;
  FMasterKey = pMasterKey;
  FLinkField = pLinkField;
  FModel->SetDetailRows(true);
}

// Looks for the embedded list in every column of the data row's first child and returns null when
// none is open.
TDashboardListView* TDashboardListView::DetailView(int pPosition) const
{
  const QModelIndex lRow = FModel->DataIndex(pPosition);
  if (!lRow.isValid() || !FDetail)
    return nullptr;
  for (int lSection = 0; lSection < FModel->columnCount(); ++lSection)
    if (auto* lView = qobject_cast<TDashboardListView*>(FTree->indexWidget(FModel->index(0, lSection, lRow))))
      return lView;
  return nullptr;
}

// The detail list is created only once its row is expanded. A row that already has one is left as
// it is.
void TDashboardListView::OpenDetail(int pPosition)
{
  const QModelIndex lRow = FModel->DataIndex(pPosition);
  if (!lRow.isValid() || !FDetail)
    return;
  if (!FTree->isExpanded(lRow))
  {
    FTree->expand(lRow); // comes back here through the expanded signal
    return;
  }
  if (DetailView(pPosition))
    return;
  TOptions lOptions;
  lOptions.Layout = FDetailLayout;
  lOptions.Compact = true;
  // The tree's setIndexWidget takes ownership of the detail list, so it needs no parent here.
  auto* lView = new TDashboardListView(FDetail, lOptions);
  const int lKey = FDataSet->FieldIndex(FMasterKey);
  // Order() maps the list position to a data-set row. That row's master-key value is the link the
  // detail list filters on.
  lView->Model().SetLink(FLinkField, FDataSet->Value(FModel->Order()[pPosition], lKey));
  FitDetailHeight(*lView);
  // A new period brings other sessions: the list takes the room they need.
  connect(&lView->Model(), &TDashboardGroupingModel::Rebuilt, this, [this, lView] {
    FitDetailHeight(*lView);
    FTree->doItemsLayout();
  });
  connect(lView, &TDashboardListView::ContextMenuRequested, this, &TDashboardListView::ContextMenuRequested);
  // The detail child spans the whole row width.
  FTree->setFirstColumnSpanned(0, lRow, true);
  // The widget sits in the first visible column: a hidden one (the key) would
  // leave an empty line.
  FTree->setIndexWidget(FModel->index(0, FirstVisibleSection(), lRow), lView);
}

// Returns the first visible section in visual order, or 0 when every section is hidden.
int TDashboardListView::FirstVisibleSection() const
{
  const QHeaderView* lHeader = FTree->header();
  for (int lVisual = 0; lVisual < lHeader->count(); ++lVisual)
    if (!lHeader->isSectionHidden(lHeader->logicalIndex(lVisual)))
      return lHeader->logicalIndex(lVisual);
  return 0;
}

void TDashboardListView::FitDetailHeight(TDashboardListView& pDetail) const
{
  // Shows between 1 and 8 rows. The height is the header's hint, plus one more row than shown at
  // font height plus 6, plus the footer. With 20 detail rows and a 14-pixel font that is 9 × 20 =
  // 180 pixels plus header and footer.
  const int lRows = std::clamp(static_cast<int>(pDetail.Model().Order().size()), 1, 8);
  pDetail.setFixedHeight(pDetail.Tree().header()->sizeHint().height() +
                         (lRows + 1) * (fontMetrics().height() + 6) + pDetail.Footer().sizeHint().height());
}

// The first open detail list in display order supplies its live layout; otherwise the stored
// detail layout is used.
TDashboardListLayout TDashboardListView::CurrentDetailLayout() const
{
  if (!FDetail)
    return FDetailLayout;
  for (int lPosition = 0; lPosition < static_cast<int>(FModel->Order().size()); ++lPosition)
    if (const TDashboardListView* lView = DetailView(lPosition))
      return lView->CurrentLayout();
  return FDetailLayout;
}

void TDashboardListView::SetPeriod(const QDateTime& pInicial, const QDateTime& pFinal)
{
  // Kept only for the sheet heading built in Sheet().
  FInicial = pInicial;
  FFinal = pFinal;
}

TDashboardSheet TDashboardListView::Sheet() const
{
  const TDashboardListLayout lLayout = CurrentLayout();
  // Passes the header's visible columns and widths to the model so the sheet follows what is
  // shown.
  FModel->SetPresentation(lLayout.Columns, lLayout.Widths);
  if (FDetail)
    return MasterDetailSheet(*FModel, *FDetail, CurrentDetailLayout(), FMasterKey, FLinkField,
                             FOptions.ReportTitle);
  // Only the plain list gets a heading with the period from SetPeriod.
  TDashboardSheet lSheet = ListSheet(*FModel, FOptions.ReportTitle);
  lSheet.SetHeading(ListHeading(FOptions.ReportTitle, *FModel, FInicial, FFinal));
  return lSheet;
}

void TDashboardListView::SaveLayout(const QString& pFileName)
{
  // Widths the view fitted itself are left out: they are fitted again to the
  // rows the layout is loaded onto.
  TDashboardListLayout lLayout = CurrentLayout();
  if (FFitWidths)
    lLayout.Widths.clear();
  if (FDetail)
  {
    const TDashboardListLayout lDetail = CurrentDetailLayout();
    // The detail layout is saved under its own group only when a detail is attached.
    SaveLayoutFile(pFileName, {{CMasterGroup, &lLayout}, {CDetailGroup, &lDetail}});
  }
  else
    SaveLayoutFile(pFileName, {{CMasterGroup, &lLayout}});
}

void TDashboardListView::LoadLayout(const QString& pFileName)
{
  TDashboardListLayout lLayout;
  if (FDetail)
  {
    TDashboardListLayout lDetail;
    // Each group is read against its own data set's fields.
    LoadLayoutFile(pFileName, {{CMasterGroup, &lLayout, &FDataSet->Fields()},
                               {CDetailGroup, &lDetail, &FDetail->Fields()}});
    FDetailLayout = lDetail;
  }
  else
    LoadLayoutFile(pFileName, {{CMasterGroup, &lLayout, &FDataSet->Fields()}});
  // The file's widths are the user's. Detail lists are opened again with the
  // new layout.
  FFitWidths = lLayout.Widths.isEmpty();
  // ApplyLayout runs after FFitWidths is set, so it fits the columns only when the file brought no
  // widths.
  ApplyLayout(lLayout);
}

void TDashboardListView::ToggleCustomization()
{
  // Shows or hides the column chooser.
  FColumnChooser->setVisible(!FColumnChooser->isVisible());
}

void TDashboardListView::Export(TExportFormat pFormat, const QString& pFileName)
{
  // The sheet, and so its column order and widths, is taken afresh on each export.
  ExportSheet(Sheet(), pFormat, pFileName);
}

void TDashboardListView::PrintPreview()
{
  ShowSheetPreview(Sheet(), FOptions.ReportTitle, this);
}
