#pragma once

#include "dashboard/DashboardPageView.h"
#include "dashboard/DashboardPeriod.h"
#include "views/BaseViews.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class QKeySequence;
class QLabel;
class QLayout;
class QMenu;
class QPushButton;
class QTabWidget;
class TDashboardListView;
class TDateTimeEdit;
class TServerChartView;
class TServerDashboardCTR;
class TServerPivotView;

// The dashboard window: the sales of a period as lists (and, beside them,
// pivot tables and charts), the equipment with their cash sessions, and the
// context menu PopupMenuExp with exports, printing, customization and layouts
// for the view on the current page; the exports ("Exportar") and printing are
// also buttons of the footer. A child of the main window; closing it
// destroys it. Database failures raised by its data module at creation reach
// the caller; failures of its handlers are shown as error messages.
class TServerDashboardView : public TServerBaseMDIChildView
{
  Q_OBJECT

public:
  // The pages of PcDashboard and the inner pages of "Ingressos" and "Fichas".
  enum TPage
  {
    pgIngressos,
    pgFichas,
    pgEquipamentos
  };
  enum TInnerPage
  {
    ipListagem,
    ipOLAP,
    ipGrafico
  };

  explicit TServerDashboardView(QWidget* pParent = nullptr);
  ~TServerDashboardView() override;

  TServerDashboardCTR& DashboardCTR() { return *FDashboardCTR; }
  TDateTimeEdit& EdtDtHrInicio() { return *FEdtDtHrInicio; }
  TDateTimeEdit& EdtDtHrFim() { return *FEdtDtHrFim; }
  QTabWidget& PcDashboard() { return *FPcDashboard; }
  QTabWidget& InnerPages(TPage pPage);
  QMenu& PopupMenuExp() { return *FPopupMenuExp; }
  // The five exports, the menu of the footer's "Exportar".
  QMenu& MenuExportar() { return *FMenuExportar; }
  TDashboardListView& GrdIngListagem() { return *FGrdIngListagem; }
  TDashboardListView& GrdFichasListagem() { return *FGrdFichasListagem; }
  TDashboardListView& GrdEquipamentos() { return *FGrdEquipamentos; }
  IDashboardPageView* InnerView(TPage pPage, TInnerPage pInner) { return FInnerViews.at(pPage).at(pInner); }

  // Puts a view (a pivot table or a chart) on an inner page of "Ingressos" or
  // "Fichas" in place of its placeholder; the window owns it from then on.
  void SetInnerPageView(TPage pPage, TInnerPage pInner, IDashboardPageView* pView);
  // The view the menu acts on: from the selected page and inner page.
  IDashboardPageView* CurrentView();
  // The list of the current page, whatever inner page is shown.
  TDashboardListView& CurrentListView();

  void BtnPesquisarClick();
  // "Hoje": the venue's day (DashboardPeriod.h); "Esta noite" and "Período do
  // evento": of tonight's event (EventoNoite.h). Each searches at once.
  void BtnHojeClick();
  void BtnEstaNoiteClick();
  void BtnPeriodoEventoClick();
  void BtnFiltroClick();
  void BtnImprimirClick();
  // The closing report of an event the user picks, over the period shown.
  void BtnFechamentoClick();
  void BtnProcedimentosClick();
  void BtnFecharClick();
  void Imprimir1Click();
  void Customizar1Click();
  void Salvar1Click();
  void CarregarLayout1Click();
  void Export(TExportFormat pFormat);
  // The line that tells what the last action did.
  QLabel& LblResultado() { return *FLblResultado; }

protected:
  void showEvent(QShowEvent* pEvent) override;

private:
  void FormShow();
  // The period and the layout of every view as the window last closed, kept
  // in the program folder (DashboardSession.h).
  std::vector<IDashboardPageView*> SessionViews() const;
  void RestoreSession();
  void SaveSession();
  // The parts of the window, built once by the constructor: the period with
  // its search buttons, the pages with their views, the footer's buttons.
  QLayout* CreatePeriodBar();
  void CreatePages();
  QLayout* CreateFooter();
  QWidget* NewSalesPage(TPage pPage, TDashboardListView* pList);
  // The pivot table and the chart of a sales page, which follow its list's filter.
  void SetSalesViews(TPage pPage, TDashboardListView* pList, TServerPivotView* pPivot,
                     TServerChartView* pChart);
  // A button whose click runs pHandler guarded, logged as pMethod.
  QPushButton* NewGuardedButton(const char* pName, const QString& pText, const char* pMethod,
                                void (TServerDashboardView::*pHandler)());
  void AddShortcut(const QKeySequence& pKeys, const std::function<void()>& pHandler);
  void BuildPopupMenu();
  // Exports a list behind the busy window with Cancelar, other views at once;
  // false when the user cancelled (the file was not written).
  bool ExportList(IDashboardPageView* pView, TExportFormat pFormat, const QString& pFileName);
  // "Ingressos Listagem - Festa de São João - 13-12-2026": the view, the event
  // when its rows are of one, the date the period starts.
  QString ExportFileName() const;
  void SearchPeriod(const TDashboardPeriod& pPeriod);
  void SearchEvento(bool pEstaNoite);
  void ShowResult(const QString& pText);
  // pText followed by the file's name as a link that opens it.
  void ShowFileResult(const QString& pText, const QString& pFileName);
  // Runs a handler; a failure is logged and shown as an error, as the
  // program's default handling does.
  void Guarded(const char* pMethod, const std::function<void()>& pHandler);

  TServerDashboardCTR* FDashboardCTR;
  TDateTimeEdit* FEdtDtHrInicio;
  TDateTimeEdit* FEdtDtHrFim;
  QTabWidget* FPcDashboard;
  std::array<QTabWidget*, 2> FInnerPages{};
  std::array<std::array<IDashboardPageView*, 3>, 2> FInnerViews{};
  TDashboardListView* FGrdIngListagem;
  TDashboardListView* FGrdFichasListagem;
  TDashboardListView* FGrdEquipamentos;
  QMenu* FPopupMenuExp;
  QMenu* FMenuExportar;
  QLabel* FLblResultado;
  TDashboardPeriod FPeriodo;
  bool FShown = false;
};
