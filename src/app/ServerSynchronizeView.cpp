/*
 * Builds and drives the synchronisation window. The controller reads the event dataset once;
 * TDataSetModel shows chosen fields of it with captions and state icons, and TPendenciasModel
 * wraps that model, adding the offline counts, for the grid. A button click goes through
 * RunViewAction into RunAction or RunSynchronizeAll: these refresh the counts, ask, run the work
 * in the background, emit ActionFinished and put the result in LblResultado. ShowOffline and
 * ShowOnline turn the three action buttons off and on, with LblAviso saying why.
 */
#include "app/ServerSynchronizeView.h"

#include "app/BackgroundSynchronization.h"
#include "app/DataSetModel.h"
#include "app/PendenciasModel.h"
#include "app/ServerSynchronizeCTR.h"
#include "app/SynchronizeAllNow.h"
#include "common/MessageContext.h"
#include "common/OperatorMessage.h"
#include "logging/Logger.h"
#include "sync/SynchronizeActions.h"
#include "sync/SynchronizeQuestions.h"
#include "views/Preloader.h"
#include "views/Resources.h"
#include "views/ViewAction.h"
#include "widgets/ButtonLook.h"
#include "widgets/RecordNavigator.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// A grid that says so when it has no rows.
class TEventosGrid final : public QTableView
{
public:
  using QTableView::QTableView;

protected:
  // The normal grid is painted first; the notice is drawn over it only when there is no model or
  // it has no rows.
  void paintEvent(QPaintEvent* pEvent) override
  {
    QTableView::paintEvent(pEvent);
    if (model() && model()->rowCount() > 0)
      return;
    QPainter lPainter(viewport());
    lPainter.setPen(palette().color(QPalette::PlaceholderText));
    // Centred horizontally, 12 pixels below the top of the viewport.
    lPainter.drawText(viewport()->rect().adjusted(0, 12, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                      QStringLiteral("<Não existem dados para exibir>"));
  }
};

} // namespace

TServerSynchronizeView::TServerSynchronizeView(QWidget* pParent) : TServerBaseMDIChildView(pParent)
{
  InitViewResources();
  setObjectName(QStringLiteral("TServerSynchronizeView"));
  setWindowTitle(QStringLiteral("Sincronização de Dados"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/sincronizar.png")));
  setWindowState(Qt::WindowMaximized);

  // Order matters: the grid wraps FModel, so CreateModel comes first, and the buttons and labels
  // must exist before the layout and tab order below use them.
  CreateModel();
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  auto* lPage = new QWidget(PageControl);
  lPage->setObjectName(QStringLiteral("TabEventos"));
  PageControl->addTab(lPage, QStringLiteral("Selecione o Evento..."));
  CreateGrid(lPage);
  auto* lPageLayout = new QVBoxLayout(lPage);
  lPageLayout->addWidget(GrdEventos, 1);
  lPageLayout->addWidget(CreateNavigator(lPage));
  QLayout* lFooter = CreateButtons();
  CreateNotices();

  auto* lLayout = new QVBoxLayout(this);
  lLayout->addWidget(LblAviso);
  lLayout->addWidget(PageControl, 1);
  lLayout->addWidget(LblResultado);
  lLayout->addLayout(lFooter);
  setTabOrder(GrdEventos, BtnCancelar);
  setTabOrder(BtnCancelar, BtnDownload);
  setTabOrder(BtnDownload, BtnUpload);
  setTabOrder(BtnUpload, BtnSincronizarTudo);
}

void TServerSynchronizeView::CreateModel()
{
  // The controller reads the events here; if that read throws, this constructor throws and no
  // window is made.
  FSynchronizeCTR = std::make_unique<TServerSynchronizeCTR>();
  FModel =
      new TDataSetModel(FSynchronizeCTR->Evento(),
                        {QStringLiteral("EVE_SITUACAO"), QStringLiteral("EVE_NOME"),
                         QStringLiteral("EVE_LOCAL"), QStringLiteral("CAT_DESCRICAO"),
                         QStringLiteral("ORG_NOME"), QStringLiteral("EVE_CIDADE"), QStringLiteral("EVE_UF")},
                        this);
  FModel->SetCaptions({{QStringLiteral("EVE_SITUACAO"), QStringLiteral("Situação")},
                       {QStringLiteral("EVE_NOME"), QStringLiteral("Evento")},
                       {QStringLiteral("EVE_LOCAL"), QStringLiteral("Local")},
                       {QStringLiteral("CAT_DESCRICAO"), QStringLiteral("Categoria")},
                       {QStringLiteral("ORG_NOME"), QStringLiteral("Organizador")},
                       {QStringLiteral("EVE_CIDADE"), QStringLiteral("Cidade")},
                       {QStringLiteral("EVE_UF"), QStringLiteral("UF")}});
  // Rows whose state is none of these three values get no icon.
  FModel->SetValueIcons(
      QStringLiteral("EVE_SITUACAO"),
      {{QStringLiteral("Aberto"), QIcon(QStringLiteral(":/icons/situacao-aberto.png"))},
       {QStringLiteral("Finalizado"), QIcon(QStringLiteral(":/icons/situacao-finalizado.png"))},
       {QStringLiteral("Cancelado"), QIcon(QStringLiteral(":/icons/situacao-cancelado.png"))}});
}

void TServerSynchronizeView::CreateGrid(QWidget* pPage)
{
  GrdEventos = new TEventosGrid(pPage);
  GrdEventos->setObjectName(QStringLiteral("GrdEventos"));
  // RunAction and SelectedEvento index FModel with the grid's row numbers, so the rows of this
  // model must match FModel's one to one.
  FPendencias = new TPendenciasModel(FModel, this);
  GrdEventos->setModel(FPendencias);
  GrdEventos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the grid for the buttons; the arrows move between rows.
  GrdEventos->setTabKeyNavigation(false);
  GrdEventos->setSelectionBehavior(QAbstractItemView::SelectRows);
  GrdEventos->setSelectionMode(QAbstractItemView::SingleSelection);
  GrdEventos->setAlternatingRowColors(true);
  GrdEventos->setIconSize(QSize(16, 16));
  GrdEventos->verticalHeader()->setDefaultSectionSize(24);
  GrdEventos->verticalHeader()->setFixedWidth(14);
  GrdEventos->horizontalHeader()->setStretchLastSection(true);
  GrdEventos->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Read failures are logged, not thrown, so the window still opens, only without counts.
  RefreshPendencias();
  // What is still offline matters most: right after the event's name, and
  // every column as wide as its content.
  QHeaderView* lHeader = GrdEventos->horizontalHeader();
  // The logical columns past FModel's count are the added ones. Example with 7 base columns and 10
  // in all: column 7 moves to visual 2, 8 to 3 and 9 to 4, so they follow Situação and Evento in
  // their own order; each move shifts only the sections to the right of the new place, so later
  // ones are still found by visualIndex.
  for (int lColumn = FModel->columnCount(); lColumn < FPendencias->columnCount(); ++lColumn)
    lHeader->moveSection(lHeader->visualIndex(lColumn), 2 + lColumn - FModel->columnCount());
  GrdEventos->resizeColumnsToContents();
  AllowFittingColumns();
  // With no rows nothing is selected, and SelectedEvento then warns.
  if (FModel->rowCount() > 0)
    GrdEventos->selectRow(0);
}

void TServerSynchronizeView::AllowFittingColumns()
{
  QHeaderView* lHeader = GrdEventos->horizontalHeader();
  lHeader->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is built afresh for every request; a click past the last section gives column -1,
  // leaving only the item for all columns.
  connect(lHeader, &QHeaderView::customContextMenuRequested, this, [this, lHeader](const QPoint& pAt) {
    QMenu lMenu(this);
    const int lColumn = lHeader->logicalIndexAt(pAt);
    if (lColumn >= 0)
      lMenu.addAction(QStringLiteral("Ajustar largura"), this,
                      [this, lColumn] { GrdEventos->resizeColumnToContents(lColumn); });
    lMenu.addAction(QStringLiteral("Ajustar largura de todas as colunas"), this,
                    [this] { GrdEventos->resizeColumnsToContents(); });
    lMenu.exec(lHeader->mapToGlobal(pAt));
  });
}

TRecordNavigator* TServerSynchronizeView::CreateNavigator(QWidget* pPage)
{
  // The grid's navigator: moving only; appending is shown but never enabled,
  // as the events come from the web system.
  TRecordCursor lCursor;
  // The count and moves follow FModel and the grid's row numbers; Position gives -1 when the grid
  // has no current index.
  lCursor.Count = [this] { return FModel->rowCount(); };
  lCursor.Position = [this] {
    return GrdEventos->currentIndex().isValid() ? GrdEventos->currentIndex().row() : -1;
  };
  lCursor.MoveTo = [this](int pRow) { GrdEventos->selectRow(pRow); };
  return new TRecordNavigator(std::move(lCursor), {.AppendButton = true}, pPage);
}

QLayout* TServerSynchronizeView::CreateButtons()
{
  BtnCancelar = new QPushButton(QIcon(QStringLiteral(":/icons/situacao-cancelado.png")),
                                QStringLiteral("&Cancelar"), this);
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  BtnDownload =
      new QPushButton(QIcon(QStringLiteral(":/icons/sincronizar.png")), QStringLiteral("Dow&nload"), this);
  BtnDownload->setObjectName(QStringLiteral("BtnDownload"));
  BtnUpload =
      new QPushButton(QIcon(QStringLiteral(":/icons/sincronizar.png")), QStringLiteral("&Upload"), this);
  BtnUpload->setObjectName(QStringLiteral("BtnUpload"));
  BtnSincronizarTudo = new QPushButton(QIcon(QStringLiteral(":/icons/sincronizar.png")),
                                       QStringLiteral("Sincronizar &tudo agora"), this);
  BtnSincronizarTudo->setObjectName(QStringLiteral("BtnSincronizarTudo"));
  BtnSincronizarTudo->setToolTip(
      QStringLiteral("Upload de todos os eventos com pendentes e download dos eventos abertos, com uma só "
                     "confirmação"));
  for (QPushButton* lButton : {BtnCancelar, BtnDownload, BtnUpload, BtnSincronizarTudo})
  {
    lButton->setAutoDefault(false);
    // Each button is at least 130 by 34 pixels.
    lButton->setMinimumSize(130, 34);
    UseDisabledLook(lButton);
  }
  connect(BtnDownload, &QPushButton::clicked, this, &TServerSynchronizeView::BtnDownloadClick);
  connect(BtnUpload, &QPushButton::clicked, this, &TServerSynchronizeView::BtnUploadClick);
  connect(BtnCancelar, &QPushButton::clicked, this, &TServerSynchronizeView::BtnCancelarClick);
  connect(BtnSincronizarTudo, &QPushButton::clicked, this, &TServerSynchronizeView::BtnSincronizarTudoClick);

  auto* lFooter = new QHBoxLayout;
  lFooter->addWidget(BtnCancelar);
  lFooter->addStretch(1);
  lFooter->addWidget(BtnDownload);
  lFooter->addWidget(BtnUpload);
  lFooter->addWidget(BtnSincronizarTudo);
  return lFooter;
}

void TServerSynchronizeView::CreateNotices()
{
  LblAviso = new QLabel(this);
  LblAviso->setObjectName(QStringLiteral("LblAviso"));
  LblAviso->setWordWrap(true);
  LblAviso->setStyleSheet(QStringLiteral("QLabel { background: #fdecea; color: #8a1c1c; border: 1px solid "
                                         "#e0a3a3; padding: 8px; font-weight: bold; }"));
  LblAviso->hide();

  LblResultado = new QLabel(this);
  LblResultado->setObjectName(QStringLiteral("LblResultado"));
  LblResultado->setWordWrap(true);
  LblResultado->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LblResultado->hide();
}

// Left to Qt, the models, children of this window, would be deleted by the base destructor after
// the FSynchronizeCTR member, and its dataset, were already gone; deleting them here keeps the
// right order.
TServerSynchronizeView::~TServerSynchronizeView()
{
  // The models listen to the controller's dataset: they go first.
  delete FPendencias;
  FPendencias = nullptr;
  delete FModel;
  FModel = nullptr;
}

void TServerSynchronizeView::showEvent(QShowEvent* pEvent)
{
  TServerBaseMDIChildView::showEvent(pEvent);
  // Every showing returns to the event tab, enabled, with focus in the grid.
  PageControl->setCurrentIndex(0);
  PageControl->setTabEnabled(0, true);
  GrdEventos->setFocus();
}

int TServerSynchronizeView::SelectedEvento(bool pDownload)
{
  const QModelIndex lCurrent = GrdEventos->currentIndex();
  // Without a current index, row 0 is taken when the list has rows; an empty list gives -1.
  const int lRow = lCurrent.isValid() ? lCurrent.row() : (FModel->rowCount() > 0 ? 0 : -1);
  if (lRow < 0 ||
      (pDownload && !IsEventoAberto(FModel->FieldValue(lRow, QStringLiteral("EVE_SITUACAO")).toString())))
  {
    // The same warning serves an empty list and a download of an event that is not open.
    MessageContext().Show(EventoNaoAbertoText(), TSeverity::svWarn);
    GrdEventos->setFocus();
    return -1;
  }
  return lRow;
}

TEventoPendencias TServerSynchronizeView::RowPendencias(int pRow) const
{
  // When the pending model has no record for the row (for example after a failed refresh), a
  // record with zero counts carrying the row's id and name is returned.
  if (const TEventoPendencias* lPendencias = FPendencias->Pendencias(pRow))
    return *lPendencias;
  TEventoPendencias lEmpty;
  lEmpty.EventoId = FModel->FieldValue(pRow, QStringLiteral("EVE_ID")).toLongLong();
  lEmpty.EventoNome = FModel->FieldValue(pRow, QStringLiteral("EVE_NOME")).toString();
  return lEmpty;
}

void TServerSynchronizeView::RunAction(bool pDownload)
{
  const int lRow = SelectedEvento(pDownload);
  if (lRow < 0)
    return;
  const qint64 lEventoId = FModel->FieldValue(lRow, QStringLiteral("EVE_ID")).toLongLong();
  const auto lMakeAction = [pDownload, lEventoId](const TProgress* pProgress) {
    return pDownload ? DownloadAction(lEventoId, pProgress) : UploadAction(lEventoId, pProgress);
  };
  // Made once on the GUI thread for its texts (success, failure, log prefix); the worker makes its
  // own copy through lMakeAction.
  const TSynchronizeAction lAction = lMakeAction(nullptr);
  // Counts are read again just before asking, so the question and the "before" figures match what
  // is offline now.
  RefreshPendencias();
  const TEventoPendencias lAntes = RowPendencias(lRow);
  // An upload with nothing to send asks nothing and sends nothing.
  if (!pDownload && lAntes.TotalOffline() == 0)
  {
    ShowResultado(NadaAEnviarText(lAntes.EventoNome), TSeverity::svInfo);
    return;
  }
  const QString lQuestion = pDownload ? DownloadQuestionText(lAntes.EventoNome) : UploadQuestionText(lAntes);
  // The default answer is No; anything but Yes ends the action with nothing shown.
  if (MessageContext().Question(lQuestion, TResponse::reNo) != TResponse::reYes)
    return;
  // The second refresh reads the counts after the work, which the upload's done text compares with
  // lAntes.
  const TSynchronizeOutcome lOutcome = PerformSynchronizeInBackground(lMakeAction);
  RefreshPendencias();
  // Emitted for every outcome, before the result is shown.
  Q_EMIT ActionFinished();
  // Pending events are handled before the window comes forward and the result label is set.
  QCoreApplication::processEvents();
  BringToFront();
  // Failures, busy, cancelled and incomplete outcomes are logged with the action's prefix; offline
  // only shows its message.
  switch (lOutcome.Result)
  {
  case TSynchronizeResult::srDone:
    ShowResultado(pDownload ? DownloadDoneText(lAction.SuccessText, lAntes.EventoNome)
                            : UploadDoneText(lAction.SuccessText, lAntes, RowPendencias(lRow)),
                  TSeverity::svInfo);
    break;
  case TSynchronizeResult::srFailed:
    Logger().Error(lAction.LogPrefix + lOutcome.Message);
    ShowResultado(lAction.FailureText + OperatorMessage(lOutcome.Message), TSeverity::svError);
    break;
  case TSynchronizeResult::srOffline:
    ShowResultado(lOutcome.Message, TSeverity::svError);
    break;
  case TSynchronizeResult::srBusy:
  case TSynchronizeResult::srCancelled:
  case TSynchronizeResult::srIncomplete:
    Logger().Error(lAction.LogPrefix + lOutcome.Message);
    ShowResultado(OperatorMessage(lOutcome.Message), TSeverity::svWarn);
    break;
  }
}

void TServerSynchronizeView::ShowResultado(const QString& pText, TSeverity pSeverity)
{
  // Built once; any severity that is neither info nor warn takes the error look, the same as
  // LblAviso's.
  static const QString lInfo = QStringLiteral(
      "QLabel { background: #e8f5e9; color: #1b5e20; border: 1px solid #a5d6a7; padding: 8px; }");
  static const QString lWarn = QStringLiteral(
      "QLabel { background: #fff8e1; color: #6d4c00; border: 1px solid #ffd54f; padding: 8px; }");
  static const QString lError =
      QStringLiteral("QLabel { background: #fdecea; color: #8a1c1c; border: 1px solid "
                     "#e0a3a3; padding: 8px; font-weight: bold; }");
  LblResultado->setStyleSheet(pSeverity == TSeverity::svInfo   ? lInfo
                              : pSeverity == TSeverity::svWarn ? lWarn
                                                               : lError);
  LblResultado->setText(pText);
  LblResultado->show();
}

void TServerSynchronizeView::RefreshPendencias()
{
  try
  {
    // Caught so a failed read never aborts the action or construction that asked for it.
    FPendencias->Refresh();
  }
  catch (...)
  {
    // The list itself stays usable; the counts come back with the next action.
    Logger().Error(QStringLiteral("TServerSynchronizeView.RefreshPendencias: ") + CurrentExceptionMessage());
  }
}

void TServerSynchronizeView::BtnDownloadClick()
{
  // Each button runs its work through RunViewAction with its own log name and failure text.
  RunViewAction(QStringLiteral("TServerSynchronizeView.BtnDownloadClick"),
                QStringLiteral("Não foi possível fazer o download: "), [this] { RunAction(true); });
}

void TServerSynchronizeView::BtnUploadClick()
{
  RunViewAction(QStringLiteral("TServerSynchronizeView.BtnUploadClick"),
                QStringLiteral("Não foi possível fazer o upload: "), [this] { RunAction(false); });
}

void TServerSynchronizeView::BtnSincronizarTudoClick()
{
  RunViewAction(QStringLiteral("TServerSynchronizeView.BtnSincronizarTudoClick"),
                QStringLiteral("Não foi possível sincronizar tudo: "), [this] { RunSynchronizeAll(); });
}

void TServerSynchronizeView::RunSynchronizeAll()
{
  const TSynchronizeAllReport lReport = SynchronizeAllNow();
  // When the report says nothing ran, the window is left as it was: no refresh, no signal, no
  // text.
  if (!lReport.Ran)
    return;
  RefreshPendencias();
  Q_EMIT ActionFinished();
  ShowResultado(lReport.Text, lReport.Severity);
}

void TServerSynchronizeView::ShowOffline(const QString& pNotice)
{
  LblAviso->setText(pNotice +
                    QStringLiteral("\nOs pendentes abaixo são os deste computador. Download, Upload e "
                                   "Sincronizar tudo voltam assim que o sistema web responder."));
  LblAviso->show();
  // What an earlier action said no longer holds.
  LblResultado->hide();
  // Cancelar stays enabled, so the window can still be closed while offline.
  for (QPushButton* lButton : {BtnDownload, BtnUpload, BtnSincronizarTudo})
    lButton->setEnabled(false);
}

void TServerSynchronizeView::ShowOnline()
{
  LblAviso->hide();
  // The last result label is left as it is.
  for (QPushButton* lButton : {BtnDownload, BtnUpload, BtnSincronizarTudo})
    lButton->setEnabled(true);
}

void TServerSynchronizeView::BtnCancelarClick()
{
  // A running operation is cancelled at once, though its own action still
  // holds the window; the window closes only when none runs.
  if (Preloader::CancelBackgroundWork())
    return;
  // An empty failure text is given for closing.
  RunViewAction(QStringLiteral("TServerSynchronizeView.BtnCancelarClick"), QString(), [this] { close(); });
}
