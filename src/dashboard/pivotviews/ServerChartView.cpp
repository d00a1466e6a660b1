/*
 * Draws a dashboard query as a Qt chart that is recomputed from the data set, the layout and the
 * row filter on each change. Every setter updates FLayout or FRowFilter and calls Rebuild. Rebuild
 * recomputes FData through ComputeChartData and removes every series and axis. It then draws
 * either one pie per series or all series over a shared category axis with separate money and
 * count value axes. Last, it brings the diagram selector and the customization lists in line with
 * FLayout. Edits in those lists come back through ReadCustomization, and FSyncing keeps their own
 * refill from starting another rebuild.
 */
#include "dashboard/pivotviews/ServerChartView.h"

#include "common/ProgramLocale.h"
#include "dashboard/export/DashboardExport.h"
#include "dashboard/pivot/ChartExport.h"
#include "dashboard/pivot/PivotTable.h"
#include "dashboard/pivotviews/CustomizationForm.h"
#include "dashboard/pivotviews/PagedPreview.h"
#include "dashboard/pivotviews/PivotFilterDialog.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarLegendMarker>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTextDocumentFragment>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The diagrams offered in the selector, in this order; each item stores its enum value as an int,
// which Rebuild finds again with findData.
constexpr std::array<TChartDiagram, 5> CDiagrams{TChartDiagram::cdPie, TChartDiagram::cdBar,
                                                 TChartDiagram::cdStackedBar, TChartDiagram::cdLine,
                                                 TChartDiagram::cdArea};
// Slice labels only while they can still be read.
constexpr int CMaxLabelledSlices = 12;
// Room beside a slice's label, in pixels, and the length of its arm as a
// share of the pie's size (the slices' own default).
constexpr double CPieLabelMargin = 12;
constexpr double CPieArmFactor = 0.15;

// The largest value of the series at any category, or of their sum when they
// are stacked.
double AxisMaximum(const std::vector<const TChartData::TSeries*>& pSeries, bool pStacked)
{
  // Starts at 0, so negative values never push the maximum below zero; every series must have at
  // least as many values as the first. Example: series {3, 5} and {4, 1} give 5 unstacked;
  // stacked, the running sums are 7 and 6, so the maximum is 7.
  double lMax = 0;
  const size_t lCategories = pSeries.empty() ? 0 : pSeries.front()->Values.size();
  for (size_t c = 0; c < lCategories; ++c)
  {
    double lStack = 0;
    for (const TChartData::TSeries* lSeries : pSeries)
    {
      lStack += lSeries->Values[c];
      lMax = std::max(lMax, pStacked ? lStack : lSeries->Values[c]);
    }
  }
  return lMax;
}

// One bar per category value, named by the series caption; the bar series it is appended to takes
// ownership of it.
QBarSet* NewBarSet(const TChartData::TSeries& pSeries)
{
  auto* lSet = new QBarSet(pSeries.Caption);
  for (const double lValue : pSeries.Values)
    lSet->append(lValue);
  return lSet;
}
} // namespace

TServerChartView::TServerChartView(TDashboardDataSet* pDataSet, TOptions pOptions, QWidget* pParent)
    : QWidget(pParent), FDataSet(pDataSet), FOptions(std::move(pOptions)), FLayout(FOptions.Layout)
{
  setObjectName(QStringLiteral("TServerChartView"));
  // The chart has no parent here; the QChartView constructed with it below takes ownership of it.
  FChart = new QChart;
  // Without animation, each rebuild is drawn at once, with no intermediate frames.
  FChart->setAnimationOptions(QChart::NoAnimation);
  // Axis labels and slice labels in the program's pt_BR: "R$ 30.000,00".
  FChart->setLocale(ProgramLocale());
  FChart->setLocalizeNumbers(true);
  QLegend* lLegend = FChart->legend();
  lLegend->setVisible(true);
  lLegend->setAlignment(Qt::AlignRight);
  lLegend->setBackgroundVisible(true);
  lLegend->setBrush(QBrush(Qt::white));
  lLegend->setPen(QPen(QColor(110, 110, 110), 1));
  FChartView = new QChartView(FChart, this);
  FChartView->setObjectName(QStringLiteral("ChartView"));
  FChartView->setRenderHint(QPainter::Antialiasing);

  FDiagramSelector = new QComboBox(this);
  FDiagramSelector->setObjectName(QStringLiteral("DiagramSelector"));
  for (const TChartDiagram lDiagram : CDiagrams)
    FDiagramSelector->addItem(ChartDiagramCaption(lDiagram), static_cast<int>(lDiagram));
  // activated fires only on a choice by the user, not on setCurrentIndex, so Rebuild's own update
  // of the selector does not loop back into SetDiagram.
  connect(FDiagramSelector, &QComboBox::activated, this, [this](int pIndex) {
    SetDiagram(static_cast<TChartDiagram>(FDiagramSelector->itemData(pIndex).toInt()));
  });
  FCustomize = new QPushButton(QStringLiteral("Customizar"), this);
  FCustomize->setObjectName(QStringLiteral("BtnCustomizarGrafico"));
  connect(FCustomize, &QPushButton::clicked, this, &TServerChartView::ToggleCustomization);

  auto* lToolBox = new QHBoxLayout;
  lToolBox->addWidget(new QLabel(QStringLiteral("Diagrama:"), this));
  lToolBox->addWidget(FDiagramSelector);
  lToolBox->addWidget(FCustomize);
  lToolBox->addStretch();

  auto* lLayout = new QVBoxLayout(this);
  lLayout->setContentsMargins(2, 2, 2, 2);
  lLayout->addWidget(FChartView, 1);
  lLayout->addLayout(lToolBox);

  // The customization lists must exist before the first Rebuild, which fills them through
  // SyncCustomization.
  BuildCustomization();
  // Pie sizes depend on the plot area, so they are refitted whenever that area changes, for
  // example on a resize.
  connect(FChart, &QChart::plotAreaChanged, this, &TServerChartView::FitPies);
  connect(FDataSet, &TDashboardDataSet::Changed, this, &TServerChartView::Rebuild);
  Rebuild();
}

void TServerChartView::BuildCustomization()
{
  // A tool window owned by this view, built once and then only shown or hidden.
  FCustomization = new QDialog(this, Qt::Tool);
  FCustomization->setObjectName(QStringLiteral("ChartCustomization"));
  FCustomization->setWindowTitle(QStringLiteral("Customizar Gráfico"));
  const auto lNewList = [this](const char* pName) {
    auto* lList = new QListWidget(FCustomization);
    lList->setObjectName(QString::fromLatin1(pName));
    // InternalMove lets the rows of each list be reordered by dragging within that list only.
    lList->setDragDropMode(QAbstractItemView::InternalMove);
    lList->setDefaultDropAction(Qt::MoveAction);
    // A check box toggled by the user changes an item, and the whole layout is read again;
    // SyncCustomization's own edits emit this signal too, and FSyncing stops them.
    connect(lList, &QListWidget::itemChanged, this, &TServerChartView::ReadCustomization);
    // A drop finishes its move after the rows are inserted: read the order then.
    connect(lList->model(), &QAbstractItemModel::rowsMoved, this, &TServerChartView::ReadCustomization,
            Qt::QueuedConnection);
    return lList;
  };
  FSeriesList = lNewList("SeriesList");
  FGroupList = lNewList("DataGroupList");
  auto* lFilter = new QPushButton(QStringLiteral("Filtrar valores..."), FCustomization);
  // Works on the current group only and does nothing without one. The dialog lists the group's
  // values without date grouping and starts from the keys already excluded; on OK the new set
  // replaces the old one, and an empty set removes the group's entry.
  connect(lFilter, &QPushButton::clicked, this, [this] {
    QListWidgetItem* lItem = FGroupList->currentItem();
    if (!lItem)
      return;
    const QString lGroup = lItem->data(Qt::UserRole).toString();
    TPivotFilterDialog lDialog(lItem->text(),
                               TPivotTable::FieldValues(*FDataSet, lGroup, TPivotDateGroup::dgNone),
                               FLayout.Excluded.value(lGroup), FCustomization);
    if (lDialog.exec() == QDialog::Accepted)
      SetExcluded(lGroup, lDialog.Excluded());
  });
  auto* lLayout = new QVBoxLayout(FCustomization);
  lLayout->addWidget(new QLabel(QStringLiteral("Séries"), FCustomization));
  lLayout->addWidget(FSeriesList);
  lLayout->addWidget(
      new QLabel(QStringLiteral("Grupos de dados (marcados: exibidos, na ordem da lista)"), FCustomization));
  lLayout->addWidget(FGroupList, 1);
  lLayout->addWidget(lFilter);
  FCustomization->resize(280, 460);
}

// FSyncing stays raised for the whole refill, so the itemChanged signals from setCheckState and
// setText do not call ReadCustomization.
void TServerChartView::SyncCustomization()
{
  FSyncing = true;
  // Each item shows the field's label when the data set knows the name and the raw name otherwise,
  // with the name itself kept in UserRole; any name with excluded values gets " *" after its text.
  const auto lFill = [this](QListWidget* pList, const QStringList& pNames, const auto& pChecked) {
    pList->clear();
    for (const QString& lName : pNames)
    {
      const int lIndex = FDataSet->FieldIndex(lName);
      auto* lItem = new QListWidgetItem(lIndex >= 0 ? FDataSet->Field(lIndex).Label : lName, pList);
      lItem->setData(Qt::UserRole, lName);
      lItem->setFlags(lItem->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
      lItem->setCheckState(pChecked(lName) ? Qt::Checked : Qt::Unchecked);
      if (FLayout.Excluded.contains(lName))
        lItem->setText(lItem->text() + QStringLiteral(" *"));
    }
  };
  lFill(FSeriesList, FLayout.Series,
        [this](const QString& pName) { return !FLayout.HiddenSeries.contains(pName); });
  // Shown groups first, in their order, then the hidden ones.
  QStringList lGroups = FLayout.ShownGroups;
  for (const QString& lName : FLayout.DataGroups)
    if (!lGroups.contains(lName))
      lGroups.append(lName);
  lFill(FGroupList, lGroups, [this](const QString& pName) { return FLayout.ShownGroups.contains(pName); });
  FSyncing = false;
}

void TServerChartView::ReadCustomization()
{
  if (FSyncing)
    return;
  // Works on a copy and assigns it only at the end. Series takes the list order and marks
  // unchecked series hidden; ShownGroups takes only the checked groups, in list order, so dragging
  // a checked group moves its categories in the chart. DataGroups and Excluded are kept as they
  // were.
  TChartLayout lLayout = FLayout;
  lLayout.Series.clear();
  lLayout.HiddenSeries.clear();
  for (int i = 0; i < FSeriesList->count(); ++i)
  {
    const QString lName = FSeriesList->item(i)->data(Qt::UserRole).toString();
    lLayout.Series.append(lName);
    if (FSeriesList->item(i)->checkState() != Qt::Checked)
      lLayout.HiddenSeries.insert(lName);
  }
  lLayout.ShownGroups.clear();
  for (int i = 0; i < FGroupList->count(); ++i)
    if (FGroupList->item(i)->checkState() == Qt::Checked)
      lLayout.ShownGroups.append(FGroupList->item(i)->data(Qt::UserRole).toString());
  FLayout = lLayout;
  Rebuild();
}

void TServerChartView::ApplyLayout(const TChartLayout& pLayout)
{
  FLayout = pLayout;
  Rebuild();
}

void TServerChartView::SetDiagram(TChartDiagram pDiagram)
{
  FLayout.Diagram = pDiagram;
  Rebuild();
}

// Showing always removes the name from the hidden set; hiding a name that is not among the series
// is ignored.
void TServerChartView::SetSeriesVisible(const QString& pSeries, bool pVisible)
{
  if (pVisible)
    FLayout.HiddenSeries.remove(pSeries);
  else if (FLayout.Series.contains(pSeries))
    FLayout.HiddenSeries.insert(pSeries);
  Rebuild();
}

// Unknown groups are ignored. Showing a group removes it and appends it again, so a group that is
// already shown moves to the end of the order.
void TServerChartView::SetGroupShown(const QString& pGroup, bool pShown)
{
  if (!FLayout.DataGroups.contains(pGroup))
    return;
  FLayout.ShownGroups.removeAll(pGroup);
  if (pShown)
    FLayout.ShownGroups.append(pGroup);
  Rebuild();
}

// An empty key set drops the group's entry, so this setter never stores an empty set.
void TServerChartView::SetExcluded(const QString& pGroup, const QSet<QString>& pKeys)
{
  if (pKeys.isEmpty())
    FLayout.Excluded.remove(pGroup);
  else
    FLayout.Excluded.insert(pGroup, pKeys);
  Rebuild();
}

void TServerChartView::SetRowFilter(const TDashboardFilter& pFilter)
{
  // An unchanged filter skips the recompute and redraw.
  if (pFilter == FRowFilter)
    return;
  FRowFilter = pFilter;
  Rebuild();
}

void TServerChartView::Rebuild()
{
  // Series go first, because removeAllSeries deletes them; then every axis is detached and
  // deleted, so each drawing starts from an empty chart.
  FData = ComputeChartData(*FDataSet, FLayout, FRowFilter);
  FChart->removeAllSeries();
  for (QAbstractAxis* lAxis : FChart->axes())
  {
    FChart->removeAxis(lAxis);
    delete lAxis;
  }
  QStringList lLabels;
  for (int c = 0; c < static_cast<int>(FData.Categories.size()); ++c)
    lLabels.append(FData.CategoryLabel(c));
  if (FLayout.Diagram == TChartDiagram::cdPie)
    DrawPies(lLabels);
  else
    DrawOnAxes(lLabels);

  // Kept in step even when the layout came from ApplyLayout or LoadLayout; setCurrentIndex does
  // not emit activated, so this does not trigger SetDiagram.
  const int lSelector = FDiagramSelector->findData(static_cast<int>(FLayout.Diagram));
  FDiagramSelector->setCurrentIndex(lSelector);
  SyncCustomization();
}

void TServerChartView::DrawPies(const QStringList& pLabels)
{
  // One pie per series, side by side; the legend names the categories once,
  // so every pie gives a category the colour of the first pie. Each slice
  // names its category, value and share.
  const int lCategories = static_cast<int>(pLabels.size());
  const int lSeriesCount = static_cast<int>(FData.Series.size());
  QStringList lTitles;
  QList<QColor> lColors;
  for (int s = 0; s < lSeriesCount; ++s)
  {
    const TChartData::TSeries& lData = FData.Series[static_cast<size_t>(s)];
    double lTotal = 0;
    // Negative values count as zero, both in the total and as slice sizes, because a slice cannot
    // be negative.
    for (const double lValue : lData.Values)
      lTotal += std::max(0.0, lValue);
    auto* lPie = new QPieSeries;
    lPie->setName(lData.Caption);
    // Pie s is centred at (s + 0.5) / count of the width; two pies stand at 0.25 and 0.75.
    lPie->setHorizontalPosition((s + 0.5) / lSeriesCount);
    for (int c = 0; c < lCategories; ++c)
    {
      const double lValue = std::max(0.0, lData.Values[static_cast<size_t>(c)]);
      QPieSlice* lSlice =
          lPie->append(ChartSliceLabel(pLabels.at(c), lData.Kind, lValue, lTotal, FChart->locale()), lValue);
      // Empty slices get no label, and neither does any slice once there are more than
      // CMaxLabelledSlices categories.
      lSlice->setLabelVisible(lValue > 0 && lCategories <= CMaxLabelledSlices);
    }
    FChart->addSeries(lPie);
    // The markers are indexed by category, alongside the slices of this pie.
    const QList<QLegendMarker*> lMarkers = FChart->legend()->markers(lPie);
    for (int c = 0; c < lCategories; ++c)
    {
      QPieSlice* lSlice = lPie->slices().at(c);
      // The first pie records its theme colours, and its markers get the bare category name
      // instead of the long slice label with value and share.
      if (s == 0)
      {
        lColors.append(lSlice->color());
        lMarkers.at(c)->setLabel(pLabels.at(c));
      }
      else
      {
        lSlice->setColor(lColors.at(c));
        lMarkers.at(c)->setVisible(false);
      }
    }
    lTitles.append(lData.Caption);
  }
  FChart->setTitle(lTitles.join(QStringLiteral("  |  ")));
  FitPies();
}

void TServerChartView::FitPies()
{
  // As large as the room of each pie leaves, with the labels of its slices
  // beside it.
  const QList<QAbstractSeries*> lSeries = FChart->series();
  const QRectF lArea = FChart->plotArea();
  // There is nothing to fit without series or before the chart has a plot area.
  const double lShortSide = std::min(lArea.width(), lArea.height());
  if (lSeries.isEmpty() || lShortSide <= 0)
    return;
  // The labels stand beside the pie, at the end of their arms: as wide as the
  // widest line of any of them, or they are cut ("R$ 8.925,00 (30...").
  double lLabelWidth = 0;
  for (QAbstractSeries* lItem : lSeries)
    if (auto* lPie = qobject_cast<QPieSeries*>(lItem))
      for (const QPieSlice* lSlice : lPie->slices())
        if (lSlice->isLabelVisible())
        {
          const QFontMetricsF lMetrics(lSlice->labelFont());
          // A label may span several lines separated by <br> and may carry HTML markup, so each
          // line is measured as plain text.
          for (const QString& lLine : lSlice->label().split(QStringLiteral("<br>")))
            lLabelWidth =
                std::max(lLabelWidth,
                         lMetrics.horizontalAdvance(QTextDocumentFragment::fromHtml(lLine).toPlainText()));
        }
  // Each pie gets an equal share of the width, minus a label column on both sides, divided by the
  // pie plus its two arms; setPieSize is relative to the shorter side. Example: a 1000 x 400 plot,
  // one pie and a 100-pixel label give (1000 - 224) / 1.3 ≈ 597, and 597 / 400 ≈ 1.49, which is
  // clamped to 0.7.
  const double lRoom =
      (lArea.width() / static_cast<double>(lSeries.size()) - 2 * (lLabelWidth + CPieLabelMargin)) /
      (1 + 2 * CPieArmFactor);
  const double lSize = std::clamp(lRoom / lShortSide, 0.2, 0.7);
  for (QAbstractSeries* lItem : lSeries)
    if (auto* lPie = qobject_cast<QPieSeries*>(lItem))
      lPie->setPieSize(lSize);
}

void TServerChartView::DrawOnAxes(const QStringList& pLabels)
{
  // Money and counts do not share a scale: money on the left axis, counts on
  // one of their own (at the right when money is shown too). Stacked bars
  // stack one kind, money when shown.
  FChart->setTitle(QString());
  TAxes lAxes;
  std::vector<const TChartData::TSeries*> lMoney;
  std::vector<const TChartData::TSeries*> lCounts;
  for (const TChartData::TSeries& lData : FData.Series)
    (lData.Kind == TFieldKind::fkMoney ? lMoney : lCounts).push_back(&lData);
  // The category axis is shared by every series, whatever its kind.
  lAxes.Categories = new QBarCategoryAxis;
  lAxes.Categories->append(pLabels);
  FChart->addAxis(lAxes.Categories, Qt::AlignBottom);
  const bool lStacked = FLayout.Diagram == TChartDiagram::cdStackedBar;
  const auto lNewAxis = [this](const std::vector<const TChartData::TSeries*>& pSeries, TFieldKind pKind,
                               Qt::Alignment pAlignment, bool pStacked) -> QValueAxis* {
    if (pSeries.empty())
      return nullptr;
    auto* lAxis = new QValueAxis;
    lAxis->setLabelFormat(ChartAxisLabelFormat(pKind));
    const double lMax = AxisMaximum(pSeries, pStacked);
    // Leaves 10% of headroom above the largest value before applyNiceNumbers rounds the ends; a
    // maximum of zero or less gives the range 0..1, so the axis still has a span. Example: a
    // maximum of 8925 becomes 9817.5 before rounding.
    lAxis->setRange(0, lMax > 0 ? lMax * 1.1 : 1);
    lAxis->applyNiceNumbers();
    FChart->addAxis(lAxis, pAlignment);
    return lAxis;
  };
  lAxes.Money = lNewAxis(lMoney, TFieldKind::fkMoney, Qt::AlignLeft, lStacked);
  // Counts are stacked only when no money series is shown, matching the kind that lStack picks
  // below.
  lAxes.Counts = lNewAxis(lCounts, TFieldKind::fkInteger, lAxes.Money ? Qt::AlignRight : Qt::AlignLeft,
                          lStacked && lMoney.empty());
  // One grid is enough to read both.
  if (lAxes.Money && lAxes.Counts)
    lAxes.Counts->setGridLineVisible(false);

  if (FLayout.Diagram == TChartDiagram::cdBar)
  {
    DrawBars(lAxes);
    return;
  }
  // In a stacked diagram, the stacked kind becomes one QStackedBarSeries and the other kind is
  // drawn as lines; for line and area diagrams lStack is empty, so every series becomes a line.
  const std::vector<const TChartData::TSeries*> lStack =
      lStacked ? (lMoney.empty() ? lCounts : lMoney) : std::vector<const TChartData::TSeries*>();
  if (!lStack.empty())
  {
    auto* lBars = new QStackedBarSeries;
    for (const TChartData::TSeries* lData : lStack)
      lBars->append(NewBarSet(*lData));
    AddOnAxes(lBars, lAxes, lStack.front()->Kind);
  }
  // Lines for the series not stacked.
  for (const TChartData::TSeries& lData : FData.Series)
  {
    if (std::find(lStack.cbegin(), lStack.cend(), &lData) != lStack.cend())
      continue;
    auto* lLine = new QLineSeries;
    lLine->setName(lData.Caption);
    // The category index serves as x, which places each point on its category of the bar category
    // axis.
    for (int c = 0; c < static_cast<int>(lData.Values.size()); ++c)
      lLine->append(c, lData.Values[static_cast<size_t>(c)]);
    QAbstractSeries* lSeries = lLine;
    if (FLayout.Diagram == TChartDiagram::cdArea)
    {
      // The line becomes the upper edge of the area series, which is filled down to the axis.
      auto* lArea = new QAreaSeries(lLine);
      lArea->setName(lData.Caption);
      lArea->setOpacity(0.6);
      lSeries = lArea;
    }
    AddOnAxes(lSeries, lAxes, lData.Kind);
  }
}

// For each kind that has an axis, one QBarSeries holds one set per series, in FData's order: real
// values for series of that kind, and an empty unnamed set for the others. Both bar series thus
// share the same slots, so money bars and count bars stand side by side. Example: money A and
// count B give {A, empty} and {empty, B}.
void TServerChartView::DrawBars(const TAxes& pAxes)
{
  // Bars of the two scales stand side by side: each kind's series leaves
  // empty places for the other kind's bars, which the legend does not list.
  for (const TFieldKind lKind : {TFieldKind::fkMoney, TFieldKind::fkInteger})
  {
    if (!pAxes.Of(lKind))
      continue;
    auto* lBars = new QBarSeries;
    QList<QBarSet*> lPlaces;
    for (const TChartData::TSeries& lData : FData.Series)
      if (pAxes.Of(lData.Kind) == pAxes.Of(lKind))
        lBars->append(NewBarSet(lData));
      else
      {
        lPlaces.append(new QBarSet(QString()));
        lBars->append(lPlaces.constLast());
      }
    AddOnAxes(lBars, pAxes, lKind);
    // The empty sets are found by pointer through each marker's bar set, and their markers are
    // hidden.
    for (QLegendMarker* lMarker : FChart->legend()->markers(lBars))
      if (lPlaces.contains(static_cast<QBarLegendMarker*>(lMarker)->barset()))
        lMarker->setVisible(false);
  }
}

// The series must belong to the chart before attachAxis, because axes attach only within the same
// chart.
void TServerChartView::AddOnAxes(QAbstractSeries* pSeries, const TAxes& pAxes, TFieldKind pKind)
{
  FChart->addSeries(pSeries);
  pSeries->attachAxis(pAxes.Categories);
  pSeries->attachAxis(pAxes.Of(pKind));
}

QImage TServerChartView::Picture()
{
  // A view never shown has no useful size yet: draw it at a readable one.
  if (!FChartView->isVisible() || FChartView->width() < 800 || FChartView->height() < 500)
  {
    // Each side is at least 800 x 500, and a larger current size is kept. The chart is resized for
    // the duration, its scene is rendered from the chart's own position into a white image, and
    // then the old size is restored.
    const QSize lSize(std::max(800, FChartView->width()), std::max(500, FChartView->height()));
    QImage lImage(lSize, QImage::Format_ARGB32_Premultiplied);
    lImage.fill(Qt::white);
    const QSizeF lOld = FChart->size();
    FChart->resize(lSize);
    {
      QPainter lPainter(&lImage);
      lPainter.setRenderHint(QPainter::Antialiasing);
      FChart->scene()->render(&lPainter, QRectF(QPointF(0, 0), lSize), QRectF(FChart->pos(), lSize));
    }
    FChart->resize(lOld);
    return lImage;
  }
  // A visible view that is already large enough is grabbed exactly as it is shown.
  return FChartView->grab().toImage();
}

void TServerChartView::SaveLayout(const QString& pFileName)
{
  SaveChartLayoutFile(pFileName, FLayout);
}

void TServerChartView::LoadLayout(const QString& pFileName)
{
  // The result goes through ApplyLayout, so the chart and the customization lists are redrawn at
  // once.
  ApplyLayout(LoadChartLayoutFile(pFileName, FOptions.Layout, FDataSet->Fields()));
}

void TServerChartView::ToggleCustomization()
{
  ToggleCustomizationForm(*FCustomization, *this);
}

// PDF and HTML export the drawn picture; the other formats fall through to a sheet built from
// FData, which holds the numbers rather than an image.
void TServerChartView::Export(TExportFormat pFormat, const QString& pFileName)
{
  switch (pFormat)
  {
  case TExportFormat::efPdf:
    ExportChartToPdf(Picture(), FOptions.ReportTitle, pFileName);
    return;
  case TExportFormat::efHtml:
    ExportChartToHtml(Picture(), FOptions.ReportTitle, pFileName);
    return;
  case TExportFormat::efExcel:
  case TExportFormat::efXml:
  case TExportFormat::efText:
    break;
  }
  ExportSheet(ChartSheet(FData, FOptions.ReportTitle), pFormat, pFileName);
}

void TServerChartView::PrintPreview()
{
  // The picture is taken once, and every print the preview asks for draws that same image.
  const QImage lPicture = Picture();
  const TChartPrintLink lLink(FOptions.ReportTitle);
  ShowPagedPreview(
      FOptions.ReportTitle,
      [&lPicture, &lLink](QPagedPaintDevice& pDevice) { lLink.Print(lPicture, pDevice); }, this);
}
