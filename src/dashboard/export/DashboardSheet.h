#pragma once

#include "dashboard/DashboardField.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TDashboardDataSet;
class TDashboardGroupingModel;
struct TDashboardListLayout;

// One column of an exported or printed view.
struct TSheetColumn
{
  QString Name;
  QString Label;
  TFieldKind Kind = TFieldKind::fkText;
  int Width = 100; // in screen pixels, as the view shows it
};
using TSheetColumns = std::vector<TSheetColumn>;

enum class TSheetLineKind
{
  lkCaption, // the column captions
  lkGroup,   // a group row: Text holds its caption with the summaries
  lkData,    // a row: Values hold its cells
  lkFooter   // the footer: Texts hold the summaries under their columns
};

// One line of what a view shows, all rows and groups expanded. Columns are the
// columns this line belongs to (a detail list has its own); Indent shifts the
// line that many columns to the right (detail lines under their master row).
struct TSheetLine
{
  TSheetLineKind Kind = TSheetLineKind::lkData;
  int Level = 0;
  int Indent = 0;
  const TSheetColumns* Columns = nullptr;
  QString Text;
  std::vector<QVariant> Values;
  QStringList Texts;

  // The text of column pColumn as the view shows it.
  QString CellText(int pColumn) const;
};

// What a view shows, line by line, for the exporters and the print link: a
// title, the columns of the outer list, and a walk over the lines (which may
// be made more than once). The view and its data must outlive the sheet.
class TDashboardSheet
{
public:
  using TVisitor = std::function<void(const TSheetLine&)>;
  using TWalker = std::function<void(const TVisitor&)>;

  TDashboardSheet(QString pTitle, TSheetColumns pColumns, TWalker pWalker)
      : FTitle(std::move(pTitle)), FColumns(std::move(pColumns)), FWalker(std::move(pWalker))
  {
  }

  const QString& Title() const { return FTitle; }
  // What a printed page says at its top: the title unless set.
  const QString& Heading() const { return FHeading.isEmpty() ? FTitle : FHeading; }
  void SetHeading(const QString& pHeading) { FHeading = pHeading; }
  const TSheetColumns& Columns() const { return FColumns; }
  void Walk(const TVisitor& pVisitor) const { FWalker(pVisitor); }
  // About how many lines a walk gives, for the progress of an export; 0 when
  // not known.
  qint64 LineCount() const { return FLineCount; }
  void SetLineCount(qint64 pLines) { FLineCount = pLines; }
  // The columns the widest line takes, indent included: the outer list's
  // unless set (a detail list one column to the right may reach further).
  int Span() const { return FSpan > 0 ? FSpan : static_cast<int>(FColumns.size()); }
  void SetSpan(int pSpan) { FSpan = pSpan; }

private:
  QString FTitle;
  QString FHeading;
  TSheetColumns FColumns;
  TWalker FWalker;
  qint64 FLineCount = 0;
  int FSpan = 0;
};

// The visible columns of a list, in order, with their widths.
TSheetColumns VisibleColumns(const TDashboardGroupingModel& pModel);

// A list view: captions, the groups with their rows, the footer when the
// layout has summaries.
TDashboardSheet ListSheet(const TDashboardGroupingModel& pModel, const QString& pTitle);

// The heading of a printed list (TDashboardSheet::SetHeading): the title, the events of the rows that pass
// the filter (EVE_NOME, the first three by name) and the period searched, as in
// "Listagem • Festa de São João • 01/05/2024 00:00:00 até 31/05/2024 23:59:59".
// Parts the list has not (no event column, no period) are left out.
QString ListHeading(const QString& pTitle, const TDashboardGroupingModel& pModel, const QDateTime& pInicial,
                    const QDateTime& pFinal);

// The equipment grid: every master row followed by its detail list (captions,
// rows, footer) one column to the right. Detail rows are those of pDetail
// whose pLinkField equals the master row's pMasterKey.
TDashboardSheet MasterDetailSheet(const TDashboardGroupingModel& pMaster, TDashboardDataSet& pDetail,
                                  const TDashboardListLayout& pDetailLayout, const QString& pMasterKey,
                                  const QString& pLinkField, const QString& pTitle);
