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
} // namespace

QPageLayout TDashboardPrintLink::PageLayout(QPageLayout::Orientation pOrientation)
{
  return QPageLayout(QPageSize(QPageSize::A4), pOrientation, QMarginsF(12.7, 12.7, 12.7, 12.7),
                     QPageLayout::Millimeter);
}

int TDashboardPrintLink::Print(const TDashboardSheet& pSheet, QPagedPaintDevice& pDevice) const
{
  pDevice.setPageLayout(PageLayout(pDevice.pageLayout().orientation()));
  QPainter lPainter;
  if (!lPainter.begin(&pDevice))
    return 0;

  const double lDpi = pDevice.logicalDpiY();
  auto lMm = [lDpi](double pMillimetres) { return pMillimetres / 25.4 * lDpi; };
  const QRectF lArea(QPointF(0, 0), QSizeF(pDevice.width(), pDevice.height()));
  const QRectF lHeader(lArea.left(), lArea.top(), lArea.width(), lMm(CHeaderMillimetres));
  const QRectF lFooter(lArea.left(), lArea.bottom() - lMm(CFooterMillimetres), lArea.width(),
                       lMm(CFooterMillimetres));
  const QRectF lBody(lArea.left(), lHeader.bottom() + lMm(2), lArea.width(),
                     lFooter.top() - lMm(2) - (lHeader.bottom() + lMm(2)));
  const double lPad = lMm(0.8);
  const double lSlack = lMm(0.3);
  const double lIndentWidth = lMm(6);

  // What decides the widths: captions, the longest texts, the summaries.
  TColumnSets lSets;
  bool lFirstLine = true;
  bool lFirstIsCaption = false;
  pSheet.Walk([&](const TSheetLine& pLine) {
    if (lFirstLine)
      lFirstIsCaption = pLine.Kind == TSheetLineKind::lkCaption;
    lFirstLine = false;
    TColumnSet& lSet = lSets.Sets[static_cast<size_t>(lSets.SetOf(pLine))];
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

  // The largest font at which every set fits the page's width; at the
  // smallest, the sets that still do not fit are split into bands.
  TFonts lFonts;
  for (double lPoints = CPoints;; lPoints -= CFontStep)
  {
    const bool lLast = lPoints - CFontStep < CMinimumPoints - 1e-9;
    lFonts.Plain = QFont(QStringLiteral("DejaVu Sans"));
    lFonts.Plain.setPointSizeF(lPoints);
    lFonts.Bold = lFonts.Plain;
    lFonts.Bold.setBold(true);
    const QFontMetricsF lPlain(lFonts.Plain, &pDevice);
    const QFontMetricsF lBold(lFonts.Bold, &pDevice);
    const double lMinimumText = lPlain.averageCharWidth() * CMinimumTextCharacters;
    bool lFits = true;
    for (TColumnSet& lSet : lSets.Sets)
    {
      const size_t lCount = lSet.Columns.size();
      lSet.Natural.assign(lCount, 0);
      lSet.Minimum.assign(lCount, 0);
      lSet.Width.assign(lCount, 0);
      for (size_t c = 0; c < lCount; ++c)
      {
        double lData = 0;
        for (const QString& lText : lSet.Data[c].Texts())
          lData = std::max(lData, lPlain.horizontalAdvance(lText));
        double lSummary = 0;
        for (const QString& lText : lSet.Summaries[c])
          lSummary = std::max(lSummary, lPlain.horizontalAdvance(lText));
        const QString& lCaption = lSet.Columns[c].Label;
        const double lNatural = std::max({lData, lSummary, lBold.horizontalAdvance(lCaption)});
        double lMinimum = lNatural;
        if (!IsWhole(lSet.Columns[c].Kind))
          lMinimum = std::max({lSummary, LongestWord(lBold, lCaption), std::min(lData, lMinimumText)});
        else
          lMinimum = std::max({lData, lSummary, LongestWord(lBold, lCaption)});
        // A hair over the measure: the painter's layout of a text must not
        // find it a fraction too wide for its own width.
        lSet.Natural[c] = lNatural + 2 * lPad + lSlack;
        lSet.Minimum[c] = std::min(lMinimum, lNatural) + 2 * lPad + lSlack;
      }
      const double lAvailable = lBody.width() - lSet.Indent * lIndentWidth;
      lSet.Bands.clear();
      std::vector<int> lBand;
      double lUsed = 0;
      // A band takes the columns that fit with their longest texts in a few lines.
      for (size_t c = 0; c < lCount; ++c)
      {
        const double lWidth = WidthForLines(lSet, static_cast<int>(c), CFewLines, lPad);
        if (!lBand.empty() && lUsed + lWidth > lAvailable)
        {
          lSet.Bands.push_back(lBand);
          lBand.clear();
          lUsed = 0;
        }
        lBand.push_back(static_cast<int>(c));
        lUsed += lWidth;
      }
      lSet.Bands.push_back(lBand);
      lFits = lFits && lSet.Bands.size() == 1;
      for (const auto& lEach : lSet.Bands)
        SpreadBand(lSet, lEach, lAvailable, lPad);
      lSet.Lines.assign(lCount, {});
      lSet.GroupLines.clear();
    }
    lFonts.LineHeight = lPlain.lineSpacing();
    lFonts.RowPad = std::ceil(lPlain.height() * 0.4);
    if (lFits || lLast)
      break;
  }
  size_t lBandCount = 1;
  for (const TColumnSet& lSet : lSets.Sets)
    lBandCount = std::max(lBandCount, lSet.Bands.size());

  QTextOption lWrap;
  lWrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  const QFontMetricsF lPlain(lFonts.Plain, &pDevice);
  const QFontMetricsF lBold(lFonts.Bold, &pDevice);
  // Lines a text takes at a width (one when it fits).
  auto lLinesOf = [&](const QString& pText, double pWidth, bool pBold, QHash<QString, int>& pCache) {
    if (pText.isEmpty())
      return 1;
    auto lIt = pCache.constFind(pText);
    if (lIt != pCache.constEnd())
      return lIt.value();
    const QFontMetricsF& lMetrics = pBold ? lBold : lPlain;
    int lLines = 1;
    if (lMetrics.horizontalAdvance(pText) > pWidth)
    {
      lPainter.setFont(pBold ? lFonts.Bold : lFonts.Plain);
      const QRectF lNeeded = lPainter.boundingRect(QRectF(0, 0, pWidth, 1e6), pText, lWrap);
      lLines = std::max(1, static_cast<int>(std::lround(lNeeded.height() / lFonts.LineHeight)));
    }
    pCache.insert(pText, lLines);
    return lLines;
  };

  // A line's height in a band; 0 when the line has nothing in that band.
  auto lHeight = [&](const TSheetLine& pLine, TColumnSet& pSet, size_t pBand) -> double {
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
      lLines =
          lLinesOf(pLine.Text, lWidth - pLine.Level * lIndentWidth / 2 - 2 * lPad, true, pSet.GroupLines);
      break;
    }
    case TSheetLineKind::lkCaption:
    case TSheetLineKind::lkData:
      for (const int c : lColumns)
        if (!IsWhole(pSet.Columns[c].Kind) || pLine.Kind == TSheetLineKind::lkCaption)
          lLines = std::max(lLines, lLinesOf(PrintedText(pLine, c), pSet.Width[c] - 2 * lPad,
                                             pLine.Kind == TSheetLineKind::lkCaption, pSet.Lines[c]));
      break;
    case TSheetLineKind::lkFooter:
      break;
    }
    return lLines * lFonts.LineHeight + lFonts.RowPad;
  };

  auto lDrawLine = [&](const TSheetLine& pLine, TColumnSet& pSet, size_t pBand, double pTop, double pHeight) {
    const std::vector<int>& lColumns = pSet.Bands[pBand];
    const double lLeft = lBody.left() + pLine.Indent * lIndentWidth;
    double lRight = lLeft;
    for (const int c : lColumns)
      lRight += pSet.Width[c];
    const QRectF lRow(lLeft, pTop, lRight - lLeft, pHeight);
    const double lTextTop = pTop + lFonts.RowPad / 2;
    switch (pLine.Kind)
    {
    case TSheetLineKind::lkGroup:
    {
      const double lGroupLeft = lLeft + pLine.Level * lIndentWidth / 2;
      lPainter.fillRect(QRectF(lGroupLeft, pTop, lRight - lGroupLeft, pHeight), CGroupShade);
      lPainter.setFont(lFonts.Bold);
      QTextOption lOption = lWrap;
      lOption.setAlignment(Qt::AlignLeft | Qt::AlignTop);
      lPainter.drawText(QRectF(lGroupLeft + lPad, lTextTop, lRight - lGroupLeft - 2 * lPad, pHeight),
                        pLine.Text, lOption);
      return;
    }
    case TSheetLineKind::lkCaption:
      lPainter.fillRect(lRow, CCaptionShade);
      lPainter.setFont(lFonts.Bold);
      break;
    case TSheetLineKind::lkFooter:
      lPainter.fillRect(lRow, CGroupShade);
      lPainter.setFont(lFonts.Plain);
      break;
    case TSheetLineKind::lkData:
      lPainter.setFont(lFonts.Plain);
      break;
    }
    double lX = lLeft;
    for (const int c : lColumns)
    {
      const double lWidth = pSet.Width[c];
      const QString lText = PrintedText(pLine, c);
      if (!lText.isEmpty())
      {
        const TFieldKind lKind = pSet.Columns[c].Kind;
        const bool lRightAligned = pLine.Kind != TSheetLineKind::lkCaption &&
                                   (lKind == TFieldKind::fkMoney || lKind == TFieldKind::fkInteger);
        const QRectF lCell(lX + lPad, lTextTop, lWidth - 2 * lPad, pHeight);
        QTextOption lOption;
        lOption.setAlignment((lRightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        // Whole values never wrap; should one not fit, it runs over rather than being cut.
        const bool lWraps = pLine.Kind == TSheetLineKind::lkCaption ||
                            (pLine.Kind == TSheetLineKind::lkData && !IsWhole(lKind));
        lOption.setWrapMode(lWraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        lPainter.drawText(lCell, lText, lOption);
      }
      lX += lWidth;
    }
    if (pLine.Kind == TSheetLineKind::lkData)
    {
      lPainter.setPen(CGridLine);
      lPainter.drawLine(QPointF(lRow.left(), lRow.bottom()), QPointF(lRow.right(), lRow.bottom()));
      lPainter.setPen(Qt::black);
    }
  };

  // Runs over the sheet band by band: counts the pages, or paints them.
  const QString lPrinted = DateTimeToText(Now());
  int lPages = 0;
  auto lRun = [&](bool pPaint) {
    int lPage = 0;
    for (size_t lBand = 0; lBand < lBandCount; ++lBand)
    {
      double lY = 0;
      bool lPageOpen = false;
      bool lFirst = true;
      TSheetLine lCaption;
      int lCaptionSet = -1;
      auto lStartPage = [&] {
        if (pPaint)
        {
          if (lPage > 0)
            pDevice.newPage();
          lPainter.setFont(QFont(lFonts.Bold.family(), 11, QFont::Bold));
          lPainter.setPen(Qt::black);
          lPainter.drawText(lHeader, Qt::AlignHCenter | Qt::AlignVCenter, FReportTitle);
          lPainter.setFont(lFonts.Plain);
          lPainter.drawText(lFooter, Qt::AlignLeft | Qt::AlignVCenter, lPrinted);
          lPainter.drawText(lFooter, Qt::AlignRight | Qt::AlignVCenter,
                            QStringLiteral("Página %1 de %2").arg(lPage + 1).arg(lPages));
        }
        ++lPage;
        lY = 0;
        lPageOpen = true;
      };
      auto lPlace = [&](const TSheetLine& pLine, TColumnSet& pSet, double pHeight) {
        if (pPaint)
          lDrawLine(pLine, pSet, lBand, lBody.top() + lY, pHeight);
        lY += pHeight;
      };
      lSets.NewWalk();
      pSheet.Walk([&](const TSheetLine& pLine) {
        const int lSetIndex = lSets.SetOf(pLine);
        TColumnSet& lSet = lSets.Sets[static_cast<size_t>(lSetIndex)];
        const bool lIsCaption = lFirst && lFirstIsCaption;
        lFirst = false;
        const double lLineHeight = lHeight(pLine, lSet, lBand);
        if (lIsCaption)
        {
          lCaption = pLine;
          lCaption.Columns = &lSet.Columns;
          lCaptionSet = lSetIndex;
        }
        if (lLineHeight <= 0)
          return;
        if (!lPageOpen)
          lStartPage();
        else if (lY > 0 && lY + lLineHeight > lBody.height())
        {
          lStartPage();
          if (lCaptionSet >= 0 && !lIsCaption)
          {
            TColumnSet& lCaptionColumns = lSets.Sets[static_cast<size_t>(lCaptionSet)];
            lPlace(lCaption, lCaptionColumns, lHeight(lCaption, lCaptionColumns, lBand));
          }
        }
        lPlace(pLine, lSet, lLineHeight);
      });
      if (!lPageOpen && lBand == 0)
        lStartPage();
    }
    return lPage;
  };
  lPages = lRun(false);
  lRun(true);
  lPainter.end();
  return lPages;
}
