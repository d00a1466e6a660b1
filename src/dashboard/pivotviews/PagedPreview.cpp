#include "dashboard/pivotviews/PagedPreview.h"

#include "dashboard/export/DashboardPrintLink.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

namespace
{
TPagedPreviewHandler& Handler()
{
  static TPagedPreviewHandler lHandler;
  return lHandler;
}
} // namespace

void SetPagedPreviewHandler(TPagedPreviewHandler pHandler)
{
  Handler() = std::move(pHandler);
}

void ShowPagedPreview(const QString& pReportTitle, const TPagePainter& pPainter, QWidget* pParent,
                      QPageLayout::Orientation pOrientation)
{
  if (Handler())
  {
    Handler()(pReportTitle, pPainter);
    return;
  }
  QPrinter lPrinter(QPrinter::HighResolution);
  lPrinter.setPageLayout(TDashboardPrintLink::PageLayout(pOrientation));
  lPrinter.setDocName(pReportTitle);
  QPrintPreviewDialog lPreview(&lPrinter, pParent);
  lPreview.setWindowTitle(pReportTitle);
  QObject::connect(&lPreview, &QPrintPreviewDialog::paintRequested, &lPreview,
                   [&pPainter](QPrinter* pPrinter) { pPainter(*pPrinter); });
  // Maximising alone leaves a dialog at its tiny size where no window manager
  // obliges: it takes the screen itself, the page fitted to its width.
  if (const QScreen* lScreen = pParent ? pParent->screen() : QGuiApplication::primaryScreen())
    lPreview.setGeometry(lScreen->availableGeometry());
  if (auto* lPages = lPreview.findChild<QPrintPreviewWidget*>())
    lPages->fitToWidth();
  RoundZoomFigure(lPreview);
  lPreview.setWindowState(Qt::WindowMaximized);
  lPreview.exec();
}

void RoundZoomFigure(QPrintPreviewDialog& pPreview)
{
  // Qt writes the zoom as "111.3%" whatever the locale; a whole figure
  // reads the same in pt_BR and is still what its field accepts.
  auto* lZoom = pPreview.findChild<QComboBox*>();
  if (!lZoom || !lZoom->lineEdit())
    return;
  QLineEdit* lEdit = lZoom->lineEdit();
  const auto lRound = [lEdit] {
    static const QRegularExpression lFraction(QStringLiteral("^\\d+\\.\\d+%$"));
    if (!lFraction.match(lEdit->text()).hasMatch())
      return;
    const QSignalBlocker lBlocker(lEdit);
    lEdit->setText(QString::number(qRound(lEdit->text().chopped(1).toDouble())) + u'%');
  };
  QObject::connect(lEdit, &QLineEdit::textChanged, lEdit, lRound);
  lRound();
}

void ShowSheetPreview(const TDashboardSheet& pSheet, const QString& pReportTitle, QWidget* pParent)
{
  const TDashboardPrintLink lLink(pSheet.Heading());
  ShowPagedPreview(
      pReportTitle, [&pSheet, &lLink](QPagedPaintDevice& pDevice) { lLink.Print(pSheet, pDevice); }, pParent,
      TDashboardPrintLink::Orientation(pSheet));
}
