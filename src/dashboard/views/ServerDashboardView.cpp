/*
 * Builds the dashboard window over one TServerDashboardCTR that holds the data sets. It has a
 * period bar, the outer tabs Ingressos and Fichas (each with inner Listagem, OLAP and Gráfico
 * pages) plus Equipamentos, and a footer of action buttons. Every search goes through
 * BtnPesquisarClick, which checks the period, filters the controller and hands the period to the
 * lists; the quick-period buttons only fill the edits first. Print, customise, layout and export
 * act on the visible view, found by CurrentView through FInnerPages and FInnerViews. The first
 * show sets default dates and restores the saved session; the destructor saves it again.
 */
#include "dashboard/views/ServerDashboardView.h"

#include "common/Clock.h"
#include "common/Exception.h"
#include "common/MessageContext.h"
#include "common/Progress.h"
#include "dashboard/DashboardPeriod.h"
#include "dashboard/DashboardSession.h"
#include "dashboard/EventoNoite.h"
#include "dashboard/pivotviews/DashboardPivotPages.h"
#include "dashboard/ServerDashboardCTR.h"
#include "dashboard/views/DashboardListView.h"
#include "dashboard/views/FechamentoDialog.h"
#include "db/ServerDatabase.h"
#include "logging/Logger.h"
#include "views/Platform.h"
#include "views/Preloader.h"
#include "views/ViewAction.h"
#include "widgets/DateTimeEdit.h"
#include "widgets/FileDialogs.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
TLayoutFileInfo ListLayoutFile(const QString& pName)
{
  // All list layout files share the same folder, lst extension and filter, and only pName differs
  // from list to list.
  return {QStringLiteral("Listagem"), pName, QStringLiteral("lst"), QStringLiteral("Listagem (*.lst)|*.lst")};
}

struct TExportDialog
{
  TExportFormat Format;
  const char* Title;
  const char* Filter;
  const char* Extension;
};

// One entry per export format, giving the save dialog's title, its filter and the suffix added to
// the proposed name.
constexpr TExportDialog CExportDialogs[] = {
    {TExportFormat::efExcel, "Exportar Dashboard Excel", "Excel .xls|*.xls", "xls"},
    {TExportFormat::efText, "Exportar Dashboard Texto", "Texto .txt|*.txt", "txt"},
    {TExportFormat::efHtml, "Exportar Dashboard HTML", "HTML .html|*.html", "html"},
    {TExportFormat::efXml, "Exportar Dashboard XML", "XML .xml|*.xml", "xml"},
    {TExportFormat::efPdf, "Exportar Dashboard PDF", "PDF .pdf|*.pdf", "pdf"},
};

// The hourglass for one scope, restored also when the work fails.
class TWaitCursor
{
public:
  // Override cursors stack, so the destructor's restore undoes exactly this one even when an
  // exception leaves the scope.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A page that a later view takes over (pivot table, chart).
QWidget* Placeholder(const QString& pText)
{
  // The label has no parent until it is added as a tab, and SetInnerPageView deletes it when a
  // real view takes that tab.
  auto* lLabel = new QLabel(pText);
  lLabel->setAlignment(Qt::AlignCenter);
  lLabel->setObjectName(QStringLiteral("Placeholder"));
  return lLabel;
}
} // namespace

TServerDashboardView::TServerDashboardView(QWidget* pParent) : TServerBaseMDIChildView(pParent)
{
  setObjectName(QStringLiteral("TServerDashboardView"));
  setWindowTitle(QStringLiteral("Dashboard"));
  FDashboardCTR = new TServerDashboardCTR(this);

  auto* lLayout = new QVBoxLayout(this);
  lLayout->addLayout(CreatePeriodBar());
  // CreatePages runs BuildPopupMenu, which makes FMenuExportar. It must come before CreateFooter,
  // which hands that menu to the Exportar button.
  CreatePages();
  lLayout->addWidget(FPcDashboard, 1);
  lLayout->addLayout(CreateFooter());
  // Seventeen columns need the room: the window opens maximised inside the
  // main window and keeps this size for when the user restores it.
  resize(1000, 640);
  setWindowState(Qt::WindowMaximized);
}

QPushButton* TServerDashboardView::NewGuardedButton(const char* pName, const QString& pText,
                                                    const char* pMethod,
                                                    void (TServerDashboardView::*pHandler)())
{
  // Each click runs through Guarded under pMethod's name, and pHandler is a member pointer called
  // on this.
  auto* lButton = new QPushButton(pText, this);
  lButton->setObjectName(QString::fromLatin1(pName));
  connect(lButton, &QPushButton::clicked, this,
          [this, pMethod, pHandler] { Guarded(pMethod, [this, pHandler] { (this->*pHandler)(); }); });
  return lButton;
}

void TServerDashboardView::AddShortcut(const QKeySequence& pKeys, const std::function<void()>& pHandler)
{
  auto* lKeys = new QShortcut(pKeys, this);
  // The key works only while focus is inside this window or one of its children.
  lKeys->setContext(Qt::WidgetWithChildrenShortcut);
  connect(lKeys, &QShortcut::activated, this, pHandler);
}

QLayout* TServerDashboardView::CreatePeriodBar()
{
  auto* lTop = new QHBoxLayout;
  lTop->addWidget(new QLabel(QStringLiteral("Período: "), this));
  FEdtDtHrInicio = new TDateTimeEdit(this);
  FEdtDtHrInicio->setObjectName(QStringLiteral("EdtDtHrInicio"));
  lTop->addWidget(FEdtDtHrInicio);
  lTop->addWidget(new QLabel(QStringLiteral(" até "), this));
  FEdtDtHrFim = new TDateTimeEdit(this);
  FEdtDtHrFim->setObjectName(QStringLiteral("EdtDtHrFim"));
  // The end edit's picked time is the last second of a day.
  FEdtDtHrFim->SetPickedTime(QTime(23, 59, 59));
  lTop->addWidget(FEdtDtHrFim);
  QPushButton* lPesquisar = NewGuardedButton("BtnPesquisar", QStringLiteral("Pesquisar..."),
                                             "BtnPesquisarClick", &TServerDashboardView::BtnPesquisarClick);
  lTop->addWidget(lPesquisar);
  // The periods an operator asks for most, each searched at once.
  const QString lVirada = QTime(CHoraInicioDia, 0).toString(QStringLiteral("hh:mm:ss"));
  QPushButton* lHoje = NewGuardedButton("BtnHoje", QStringLiteral("Hoje"), "BtnHojeClick",
                                        &TServerDashboardView::BtnHojeClick);
  lHoje->setToolTip(
      QStringLiteral("Pesquisa as vendas do dia do local: das %1 de hoje às %2 de amanhã (de madrugada, "
                     "a noite que começou ontem)")
          .arg(lVirada, QTime(CHoraInicioDia, 0).addSecs(-1).toString(QStringLiteral("hh:mm:ss"))));
  QPushButton* lEstaNoite = NewGuardedButton("BtnEstaNoite", QStringLiteral("Esta noite"),
                                             "BtnEstaNoiteClick", &TServerDashboardView::BtnEstaNoiteClick);
  lEstaNoite->setToolTip(
      QStringLiteral(
          "Pesquisa as vendas desta noite do evento, da sua hora de início até as %1 da manhã seguinte")
          .arg(lVirada));
  QPushButton* lPeriodoEvento =
      NewGuardedButton("BtnPeriodoEvento", QStringLiteral("Período do evento"), "BtnPeriodoEventoClick",
                       &TServerDashboardView::BtnPeriodoEventoClick);
  lPeriodoEvento->setToolTip(
      QStringLiteral("Pesquisa as vendas do evento desta noite, do seu início ao fim da sua última noite"));
  for (QPushButton* lButton : {lHoje, lEstaNoite, lPeriodoEvento})
    lTop->addWidget(lButton);
  lTop->addStretch();
  // Enter in either end of the period searches, as does F5.
  for (TDateTimeEdit* lEdit : {FEdtDtHrInicio, FEdtDtHrFim})
    connect(lEdit, &QLineEdit::returnPressed, lPesquisar, &QPushButton::click);
  AddShortcut(QKeySequence(Qt::Key_F5), [lPesquisar] { lPesquisar->click(); });
  return lTop;
}

void TServerDashboardView::CreatePages()
{
  TDashboardListView::TOptions lIngressos;
  // Each list gets its own column layout and layout file name. Equipamentos also gets the Caixas
  // data as a detail list, joined on the key columns EQP_ID and EQC_EQP_ID.
  lIngressos.Layout = IngressosListLayout();
  lIngressos.LayoutFile = ListLayoutFile(QStringLiteral("Ingresso_Listagem"));
  FGrdIngListagem = new TDashboardListView(&FDashboardCTR->Ingressos(), lIngressos, this);
  FGrdIngListagem->setObjectName(QStringLiteral("GrdIngListagem"));
  TDashboardListView::TOptions lFichas;
  lFichas.Layout = FichasListLayout();
  lFichas.LayoutFile = ListLayoutFile(QStringLiteral("Ficha_Listagem"));
  FGrdFichasListagem = new TDashboardListView(&FDashboardCTR->Fichas(), lFichas, this);
  FGrdFichasListagem->setObjectName(QStringLiteral("GrdFichasListagem"));
  TDashboardListView::TOptions lEquipamentos;
  lEquipamentos.Layout = EquipamentosListLayout();
  lEquipamentos.LayoutFile = ListLayoutFile(QStringLiteral("Equipamento_Listagem"));
  FGrdEquipamentos = new TDashboardListView(&FDashboardCTR->Equipamentos(), lEquipamentos, this);
  FGrdEquipamentos->setObjectName(QStringLiteral("GrdEquipamentos"));
  FGrdEquipamentos->SetDetail(&FDashboardCTR->Caixas(), CaixasListLayout(), QStringLiteral("EQP_ID"),
                              QStringLiteral("EQC_EQP_ID"));

  FPcDashboard = new QTabWidget(this);
  FPcDashboard->setObjectName(QStringLiteral("PcDashboard"));
  // The tab order must match the TPage values, because CurrentView, CurrentListView and
  // ExportFileName compare currentIndex with pgIngressos, pgFichas and pgEquipamentos.
  FPcDashboard->addTab(NewSalesPage(pgIngressos, FGrdIngListagem), QStringLiteral("Ingressos"));
  FPcDashboard->addTab(NewSalesPage(pgFichas, FGrdFichasListagem), QStringLiteral("Fichas"));
  FPcDashboard->addTab(FGrdEquipamentos, QStringLiteral("Equipamentos"));

  BuildPopupMenu();
  // The pivot and chart views replace the OLAP and Gráfico placeholders.
  SetSalesViews(pgIngressos, FGrdIngListagem, NewIngressosPivotView(&FDashboardCTR->Ingressos(), this),
                NewIngressosChartView(&FDashboardCTR->Ingressos(), this));
  SetSalesViews(pgFichas, FGrdFichasListagem, NewFichasPivotView(&FDashboardCTR->Fichas(), this),
                NewFichasChartView(&FDashboardCTR->Fichas(), this));
  // A right-click in any list opens the shared Procedimentos menu at the point the list reports.
  for (TDashboardListView* lList : {FGrdIngListagem, FGrdFichasListagem, FGrdEquipamentos})
    connect(lList, &TDashboardListView::ContextMenuRequested, this,
            [this](const QPoint& pAt) { FPopupMenuExp->popup(pAt); });
}

void TServerDashboardView::SetSalesViews(TPage pPage, TDashboardListView* pList, TServerPivotView* pPivot,
                                         TServerChartView* pChart)
{
  SetInnerPageView(pPage, ipOLAP, pPivot);
  SetInnerPageView(pPage, ipGrafico, pChart);
  // One filter per page: the list's reaches the pivot table and the chart.
  pPivot->SetRowFilter(pList->Model().Layout().Filter);
  pChart->SetRowFilter(pList->Model().Layout().Filter);
  connect(pList, &TDashboardListView::FilterChanged, pPivot, &TServerPivotView::SetRowFilter);
  connect(pList, &TDashboardListView::FilterChanged, pChart, &TServerChartView::SetRowFilter);
}

QLayout* TServerDashboardView::CreateFooter()
{
  auto* lFooter = new QHBoxLayout;
  lFooter->addWidget(NewGuardedButton("BtnFechar", QStringLiteral("Fechar"), "BtnFecharClick",
                                      &TServerDashboardView::BtnFecharClick));
  // What the last action did (a file written, the event searched), without a box.
  FLblResultado = new QLabel(this);
  FLblResultado->setObjectName(QStringLiteral("LblResultado"));
  FLblResultado->setTextFormat(Qt::RichText);
  FLblResultado->setTextInteractionFlags(Qt::TextBrowserInteraction);
  connect(FLblResultado, &QLabel::linkActivated, this,
          [](const QString& pLink) { ShellLauncher().OpenDocument(QUrl(pLink).toLocalFile()); });
  lFooter->addWidget(FLblResultado, 1);
  lFooter->addWidget(NewGuardedButton("BtnFiltro", QStringLiteral("Aplicar Filtro"), "BtnFiltroClick",
                                      &TServerDashboardView::BtnFiltroClick));
  lFooter->addWidget(NewGuardedButton("BtnProcedimentos", QStringLiteral("Procedimentos"),
                                      "BtnProcedimentosClick", &TServerDashboardView::BtnProcedimentosClick));
  auto* lExportar = new QPushButton(QStringLiteral("Exportar"), this);
  lExportar->setObjectName(QStringLiteral("BtnExportar"));
  lExportar->setMenu(FMenuExportar);
  lFooter->addWidget(lExportar);
  QPushButton* lImprimir = NewGuardedButton("BtnImprimir", QStringLiteral("Imprimir"), "BtnImprimirClick",
                                            &TServerDashboardView::BtnImprimirClick);
  lImprimir->setToolTip(QStringLiteral("Imprimir (Ctrl+P)"));
  lFooter->addWidget(lImprimir);
  lFooter->addWidget(NewGuardedButton("BtnFechamento", QStringLiteral("Fechamento"), "BtnFechamentoClick",
                                      &TServerDashboardView::BtnFechamentoClick));
  AddShortcut(QKeySequence::Print, [this] { Guarded("BtnImprimirClick", [this] { BtnImprimirClick(); }); });
  return lFooter;
}

TServerDashboardView::~TServerDashboardView()
{
  // Saving comes first, while every view still exists to give its layout.
  SaveSession();
  // The views go before the data they show.
  delete FPcDashboard;
  delete FDashboardCTR;
}

QWidget* TServerDashboardView::NewSalesPage(TPage pPage, TDashboardListView* pList)
{
  auto* lInner = new QTabWidget(this);
  lInner->setObjectName(pPage == pgIngressos ? QStringLiteral("PcIngressos") : QStringLiteral("PcFichas"));
  lInner->setTabPosition(QTabWidget::South);
  lInner->addTab(pList, QStringLiteral("Listagem"));
  lInner->addTab(Placeholder(QStringLiteral("Tabela dinâmica (OLAP)")), QStringLiteral("OLAP"));
  lInner->addTab(Placeholder(QStringLiteral("Gráfico")), QStringLiteral("Gráfico"));
  // Inner pages and views are indexed by TPage; only Ingressos and Fichas get entries here.
  FInnerPages[pPage] = lInner;
  FInnerViews[pPage][ipListagem] = pList;
  return lInner;
}

QTabWidget& TServerDashboardView::InnerPages(TPage pPage)
{
  // Every page other than Fichas, Equipamentos included, gets the Ingressos inner tabs.
  return *FInnerPages.at(pPage == pgFichas ? pgFichas : pgIngressos);
}

void TServerDashboardView::SetInnerPageView(TPage pPage, TInnerPage pInner, IDashboardPageView* pView)
{
  // Equipamentos has no inner tabs and Listagem stays fixed, so for these, and for a null view,
  // the tabs are left as they are.
  if (pPage == pgEquipamentos || pInner == ipListagem || !pView)
    return;
  QTabWidget* lInner = FInnerPages[pPage];
  // The new view keeps the placeholder's caption, and insertTab puts it back at the same index so
  // the tab order and TInnerPage values stay aligned.
  const QString lCaption = lInner->tabText(pInner);
  QWidget* lOld = lInner->widget(pInner);
  lInner->removeTab(pInner);
  delete lOld;
  QWidget* lWidget = pView->Widget();
  lInner->insertTab(pInner, lWidget, lCaption);
  FInnerViews[pPage][pInner] = pView;
  // The menu opens at the click mapped to global coordinates from the view's own widget.
  lWidget->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lWidget, &QWidget::customContextMenuRequested, this,
          [this, lWidget](const QPoint& pAt) { FPopupMenuExp->popup(lWidget->mapToGlobal(pAt)); });
}

IDashboardPageView* TServerDashboardView::CurrentView()
{
  const int lPage = FPcDashboard->currentIndex();
  if (lPage == pgEquipamentos)
    return FGrdEquipamentos;
  // currentIndex is -1 on an empty tab widget; clamping to 0 falls back to Listagem.
  const int lInner = std::max(0, FInnerPages[lPage]->currentIndex());
  return FInnerViews[lPage][lInner];
}

TDashboardListView& TServerDashboardView::CurrentListView()
{
  switch (FPcDashboard->currentIndex())
  {
  case pgFichas:
    return *FGrdFichasListagem;
  case pgEquipamentos:
    return *FGrdEquipamentos;
  default:
    break;
  }
  return *FGrdIngListagem;
}

void TServerDashboardView::BuildPopupMenu()
{
  FPopupMenuExp = new QMenu(this);
  FPopupMenuExp->setObjectName(QStringLiteral("PopupMenuExp"));
  // Every menu action runs through Guarded under its own name, as the buttons do.
  auto lAdd = [this](const char* pName, const char* pText, std::function<void()> pHandler) {
    QAction* lAction = FPopupMenuExp->addAction(QString::fromUtf8(pText));
    lAction->setObjectName(QString::fromLatin1(pName));
    connect(lAction, &QAction::triggered, this, [this, pName, pHandler] { Guarded(pName, pHandler); });
    return lAction;
  };
  // The exports are also the menu of the footer's "Exportar".
  FMenuExportar = new QMenu(this);
  FMenuExportar->setObjectName(QStringLiteral("MenuExportar"));
  // addActions puts these same QAction objects into both menus, so the single triggered connection
  // made in lAdd serves the footer menu and the popup alike.
  FMenuExportar->addActions(
      {lAdd("ExportarparaExcel1Click", "Exportar para Excel", [this] { Export(TExportFormat::efExcel); }),
       lAdd("ExportarparaPDF1Click", "Exportar para PDF", [this] { Export(TExportFormat::efPdf); }),
       lAdd("ExportarparaHTML1Click", "Exportar para HTML", [this] { Export(TExportFormat::efHtml); }),
       lAdd("ExportarparaXML1Click", "Exportar para XML", [this] { Export(TExportFormat::efXml); }),
       lAdd("ExportarparaTexto1Click", "Exportar para Texto", [this] { Export(TExportFormat::efText); })});
  FPopupMenuExp->addSeparator();
  lAdd("Imprimir1Click", "Imprimir", [this] { Imprimir1Click(); });
  FPopupMenuExp->addSeparator();
  lAdd("Customizar1Click", "Customizar", [this] { Customizar1Click(); });
  FPopupMenuExp->addSeparator();
  lAdd("Salvar1Click", "Salvar Layout", [this] { Salvar1Click(); });
  lAdd("CarregarLayout1Click", "Carregar Layout", [this] { CarregarLayout1Click(); });
}

void TServerDashboardView::Guarded(const char* pMethod, const std::function<void()>& pHandler)
{
  // The action is reported under the qualified name, for example
  // TServerDashboardView.BtnPesquisarClick.
  RunViewAction(QStringLiteral("TServerDashboardView.") + QString::fromLatin1(pMethod), QString(), pHandler);
}

void TServerDashboardView::showEvent(QShowEvent* pEvent)
{
  TServerBaseMDIChildView::showEvent(pEvent);
  // FormShow runs only on the first show; later show events keep whatever the user has set.
  if (!FShown)
  {
    FShown = true;
    FormShow();
  }
}

void TServerDashboardView::FormShow()
{
  FPcDashboard->setCurrentIndex(pgIngressos);
  for (QTabWidget* lInner : FInnerPages)
    lInner->setCurrentIndex(ipListagem);
  const QDateTime lNow = Now();
  // By default the period runs from this time thirty days ago to this time tomorrow, so at 14:00
  // it spans 14:00 to 14:00.
  FEdtDtHrInicio->SetValue(lNow.addDays(-30));
  FEdtDtHrFim->SetValue(lNow.addDays(1));
  // Restoring after the defaults lets a saved period and saved layouts override them.
  RestoreSession();
  FEdtDtHrInicio->setFocus();
}

std::vector<IDashboardPageView*> TServerDashboardView::SessionViews() const
{
  std::vector<IDashboardPageView*> lViews;
  // The inner views of Ingressos and Fichas come first, then the Equipamentos list.
  for (const auto& lPage : FInnerViews)
    lViews.insert(lViews.end(), lPage.cbegin(), lPage.cend());
  lViews.push_back(FGrdEquipamentos);
  return lViews;
}

void TServerDashboardView::RestoreSession()
{
  // What cannot be read leaves the window as it starts, without a word: the
  // log says why.
  const auto lQuietly = [](const std::function<void()>& pStep) {
    try
    {
      pStep();
    }
    catch (...)
    {
      Logger().Error(QStringLiteral("TServerDashboardView.RestoreSession: ") + CurrentExceptionMessage());
    }
  };
  lQuietly([this] {
    const TDashboardPeriod lPeriod = LoadDashboardPeriod();
    // An invalid saved period keeps the default dates.
    if (!lPeriod.Valid())
      return;
    FEdtDtHrInicio->SetValue(lPeriod.Inicial);
    FEdtDtHrFim->SetValue(lPeriod.Final);
  });
  for (IDashboardPageView* lView : SessionViews())
    lQuietly([lView] {
      const TLayoutFileInfo lInfo = lView->LayoutFile();
      const QString lFileName = DashboardSessionFile(lInfo.Name, lInfo.Extension);
      // A view without a saved session file keeps its built-in layout.
      if (QFileInfo::exists(lFileName))
        lView->LoadLayout(lFileName);
    });
}

void TServerDashboardView::SaveSession()
{
  // A window that was never shown has nothing of the user's to keep.
  if (!FShown)
    return;
  // The first failure skips the remaining layouts; the error is only logged, so the destructor
  // carries on.
  try
  {
    // The period is saved as the edits' text, whether or not it is a valid period.
    SaveDashboardPeriod(FEdtDtHrInicio->text(), FEdtDtHrFim->text());
    for (IDashboardPageView* lView : SessionViews())
    {
      const TLayoutFileInfo lInfo = lView->LayoutFile();
      lView->SaveLayout(DashboardSessionFile(lInfo.Name, lInfo.Extension));
    }
  }
  catch (...)
  {
    Logger().Error(QStringLiteral("TServerDashboardView.SaveSession: ") + CurrentExceptionMessage());
  }
}

void TServerDashboardView::BtnPesquisarClick()
{
  // The period is parsed from the edits' text. When it is invalid, the warning is shown and focus
  // goes to the end that is wrong.
  const TDashboardPeriod lPeriod = CheckDashboardPeriod(FEdtDtHrInicio->text(), FEdtDtHrFim->text());
  if (!lPeriod.Valid())
  {
    MessageContext().Show(lPeriod.Warning, TSeverity::svWarn);
    (lPeriod.WrongEnd == TDashboardPeriod::TEnd::peFinal ? FEdtDtHrFim : FEdtDtHrInicio)->setFocus();
    return;
  }
  {
    // A period of a whole festival takes seconds to read.
    TWaitCursor lWait;
    // The wait cursor's scope ends here, before any message box can show.
    FDashboardCTR->Filtrar(lPeriod.Inicial, lPeriod.Final);
  }
  // FPeriodo changes only after a filter that succeeded. A throw from Filtrar leaves it as it was
  // and goes on to Guarded.
  FPeriodo = lPeriod;
  FLblResultado->clear();
  FGrdIngListagem->SetPeriod(lPeriod.Inicial, lPeriod.Final);
  FGrdFichasListagem->SetPeriod(lPeriod.Inicial, lPeriod.Final);
  // Only the two sales data sets are checked for emptiness; Equipamentos is not.
  if (FDashboardCTR->Ingressos().IsEmpty() && FDashboardCTR->Fichas().IsEmpty())
    MessageContext().Show(QStringLiteral("Nenhuma informação foi localizada no período informado!"),
                          TSeverity::svInfo);
}

void TServerDashboardView::SearchPeriod(const TDashboardPeriod& pPeriod)
{
  // The edits are filled first so the period passes through the same parsing and checks as a typed
  // search.
  FEdtDtHrInicio->SetValue(pPeriod.Inicial);
  FEdtDtHrFim->SetValue(pPeriod.Final);
  BtnPesquisarClick();
}

void TServerDashboardView::BtnHojeClick()
{
  SearchPeriod(PeriodoHoje(Now()));
}

void TServerDashboardView::SearchEvento(bool pEstaNoite)
{
  const QDateTime lAgora = Now();
  // The event is looked up on the server for the current time.
  const std::optional<TEventoNoite> lEvento = FindEventoNoite(ServerConnection(), lAgora);
  if (!lEvento)
  {
    MessageContext().Show(QStringLiteral("Nenhum evento com data de início foi encontrado!"),
                          TSeverity::svInfo);
    return;
  }
  SearchPeriod(pEstaNoite ? PeriodoEstaNoite(*lEvento, lAgora) : PeriodoEvento(*lEvento));
  // Set after the search, which clears the label, so the event name stays; it is escaped because
  // the label reads rich text.
  FLblResultado->setText(QStringLiteral("Evento: ") + lEvento->Nome.toHtmlEscaped());
}

void TServerDashboardView::BtnEstaNoiteClick()
{
  SearchEvento(true);
}

void TServerDashboardView::BtnPeriodoEventoClick()
{
  SearchEvento(false);
}

void TServerDashboardView::ShowResult(const QString& pText)
{
  // Escaped because FLblResultado shows rich text.
  FLblResultado->setText(pText.toHtmlEscaped());
}

void TServerDashboardView::ShowFileResult(const QString& pText, const QString& pFileName)
{
  // The href holds the file URL and the visible text the native path; linkActivated turns the URL
  // back with toLocalFile to open the file.
  FLblResultado->setText(QStringLiteral("%1 <a href=\"%2\">%3</a>")
                             .arg(pText.toHtmlEscaped(),
                                  QUrl::fromLocalFile(pFileName).toString().toHtmlEscaped(),
                                  QDir::toNativeSeparators(pFileName).toHtmlEscaped()));
}

void TServerDashboardView::BtnFiltroClick()
{
  CurrentListView().ShowFilterEditor();
}

void TServerDashboardView::BtnImprimirClick()
{
  Imprimir1Click();
}

void TServerDashboardView::BtnFechamentoClick()
{
  // The period searched, when both ends read; otherwise the whole event.
  const TDashboardPeriod lPeriod = CheckDashboardPeriod(FEdtDtHrInicio->text(), FEdtDtHrFim->text());
  const QString lPdf = ShowFechamento(this, lPeriod.Inicial, lPeriod.Final);
  // An empty path, or a file that does not exist afterwards, shows nothing.
  if (!lPdf.isEmpty() && QFileInfo::exists(lPdf))
    ShowFileResult(QStringLiteral("Fechamento gravado:"), lPdf);
}

void TServerDashboardView::BtnProcedimentosClick()
{
  // The Procedimentos menu opens at the mouse pointer.
  FPopupMenuExp->popup(QCursor::pos());
}

void TServerDashboardView::BtnFecharClick()
{
  close();
}

void TServerDashboardView::Imprimir1Click()
{
  // A null view, when the current slot has none, does nothing.
  if (IDashboardPageView* lView = CurrentView())
    lView->PrintPreview();
}

void TServerDashboardView::Customizar1Click()
{
  if (IDashboardPageView* lView = CurrentView())
    lView->ToggleCustomization();
}

void TServerDashboardView::Salvar1Click()
{
  IDashboardPageView* lView = CurrentView();
  if (!lView)
    return;
  const TLayoutFileInfo lInfo = lView->LayoutFile();
  // An empty name means the dialog was cancelled.
  const QString lFileName = SaveFileDialog(lInfo.Folder, lInfo.Name, lInfo.Extension, lInfo.Filter);
  if (lFileName.isEmpty())
    return;
  lView->SaveLayout(lFileName);
  // Success is reported only if the file is there after saving.
  if (QFileInfo::exists(lFileName))
    ShowResult(lFileName + QStringLiteral(" salvo com sucesso!"));
}

void TServerDashboardView::CarregarLayout1Click()
{
  IDashboardPageView* lView = CurrentView();
  if (!lView)
    return;
  const TLayoutFileInfo lInfo = lView->LayoutFile();
  const QString lFileName = OpenFileDialog(lInfo.Folder, lInfo.Extension, lInfo.Filter);
  if (lFileName.isEmpty())
    return;
  if (!QFileInfo::exists(lFileName))
  {
    MessageContext().Show(lFileName + QStringLiteral(" o arquivo selecionado não existe!"),
                          TSeverity::svWarn);
    return;
  }
  lView->LoadLayout(lFileName);
}

bool TServerDashboardView::ExportList(IDashboardPageView* pView, TExportFormat pFormat,
                                      const QString& pFileName)
{
  // Only lists export through a sheet behind the busy window; pivot and chart views export
  // themselves directly.
  auto* lList = dynamic_cast<TDashboardListView*>(pView);
  if (!lList)
  {
    pView->Export(pFormat, pFileName);
    return true;
  }
  // A festival's list takes a while: its lines are written on a worker
  // thread behind the busy window, "i de n" with Cancelar.
  const TDashboardSheet lSheet = lList->Sheet();
  try
  {
    Preloader::RunInBackground([&](const TProgress&) { ExportSheet(lSheet, pFormat, pFileName); },
                               QStringLiteral("Exportando..."));
  }
  catch (const EOperacaoCancelada&)
  {
    // A cancel is reported in the label and returns false, so Export skips its pause and its
    // success message. Other exceptions reach Guarded.
    ShowResult(QStringLiteral("A operação de exportação foi cancelada!"));
    return false;
  }
  return true;
}

void TServerDashboardView::Export(TExportFormat pFormat)
{
  IDashboardPageView* lView = CurrentView();
  if (!lView)
    return;
  // A format with no entry falls back to the first one, Excel.
  const TExportDialog* lDialog = &CExportDialogs[0];
  for (const auto& lCandidate : CExportDialogs)
    if (lCandidate.Format == pFormat)
      lDialog = &lCandidate;
  TFileChooserRequest lRequest;
  lRequest.Kind = TFileChooserRequest::TKind::fkSave;
  lRequest.Title = QString::fromUtf8(lDialog->Title);
  lRequest.Filter = QString::fromUtf8(lDialog->Filter);
  lRequest.DefaultSuffix = QString::fromLatin1(lDialog->Extension);
  lRequest.StartFolder = DocumentsFolder();
  // The proposed name is ExportFileName plus the suffix, such as ".pdf".
  lRequest.ProposedName = ExportFileName() + u'.' + lRequest.DefaultSuffix;
  const QString lFileName = ChooseFile(lRequest);
  if (lFileName.isEmpty())
  {
    ShowResult(QStringLiteral("A operação de exportação foi cancelada!"));
    return;
  }
  {
    TWaitCursor lWait;
    if (!ExportList(lView, pFormat, lFileName))
      return;
    // The hourglass stays for another 500 ms while events keep being processed.
    QEventLoop lPause;
    QTimer::singleShot(500, &lPause, &QEventLoop::quit);
    lPause.exec();
  }
  // Said in the window, with a link that opens the file: no box to close.
  if (QFileInfo::exists(lFileName))
    ShowFileResult(QStringLiteral("Arquivo gerado com sucesso:"), lFileName);
}

QString TServerDashboardView::ExportFileName() const
{
  const int lPage = FPcDashboard->currentIndex();
  // The base name is the tab captions, such as "Ingressos Listagem", or only "Equipamentos".
  QString lView = FPcDashboard->tabText(lPage);
  if (lPage != pgEquipamentos)
    lView += u' ' + FInnerPages[lPage]->tabText(FInnerPages[lPage]->currentIndex());
  // The event when the rows are of one event only.
  TDashboardDataSet& lRows = lPage == pgIngressos
                                 ? FDashboardCTR->Ingressos()
                                 : (lPage == pgFichas ? FDashboardCTR->Fichas() : FDashboardCTR->Caixas());
  const int lEvento = lRows.FieldIndex(QStringLiteral("EVE_NOME"));
  QString lNome;
  // The name survives only if every row has the same EVE_NOME. Rows A, A, B clear it at the third
  // row, and no rows leave it empty.
  for (int r = 0; r < lRows.RowCount(); ++r)
  {
    const QString lRowNome = lRows.Value(r, lEvento).toString();
    if (r > 0 && lRowNome != lNome)
    {
      lNome.clear();
      break;
    }
    lNome = lRowNome;
  }
  // The day is the start of the last successful search, or else the start of today's period by the
  // day-turn hour.
  const QDate lDia = FPeriodo.Valid() && FPeriodo.Inicial.isValid() ? FPeriodo.Inicial.date()
                                                                    : PeriodoHoje(Now()).Inicial.date();
  // The date is written as dd-MM-yyyy, after the view and the event name.
  return ProposedFileName({lView, lNome, lDia.toString(QStringLiteral("dd-MM-yyyy"))});
}
