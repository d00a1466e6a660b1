#include "dashboard/export/DashboardPrintLink.h"

#include "common/Clock.h"
#include "common/Conversions.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPageSize>
#include <QPainter>
#include <QSet>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
const QColor CCaptionShade(200, 200, 200);
const QColor CGroupShade(225, 225, 225);
const QColor CGridLine(190, 190, 190);
constexpr double CFontStep = 0.5;
// The longest texts of a column kept to measure it; dates all have one form.
constexpr int CSampleTexts = 48;
constexpr int CDateSamples = 64;
// A text column is not made narrower than this many average characters
// (unless its content is shorter).
constexpr int CMinimumTextCharacters = 10;
// Longest texts wrapping into more lines than this call for a smaller font.
constexpr int CFewLines = 3;

bool IsWhole(TFieldKind pKind)
{
  return pKind != TFieldKind::fkText;
}

QString PrintedText(const TSheetLine& pLine, int pColumn)
{
  QString lText = pLine.Kind == TSheetLineKind::lkData ? pLine.CellText(pColumn) : pLine.Texts.value(pColumn);
  if (lText.contains(u'\n'))
    lText.replace(u'\n', QStringLiteral(" / "));
  return lText;
}

// The longest texts of one column (by characters), without repeats.
class TSamples
{
public:
  void Add(const QString& pText)
  {
    if (pText.isEmpty() || pText.size() < FShortest || FSeen.contains(pText))
      return;
    FSeen.insert(pText);
    FTexts.append(pText);
    if (FTexts.size() >= 2 * CSampleTexts)
    {
      std::sort(FTexts.begin(), FTexts.end(),
                [](const QString& pLeft, const QString& pRight) { return pLeft.size() > pRight.size(); });
      FTexts.resize(CSampleTexts);
      FShortest = FTexts.back().size();
      FSeen = QSet<QString>(FTexts.begin(), FTexts.end());
    }
  }
  const QStringList& Texts() const { return FTexts; }

private:
  QStringList FTexts;
  QSet<QString> FSeen;
  qsizetype FShortest = 0;
};

// One set of columns of the sheet (a list; a detail list has its own) with
// what decides their widths, and, once laid out, their bands and widths.
struct TColumnSet
{
  TSheetColumns Columns;
  int Indent = 0;
  std::vector<TSamples> Data;
  std::vector<QStringList> Summaries;
  std::vector<int> DateSamples;

  // Laid out for one font:
  std::vector<double> Natural;
  std::vector<double> Minimum;
  std::vector<std::vector<int>> Bands;
  std::vector<double> Width;              // per column, within its band
  std::vector<QHash<QString, int>> Lines; // per column: wrapped lines of a text
  QHash<QString, int> GroupLines;
};

QString Signature(const TSheetLine& pLine)
{
  QString lSignature = QString::number(pLine.Indent);
  for (const auto& lColumn : *pLine.Columns)
    lSignature += u'|' + lColumn.Name;
  return lSignature;
}

// Finds the column set of each line by its columns and indent.
class TColumnSets
{
public:
  int SetOf(const TSheetLine& pLine)
  {
    auto lIt = FByPointer.constFind(pLine.Columns);
    if (lIt != FByPointer.constEnd() && FIndentOf.value(pLine.Columns) == pLine.Indent)
      return lIt.value();
    const QString lSignature = Signature(pLine);
    int lSet = FBySignature.value(lSignature, -1);
    if (lSet < 0)
    {
      lSet = static_cast<int>(Sets.size());
      TColumnSet lNew;
      lNew.Columns = *pLine.Columns;
      lNew.Indent = pLine.Indent;
      lNew.Data.resize(lNew.Columns.size());
      lNew.Summaries.resize(lNew.Columns.size());
      lNew.DateSamples.assign(lNew.Columns.size(), 0);
      Sets.push_back(std::move(lNew));
      FBySignature.insert(lSignature, lSet);
    }
    FByPointer.insert(pLine.Columns, lSet);
    FIndentOf.insert(pLine.Columns, pLine.Indent);
    return lSet;
  }
  // Pointers to columns may be reused by another walk.
  void NewWalk()
  {
    FByPointer.clear();
    FIndentOf.clear();
  }

  std::vector<TColumnSet> Sets;

private:
  QHash<const TSheetColumns*, int> FByPointer;
  QHash<const TSheetColumns*, int> FIndentOf;
  QHash<QString, int> FBySignature;
};

double LongestWord(const QFontMetricsF& pMetrics, const QString& pText)
{
  double lWidest = 0;
  for (const QString& lWord : pText.split(u' ', Qt::SkipEmptyParts))
    lWidest = std::max(lWidest, pMetrics.horizontalAdvance(lWord));
  return lWidest;
}

// The width a column wants for its longest text in pLines lines (a little
// over the exact share, as words do not break evenly).
double WidthForLines(const TColumnSet& pSet, int pColumn, int pLines, double pPad)
{
  return std::clamp((pSet.Natural[pColumn] - 2 * pPad) / pLines * 1.15 + 2 * pPad, pSet.Minimum[pColumn],
                    pSet.Natural[pColumn]);
}

// Spreads pAvailable over the columns of a band and returns the lines the
// longest texts take. Natural widths are stretched to fill the page when
// they fit; otherwise every column is given the width that lets its longest
// text take the fewest lines, alike for all of them, so that no column wraps
// into a tower while others stay wide (amounts, dates and numbers never go
// below their minimum, which keeps them on one line).
int SpreadBand(TColumnSet& pSet, const std::vector<int>& pBand, double pAvailable, double pPad)
{
  double lNatural = 0;
  for (const int c : pBand)
    lNatural += pSet.Natural[c];
  if (lNatural <= pAvailable)
  {
    for (const int c : pBand)
      pSet.Width[c] = pSet.Natural[c] * (lNatural > 0 ? pAvailable / lNatural : 1.0);
    return 1;
  }
  auto lWanted = [&](int c, int pLines) { return WidthForLines(pSet, c, pLines, pPad); };
  constexpr int CMostLines = 40;
  for (int lLines = 2; lLines <= CMostLines; ++lLines)
  {
    double lSum = 0;
    for (const int c : pBand)
      lSum += lWanted(c, lLines);
    if (lSum > pAvailable && lLines < CMostLines)
      continue;
    // What is left goes to the text columns that would still wrap.
    double lSlack = 0;
    for (const int c : pBand)
      lSlack += pSet.Natural[c] - lWanted(c, lLines);
    const double lLeft = pAvailable - lSum;
    for (const int c : pBand)
    {
      const double lWidth = lWanted(c, lLines);
      pSet.Width[c] = lLeft >= 0 ? lWidth + (lSlack > 0 ? lLeft * (pSet.Natural[c] - lWidth) / lSlack : 0.0)
                                 : lWidth * pAvailable / lSum;
    }
    return lLines;
  }
  return CMostLines;
}

// The fonts and measures of one run over the sheet.
struct TFonts
{
  QFont Plain;
  QFont Bold;
  double LineHeight = 0;
  double RowPad = 0;
};

// One print of a sheet on one device: samples what decides the column
// widths, chooses the font and the bands, then runs over the sheet once to
// count the pages and once more to paint them.
class TPrintRun
{
public:
  TPrintRun(const TDashboardSheet& pSheet, QPagedPaintDevice& pDevice, QPainter& pPainter,
            const QString& pTitle);

  // Returns the number of pages.
  int Print();

private:
  double Mm(double pMillimetres) const { return pMillimetres / 25.4 * FDpi; }
  void Sample();
  void ChooseFont();
  bool LayOut(TColumnSet& pSet, const QFontMetricsF& pPlain, const QFontMetricsF& pBold, double pMinimumText);
  int LinesOf(const QString& pText, double pWidth, bool pBold, QHash<QString, int>& pCache);
  double Height(const TSheetLine& pLine, TColumnSet& pSet, size_t pBand);
  void DrawLine(const TSheetLine& pLine, const TColumnSet& pSet, size_t pBand, double pTop, double pHeight);
  void DrawCells(const TSheetLine& pLine, const TColumnSet& pSet, size_t pBand, double pLeft, double pTextTop,
                 double pHeight);
  void RunBand(size_t pBand);
  void StartPage();
  void Place(const TSheetLine& pLine, TColumnSet& pSet, size_t pBand, double pHeight);

  const TDashboardSheet& FSheet;
  QPagedPaintDevice& FDevice;
  QPainter& FPainter;
  const QString& FTitle;
  const double FDpi;
  QRectF FHeader;
  QRectF FFooter;
  QRectF FBody;
  double FPad;
  double FSlack;
  double FIndentWidth;

  TColumnSets FSets;
  bool FFirstIsCaption = false;
  TFonts FFonts;
  size_t FBandCount = 1;
  QTextOption FWrap;
  std::optional<QFontMetricsF> FPlain;
  std::optional<QFontMetricsF> FBold;

  // The run over the sheet: painting or only counting the pages.
  bool FPaint = false;
  QString FPrinted;
  int FPages = 0;
  int FPage = 0;
  double FY = 0;
  bool FPageOpen = false;
};

TPrintRun::TPrintRun(const TDashboardSheet& pSheet, QPagedPaintDevice& pDevice, QPainter& pPainter,
                     const QString& pTitle)
    : FSheet(pSheet), FDevice(pDevice), FPainter(pPainter), FTitle(pTitle), FDpi(pDevice.logicalDpiY())
{
  const QRectF lArea(QPointF(0, 0), QSizeF(pDevice.width(), pDevice.height()));
  FHeader = QRectF(lArea.left(), lArea.top(), lArea.width(), Mm(TDashboardPrintLink::CHeaderMillimetres));
  FFooter = QRectF(lArea.left(), lArea.bottom() - Mm(TDashboardPrintLink::CFooterMillimetres), lArea.width(),
                   Mm(TDashboardPrintLink::CFooterMillimetres));
  FBody = QRectF(lArea.left(), FHeader.bottom() + Mm(2), lArea.width(),
                 FFooter.top() - Mm(2) - (FHeader.bottom() + Mm(2)));
  FPad = Mm(0.8);
  FSlack = Mm(0.3);
  FIndentWidth = Mm(6);
  FWrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

int TPrintRun::Print()
{
  Sample();
  ChooseFont();
  FPlain.emplace(FFonts.Plain, &FDevice);
  FBold.emplace(FFonts.Bold, &FDevice);
  FPrinted = DateTimeToText(Now());
  for (const bool lPaint : {false, true})
  {
    FPaint = lPaint;
    FPage = 0;
    for (size_t lBand = 0; lBand < FBandCount; ++lBand)
      RunBand(lBand);
    FPages = FPage;
  }
  return FPages;
}

// What decides the widths: captions, the longest texts, the summaries.
void TPrintRun::Sample()
{
  bool lFirstLine = true;
  FSheet.Walk([&](const TSheetLine& pLine) {
    if (lFirstLine)
      FFirstIsCaption = pLine.Kind == TSheetLineKind::lkCaption;
    lFirstLine = false;
    TColumnSet& lSet = FSets.Sets[static_cast<size_t>(FSets.SetOf(pLine))];
    if (pLine.Kind == TSheetLineKind::lkFooter)
      for (size_t c = 0; c < lSet.Columns.size(); ++c)
        lSet.Summaries[c].append(PrintedText(pLine, static_cast<int>(c)));
    if (pLine.Kind != TSheetLineKind::lkData)
      return;
    for (size_t c = 0; c < lSet.Columns.size(); ++c)
    {
      // Every date reads alike: a few stand for all.
      if (lSet.Columns[c].Kind == TFieldKind::fkDateTime && lSet.DateSamples[c]++ >= CDateSamples)
        continue;
      lSet.Data[c].Add(PrintedText(pLine, static_cast<int>(c)));
    }
  });
}

// The largest font at which every set fits the page's width; at the
// smallest, the sets that still do not fit are split into bands.
void TPrintRun::ChooseFont()
{
  for (double lPoints = TDashboardPrintLink::CPoints;; lPoints -= CFontStep)
  {
    const bool lLast = lPoints - CFontStep < TDashboardPrintLink::CMinimumPoints - 1e-9;
    FFonts.Plain = QFont(QStringLiteral("DejaVu Sans"));
    FFonts.Plain.setPointSizeF(lPoints);
    FFonts.Bold = FFonts.Plain;
    FFonts.Bold.setBold(true);
    const QFontMetricsF lPlain(FFonts.Plain, &FDevice);
    const QFontMetricsF lBold(FFonts.Bold, &FDevice);
    const double lMinimumText = lPlain.averageCharWidth() * CMinimumTextCharacters;
    bool lFits = true;
    for (TColumnSet& lSet : FSets.Sets)
      lFits = LayOut(lSet, lPlain, lBold, lMinimumText) && lFits;
    FFonts.LineHeight = lPlain.lineSpacing();
    FFonts.RowPad = std::ceil(lPlain.height() * 0.4);
    if (lFits || lLast)
      break;
  }
  for (const TColumnSet& lSet : FSets.Sets)
    FBandCount = std::max(FBandCount, lSet.Bands.size());
}

// Measures a set's columns at one font and spreads them over bands; true
// when they fit one band.
bool TPrintRun::LayOut(TColumnSet& pSet, const QFontMetricsF& pPlain, const QFontMetricsF& pBold,
                       double pMinimumText)
{
  const size_t lCount = pSet.Columns.size();
  pSet.Natural.assign(lCount, 0);
  pSet.Minimum.assign(lCount, 0);
  pSet.Width.assign(lCount, 0);
  for (size_t c = 0; c < lCount; ++c)
  {
    double lData = 0;
    for (const QString& lText : pSet.Data[c].Texts())
      lData = std::max(lData, pPlain.horizontalAdvance(lText));
    double lSummary = 0;
    for (const QString& lText : pSet.Summaries[c])
      lSummary = std::max(lSummary, pPlain.horizontalAdvance(lText));
    const QString& lCaption = pSet.Columns[c].Label;
    const double lNatural = std::max({lData, lSummary, pBold.horizontalAdvance(lCaption)});
    double lMinimum = lNatural;
    if (!IsWhole(pSet.Columns[c].Kind))
      lMinimum = std::max({lSummary, LongestWord(pBold, lCaption), std::min(lData, pMinimumText)});
    else
      lMinimum = std::max({lData, lSummary, LongestWord(pBold, lCaption)});
    // A hair over the measure: the painter's layout of a text must not
    // find it a fraction too wide for its own width.
    pSet.Natural[c] = lNatural + 2 * FPad + FSlack;
    pSet.Minimum[c] = std::min(lMinimum, lNatural) + 2 * FPad + FSlack;
  }
  const double lAvailable = FBody.width() - pSet.Indent * FIndentWidth;
  pSet.Bands.clear();
  std::vector<int> lBand;
  double lUsed = 0;
  // A band takes the columns that fit with their longest texts in a few lines.
  for (size_t c = 0; c < lCount; ++c)
  {
    const double lWidth = WidthForLines(pSet, static_cast<int>(c), CFewLines, FPad);
    if (!lBand.empty() && lUsed + lWidth > lAvailable)
    {
      pSet.Bands.push_back(lBand);
      lBand.clear();
      lUsed = 0;
    }
    lBand.push_back(static_cast<int>(c));
    lUsed += lWidth;
  }
  pSet.Bands.push_back(lBand);
  for (const auto& lEach : pSet.Bands)
    SpreadBand(pSet, lEach, lAvailable, FPad);
  pSet.Lines.assign(lCount, {});
  pSet.GroupLines.clear();
  return pSet.Bands.size() == 1;
}

// Lines a text takes at a width (one when it fits).
int TPrintRun::LinesOf(const QString& pText, double pWidth, bool pBold, QHash<QString, int>& pCache)
{
  if (pText.isEmpty())
    return 1;
  auto lIt = pCache.constFind(pText);
  if (lIt != pCache.constEnd())
    return lIt.value();
  const QFontMetricsF& lMetrics = pBold ? *FBold : *FPlain;
  int lLines = 1;
  if (lMetrics.horizontalAdvance(pText) > pWidth)
  {
    FPainter.setFont(pBold ? FFonts.Bold : FFonts.Plain);
    const QRectF lNeeded = FPainter.boundingRect(QRectF(0, 0, pWidth, 1e6), pText, FWrap);
    lLines = std::max(1, static_cast<int>(std::lround(lNeeded.height() / FFonts.LineHeight)));
  }
  pCache.insert(pText, lLines);
  return lLines;
}

// A line's height in a band; 0 when the line has nothing in that band.
double TPrintRun::Height(const TSheetLine& pLine, TColumnSet& pSet, size_t pBand)
{
  if (pBand >= pSet.Bands.size())
    return 0;
  int lLines = 1;
  const std::vector<int>& lColumns = pSet.Bands[pBand];
  switch (pLine.Kind)
  {
  case TSheetLineKind::lkGroup:
  {
    double lWidth = 0;
    for (const int c : lColumns)
      lWidth += pSet.Width[c];
    lLines = LinesOf(pLine.Text, lWidth - pLine.Level * FIndentWidth / 2 - 2 * FPad, true, pSet.GroupLines);
    break;
  }
  case TSheetLineKind::lkCaption:
  case TSheetLineKind::lkData:
    for (const int c : lColumns)
      if (!IsWhole(pSet.Columns[c].Kind) || pLine.Kind == TSheetLineKind::lkCaption)
        lLines = std::max(lLines, LinesOf(PrintedText(pLine, c), pSet.Width[c] - 2 * FPad,
                                          pLine.Kind == TSheetLineKind::lkCaption, pSet.Lines[c]));
    break;
  case TSheetLineKind::lkFooter:
    break;
  }
  return lLines * FFonts.LineHeight + FFonts.RowPad;
}

void TPrintRun::DrawLine(const TSheetLine& pLine, const TColumnSet& pSet, size_t pBand, double pTop,
                         double pHeight)
{
  const double lLeft = FBody.left() + pLine.Indent * FIndentWidth;
  double lRight = lLeft;
  for (const int c : pSet.Bands[pBand])
    lRight += pSet.Width[c];
  const QRectF lRow(lLeft, pTop, lRight - lLeft, pHeight);
  const double lTextTop = pTop + FFonts.RowPad / 2;
  switch (pLine.Kind)
  {
  case TSheetLineKind::lkGroup:
  {
    const double lGroupLeft = lLeft + pLine.Level * FIndentWidth / 2;
    FPainter.fillRect(QRectF(lGroupLeft, pTop, lRight - lGroupLeft, pHeight), CGroupShade);
    FPainter.setFont(FFonts.Bold);
    QTextOption lOption = FWrap;
    lOption.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FPainter.drawText(QRectF(lGroupLeft + FPad, lTextTop, lRight - lGroupLeft - 2 * FPad, pHeight),
                      pLine.Text, lOption);
    return;
  }
  case TSheetLineKind::lkCaption:
    FPainter.fillRect(lRow, CCaptionShade);
    FPainter.setFont(FFonts.Bold);
    break;
  case TSheetLineKind::lkFooter:
    FPainter.fillRect(lRow, CGroupShade);
    FPainter.setFont(FFonts.Plain);
    break;
  case TSheetLineKind::lkData:
    FPainter.setFont(FFonts.Plain);
    break;
  }
  DrawCells(pLine, pSet, pBand, lLeft, lTextTop, pHeight);
  if (pLine.Kind == TSheetLineKind::lkData)
  {
    FPainter.setPen(CGridLine);
    FPainter.drawLine(QPointF(lRow.left(), lRow.bottom()), QPointF(lRow.right(), lRow.bottom()));
    FPainter.setPen(Qt::black);
  }
}

void TPrintRun::DrawCells(const TSheetLine& pLine, const TColumnSet& pSet, size_t pBand, double pLeft,
                          double pTextTop, double pHeight)
{
  double lX = pLeft;
  for (const int c : pSet.Bands[pBand])
  {
    const double lWidth = pSet.Width[c];
    const QString lText = PrintedText(pLine, c);
    if (!lText.isEmpty())
    {
      const TFieldKind lKind = pSet.Columns[c].Kind;
      // Amounts and quantities sit at the right of their cells, their captions over them.
      const bool lRightAligned = lKind == TFieldKind::fkMoney || lKind == TFieldKind::fkInteger;
      const QRectF lCell(lX + FPad, pTextTop, lWidth - 2 * FPad, pHeight);
      QTextOption lOption;
      lOption.setAlignment((lRightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
      // Whole values never wrap; should one not fit, it runs over rather than being cut.
      const bool lWraps = pLine.Kind == TSheetLineKind::lkCaption ||
                          (pLine.Kind == TSheetLineKind::lkData && !IsWhole(lKind));
      lOption.setWrapMode(lWraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
      FPainter.drawText(lCell, lText, lOption);
    }
    lX += lWidth;
  }
}

// The sheet's lines in one band, page after page; the column captions
// repeat at the top of every page.
void TPrintRun::RunBand(size_t pBand)
{
  FY = 0;
  FPageOpen = false;
  bool lFirst = true;
  TSheetLine lCaption;
  int lCaptionSet = -1;
  FSets.NewWalk();
  FSheet.Walk([&](const TSheetLine& pLine) {
    const int lSetIndex = FSets.SetOf(pLine);
    TColumnSet& lSet = FSets.Sets[static_cast<size_t>(lSetIndex)];
    const bool lIsCaption = lFirst && FFirstIsCaption;
    lFirst = false;
    const double lLineHeight = Height(pLine, lSet, pBand);
    if (lIsCaption)
    {
      lCaption = pLine;
      lCaption.Columns = &lSet.Columns;
      lCaptionSet = lSetIndex;
    }
    if (lLineHeight <= 0)
      return;
    if (!FPageOpen)
      StartPage();
    else if (FY > 0 && FY + lLineHeight > FBody.height())
    {
      StartPage();
      if (lCaptionSet >= 0 && !lIsCaption)
      {
        TColumnSet& lCaptionColumns = FSets.Sets[static_cast<size_t>(lCaptionSet)];
        Place(lCaption, lCaptionColumns, pBand, Height(lCaption, lCaptionColumns, pBand));
      }
    }
    Place(pLine, lSet, pBand, lLineHeight);
  });
  if (!FPageOpen && pBand == 0)
    StartPage();
}

void TPrintRun::StartPage()
{
  if (FPaint)
  {
    if (FPage > 0)
      FDevice.newPage();
    FPainter.setFont(QFont(FFonts.Bold.family(), 11, QFont::Bold));
    FPainter.setPen(Qt::black);
    FPainter.drawText(FHeader, Qt::AlignHCenter | Qt::AlignVCenter, FTitle);
    FPainter.setFont(FFonts.Plain);
    FPainter.drawText(FFooter, Qt::AlignLeft | Qt::AlignVCenter, FPrinted);
    FPainter.drawText(FFooter, Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("Página %1 de %2").arg(FPage + 1).arg(FPages));
  }
  ++FPage;
  FY = 0;
  FPageOpen = true;
}

void TPrintRun::Place(const TSheetLine& pLine, TColumnSet& pSet, size_t pBand, double pHeight)
{
  if (FPaint)
    DrawLine(pLine, pSet, pBand, FBody.top() + FY, pHeight);
  FY += pHeight;
}
} // namespace

QPageLayout TDashboardPrintLink::PageLayout(QPageLayout::Orientation pOrientation)
{
  return QPageLayout(QPageSize(QPageSize::A4), pOrientation, QMarginsF(12.7, 12.7, 12.7, 12.7),
                     QPageLayout::Millimeter);
}

QPageLayout::Orientation TDashboardPrintLink::Orientation(const TDashboardSheet& pSheet)
{
  // Screen pixels at the usual 96 per inch.
  constexpr double CMillimetresPerPixel = 25.4 / 96.0;
  double lWidth = 0;
  for (const TSheetColumn& lColumn : pSheet.Columns())
    lWidth += lColumn.Width * CMillimetresPerPixel;
  return lWidth > PageLayout().paintRect(QPageLayout::Millimeter).width() ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait;
}

int TDashboardPrintLink::Print(const TDashboardSheet& pSheet, QPagedPaintDevice& pDevice) const
{
  pDevice.setPageLayout(PageLayout(pDevice.pageLayout().orientation()));
  QPainter lPainter;
  if (!lPainter.begin(&pDevice))
    return 0;
  const int lPages = TPrintRun(pSheet, pDevice, lPainter, FReportTitle).Print();
  lPainter.end();
  return lPages;
}
