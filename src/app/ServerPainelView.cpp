/*
 * Shows a board of events in a tree. Each top-level row sums up one event's offline rows, last
 * exchange, tickets, check-ins, chips and cash, and its children list the last failure per kind
 * and each pending row. Refresh opens the server connection on the GUI thread, then runs
 * ReadPainel on a QThread. ReadFinished moves the worker's FLido into FPainel, redraws the board,
 * restarts the minute timer and runs one more Refresh if one was asked for during the read. The
 * worker writes FLido, FFalha and FFalhaQuando, and the GUI reads them after the thread has
 * finished. ShowWebStatus and ShowPainel redraw the header line and the grid from this stored
 * state.
 */
#include "app/ServerPainelView.h"

#include "app/WorkerConnection.h"
#include "common/Clock.h"
#include "common/OperatorMessage.h"
#include "db/ServerDatabase.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace
{
// One minute, in milliseconds.
constexpr int CRefreshMs = 60 * 1000;

// Uses the default locale's digit grouping; under a Brazilian default, 12345 becomes "12.345".
QString Number(qint64 pValue)
{
  return QLocale().toString(pValue);
}

// Always two decimals; under a Brazilian default, 1234.5 becomes "R$ 1.234,50".
QString Money(double pValue)
{
  return QStringLiteral("R$ ") + QLocale().toString(pValue, 'f', 2);
}

QString PendentesText(const TEventoPendencias& pEvento)
{
  // Offline is indexed in CUploadTipos order, so position i of each names the same kind. Kinds
  // with a count of zero are left out.
  QStringList lKinds;
  for (std::size_t i = 0; i < CUploadTipos.size(); ++i)
    if (pEvento.Offline[i] > 0)
      lKinds.append(PendenciaCaption(CUploadTipos[i]) + u' ' + Number(pEvento.Offline[i]));
  if (lKinds.isEmpty())
    return QStringLiteral("Nenhum");
  // One kind a line: the board's columns fit a 1366-pixel screen side by side.
  return Number(pEvento.TotalOffline()) + QStringLiteral(" no total\n") + lKinds.join(u'\n');
}

// The last thing that happened to the event's exchanges, in an operator's words.
QString ResultadoText(const TEventoPendencias& pEvento, const QDateTime& pNow, bool* pFalhou)
{
  // The success time is the latest valid one of download, upload and send. Example: download
  // 22:00, upload 22:30, send invalid gives 22:30.
  const TSincronizacaoErro lErro = pEvento.UltimoErro();
  QDateTime lSucesso = pEvento.UltimoDownload;
  for (const QDateTime& lQuando : {pEvento.UltimoUpload, pEvento.UltimoEnvio})
    if (lQuando.isValid() && (!lSucesso.isValid() || lQuando > lSucesso))
      lSucesso = lQuando;
  *pFalhou = lErro.DataHora.isValid();
  // A failure is reported whenever the last error has a valid time, even one older than the latest
  // success.
  if (*pFalhou)
    return QStringLiteral("Falhou às %1: %2")
        .arg(PainelTimeText(lErro.DataHora, pNow), OperatorMessage(lErro.Texto));
  if (lSucesso.isValid())
    return QStringLiteral("OK às %1").arg(PainelTimeText(lSucesso, pNow));
  return QStringLiteral("Nenhuma sincronização");
}

QString IngressosText(const TPainelEvento& pEvento)
{
  QStringList lOrigens;
  qint64 lTotal = 0;
  // The total is summed over the same origins that are listed, in the container's iteration order.
  for (const auto& [lOrigem, lQuantidade] : pEvento.IngressosPorOrigem)
  {
    lOrigens.append(lOrigem + u' ' + Number(lQuantidade));
    lTotal += lQuantidade;
  }
  if (lOrigens.isEmpty())
    return QStringLiteral("Nenhum");
  return Number(lTotal) + QStringLiteral(" no total\n") + lOrigens.join(u'\n');
}

// Joins kind, time, terminal, optional value and optional text with bullets; a null Valor or an
// empty Texto adds no part.
QString PendenteText(const TPendente& pPendente)
{
  QStringList lParts{PendenciaCaption(pPendente.Tipo),
                     QLocale().toString(pPendente.DataHora, QStringLiteral("dd/MM/yyyy HH:mm:ss"))};
  lParts.append(pPendente.Terminal.isEmpty() ? QStringLiteral("(terminal desconhecido)")
                                             : pPendente.Terminal);
  if (!pPendente.Valor.isNull())
    lParts.append(Money(pPendente.Valor.toDouble()));
  if (!pPendente.Texto.isEmpty())
    lParts.append(pPendente.Texto);
  return lParts.join(QStringLiteral(" • "));
}
} // namespace

QString PainelTimeText(const QDateTime& pWhen, const QDateTime& pNow)
{
  if (!pWhen.isValid())
    return QStringLiteral("Nunca");
  const QLocale lLocale;
  // Compares calendar dates only: an event at 23:50 seen at 00:10 the next day keeps its date.
  if (pWhen.date() == pNow.date())
    return lLocale.toString(pWhen.time(), QStringLiteral("HH:mm"));
  return lLocale.toString(pWhen, QStringLiteral("dd/MM HH:mm"));
}

TServerPainelView::TServerPainelView(QWidget* pParent) : QWidget(pParent)
{
  setObjectName(QStringLiteral("Painel"));
  setAutoFillBackground(true);

  LblSistemaWeb = new QLabel(this);
  LblSistemaWeb->setObjectName(QStringLiteral("LblSistemaWeb"));
  LblSistemaWeb->setStyleSheet(QStringLiteral("QLabel { font-size: 11pt; font-weight: bold; }"));
  BtnSincronizarTudo = new QPushButton(QIcon(QStringLiteral(":/icons/sincronizar.png")),
                                       QStringLiteral("Sincronizar tudo &agora"), this);
  BtnSincronizarTudo->setObjectName(QStringLiteral("BtnSincronizarTudoPainel"));
  BtnSincronizarTudo->setToolTip(
      QStringLiteral("Upload e download de todos os eventos abertos, com uma só confirmação (Alt+A)"));
  BtnSincronizarTudo->setMinimumHeight(34);
  BtnSincronizarTudo->setAutoDefault(false);
  // A click is passed on as the view's own SincronizarTudo signal, for whoever runs the
  // synchronisation.
  connect(BtnSincronizarTudo, &QPushButton::clicked, this, &TServerPainelView::SincronizarTudo);

  GrdPainel = new QTreeWidget(this);
  GrdPainel->setObjectName(QStringLiteral("GrdPainel"));
  // Column indexes and header labels follow TColuna: coCount is nine, and nine labels are given.
  GrdPainel->setColumnCount(coCount);
  GrdPainel->setHeaderLabels({QStringLiteral("Evento"), QStringLiteral("Situação"),
                              QStringLiteral("Pendentes de envio"), QStringLiteral("Último envio completo"),
                              QStringLiteral("Último resultado"), QStringLiteral("Ingressos da noite"),
                              QStringLiteral("Check-in"), QStringLiteral("Fichas da noite"),
                              QStringLiteral("Caixa da noite")});
  GrdPainel->setAlternatingRowColors(true);
  // Several cells hold more than one line, so each row takes its own height.
  GrdPainel->setUniformRowHeights(false);
  GrdPainel->setWordWrap(true);
  GrdPainel->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  GrdPainel->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  GrdPainel->header()->setStretchLastSection(true);

  LblAtualizado = new QLabel(this);
  LblAtualizado->setObjectName(QStringLiteral("LblAtualizado"));
  LblAtualizado->setWordWrap(true);
  LblAtualizado->setText(QStringLiteral("Lendo o banco de dados..."));

  LblResultado = new QLabel(this);
  LblResultado->setObjectName(QStringLiteral("LblResultadoPainel"));
  LblResultado->setWordWrap(true);
  LblResultado->hide();

  LblLogo = new QLabel(this);
  LblLogo->setObjectName(QStringLiteral("LblLogo"));
  LblLogo->hide();

  auto* lTop = new QHBoxLayout;
  lTop->addWidget(LblLogo);
  lTop->addWidget(LblSistemaWeb, 1);
  lTop->addWidget(BtnSincronizarTudo);
  auto* lLayout = new QVBoxLayout(this);
  lLayout->addLayout(lTop);
  lLayout->addWidget(LblResultado);
  lLayout->addWidget(GrdPainel, 1);
  lLayout->addWidget(LblAtualizado);
  setTabOrder(BtnSincronizarTudo, GrdPainel);

  // The timer is not started here. Refresh stops it and ReadFinished starts it, so nothing is read
  // until the first Refresh, and "Lendo o banco de dados..." stays until then.
  FTimer.setInterval(CRefreshMs);
  connect(&FTimer, &QTimer::timeout, this, &TServerPainelView::Refresh);
  ShowWebStatus();
}

TServerPainelView::~TServerPainelView()
{
  // Stopped first so no Refresh starts during teardown. The wait lets the worker, which writes
  // this object's members, finish before they are destroyed.
  FTimer.stop();
  if (FThread)
  {
    FThread->wait();
    delete FThread;
  }
}

void TServerPainelView::Refresh()
{
  // A read that began before the change may miss it: one more follows.
  if (FThread)
  {
    // The running read is left alone; ReadFinished sees the flag and reads once more.
    FRefreshAgain = true;
    return;
  }
  // Stopped during the read and restarted when it ends, so the next minute counts from the end of
  // the read.
  FTimer.stop();
  // The database is opened and brought up to date here first: two threads
  // that upgrade the schema at once wait for each other.
  try
  {
    ServerConnection();
  }
  catch (...)
  {
    // No thread starts on this path: the failure and its time are recorded, the board keeps its
    // last figures with the reason, and the timer tries again in a minute.
    FFalha = CurrentExceptionMessage();
    FFalhaQuando = Now();
    ShowPainel();
    FTimer.start();
    return;
  }
  // Both results are cleared first, so a success leaves FFalha empty and a failure leaves FLido
  // empty.
  FThread = QThread::create([this] {
    FLido.reset();
    FFalha.clear();
    try
    {
      WithThreadConnection([this] { FLido = ReadPainel(ServerConnection(), Now()); });
    }
    catch (...)
    {
      FFalha = CurrentExceptionMessage();
      FFalhaQuando = Now();
    }
  });
  // The receiver lives on the GUI thread, so ReadFinished runs there, queued, after the worker's
  // function has returned.
  connect(FThread, &QThread::finished, this, &TServerPainelView::ReadFinished);
  FThread->start();
}

void TServerPainelView::ReadFinished()
{
  // finished is emitted just before the thread ends; the wait makes sure it has ended before the
  // delete.
  FThread->wait();
  delete FThread;
  FThread = nullptr;
  // A failed read leaves FPainel as it was, so the last figures stay on screen with the failure
  // text.
  if (FLido)
    FPainel = std::move(FLido);
  FLido.reset();
  ShowPainel();
  FTimer.start();
  Q_EMIT Refreshed();
  // Reads and clears the flag in one step, so a request made during the read leads to exactly one
  // further read.
  if (std::exchange(FRefreshAgain, false))
    Refresh();
}

void TServerPainelView::SetWebStatus(const TWebStatus& pStatus)
{
  FWebStatus = pStatus;
  ShowWebStatus();
}

void TServerPainelView::SetProximaSincronizacao(const QDateTime& pQuando)
{
  FProximaSincronizacao = pQuando;
  ShowWebStatus();
}

void TServerPainelView::SetLogo(const QPixmap& pLogo)
{
  // Scaled to 48 pixels high; a null pixmap hides the label instead of leaving an empty gap.
  LblLogo->setPixmap(pLogo.scaledToHeight(48, Qt::SmoothTransformation));
  LblLogo->setVisible(!pLogo.isNull());
}

void TServerPainelView::ShowResultado(const QString& pText, bool pFalhou)
{
  LblResultado->setText(pText);
  LblResultado->setStyleSheet(
      pFalhou ? QStringLiteral("QLabel { background: #fdecea; color: #8a1c1c; border: 1px "
                               "solid #e0a3a3; padding: 6px; font-weight: bold; }")
              : QStringLiteral("QLabel { background: #e8f5e9; color: #1b5e20; border: 1px "
                               "solid #a5d6a7; padding: 6px; }"));
  LblResultado->show();
}

void TServerPainelView::ShowWebStatus()
{
  const QDateTime lNow = Now();
  QString lText = QStringLiteral("Sistema web: ");
  // Before the first check it reads "verificando..."; the text turns red only after a check has
  // found the system offline.
  if (!FWebStatus.Checked)
    lText += QStringLiteral("verificando...");
  else
    lText += FWebStatus.Online ? QStringLiteral("online") : QStringLiteral("fora do ar");
  lText += FProximaSincronizacao.isValid() ? QStringLiteral(" • Próxima sincronização automática às ") +
                                                 PainelTimeText(FProximaSincronizacao, lNow)
                                           : QStringLiteral(" • Sincronização automática desligada");
  LblSistemaWeb->setText(lText);
  LblSistemaWeb->setStyleSheet(
      FWebStatus.Checked && !FWebStatus.Online
          ? QStringLiteral("QLabel { font-size: 11pt; font-weight: bold; color: #c62828; }")
          : QStringLiteral("QLabel { font-size: 11pt; font-weight: bold; }"));
}

void TServerPainelView::FillDetails(QTreeWidgetItem* pItem, const TPainelEvento& pEvento)
{
  const QDateTime lNow = Now();
  // Each detail row spans all columns; only an error that is still current is drawn in red.
  const auto lAdd = [pItem](const QString& pText, bool pErro) {
    auto* lChild = new QTreeWidgetItem(pItem, {pText});
    lChild->setFirstColumnSpanned(true);
    if (pErro)
      lChild->setForeground(0, QColor(0xc6, 0x28, 0x28));
  };
  for (std::size_t i = 0; i < CUploadTipos.size(); ++i)
  {
    const TSincronizacaoErro& lErro = pEvento.Pendencias.Erros[i];
    if (lErro.DataHora.isValid())
      lAdd(QStringLiteral("Último erro de %1 (%2%3): %4")
               .arg(PendenciaCaption(CUploadTipos[i]), PainelTimeText(lErro.DataHora, lNow),
                    lErro.Atual ? QString() : QStringLiteral(", enviado depois"),
                    OperatorMessage(lErro.Texto)),
           lErro.Atual);
  }
  const TSincronizacaoErro& lDownload = pEvento.Pendencias.ErroDownload;
  if (lDownload.DataHora.isValid())
    lAdd(QStringLiteral("Último erro do download de vendas (%1%2): %3")
             .arg(PainelTimeText(lDownload.DataHora, lNow),
                  lDownload.Atual ? QString() : QStringLiteral(", baixado depois"),
                  OperatorMessage(lDownload.Texto)),
         lDownload.Atual);
  // Upload errors come first in CUploadTipos order, then the download error, then the pending
  // rows, or a line saying there are none.
  if (pEvento.Pendentes.isEmpty())
    lAdd(QStringLiteral("Nenhum registro pendente de envio."), false);
  for (const TPendente& lPendente : pEvento.Pendentes)
    lAdd(PendenteText(lPendente), false);
}

void TServerPainelView::ShowPainel()
{
  const QDateTime lNow = Now();
  // On failure only the status line changes; the grid keeps the rows of the last successful read.
  if (!FFalha.isEmpty())
  {
    const QString lMotivo = QStringLiteral("o banco de dados não respondeu às %1: %2")
                                .arg(PainelTimeText(FFalhaQuando, lNow), OperatorMessage(FFalha));
    LblAtualizado->setText(
        FPainel ? QStringLiteral("Dados de %1 (%2)").arg(PainelTimeText(FPainel->Lido, lNow), lMotivo)
                : QStringLiteral("Sem dados: ") + lMotivo);
    LblAtualizado->setStyleSheet(QStringLiteral("QLabel { color: #8a1c1c; font-weight: bold; }"));
    return;
  }
  // Clears the red failure style once a read has succeeded.
  LblAtualizado->setStyleSheet(QString());
  // Nothing read yet: the loading text stays.
  if (!FPainel)
    return;
  LblAtualizado->setText(QStringLiteral("Atualizado às %1 • A noite começou em %2 • Atualiza a cada minuto")
                             .arg(PainelTimeText(FPainel->Lido, lNow),
                                  QLocale().toString(FPainel->Desde, QStringLiteral("dd/MM HH:mm"))));

  // The rows opened and the one selected stay so after the read.
  QSet<qint64> lAbertos;
  qint64 lSelecionado = -1;
  // Rows are identified by the event id kept under Qt::UserRole in the event column. A selected
  // child counts as its event's row.
  for (int r = 0; r < GrdPainel->topLevelItemCount(); ++r)
  {
    QTreeWidgetItem* lItem = GrdPainel->topLevelItem(r);
    if (lItem->isExpanded())
      lAbertos.insert(lItem->data(coEvento, Qt::UserRole).toLongLong());
  }
  if (QTreeWidgetItem* lCurrent = GrdPainel->currentItem())
  {
    QTreeWidgetItem* lTop = lCurrent->parent() ? lCurrent->parent() : lCurrent;
    lSelecionado = lTop->data(coEvento, Qt::UserRole).toLongLong();
  }
  // Clearing deletes every item, so expansion and selection are saved before this line.
  GrdPainel->clear();
  for (const TPainelEvento& lEvento : FPainel->Eventos)
  {
    bool lFalhou = false;
    const TEventoPendencias& lPendencias = lEvento.Pendencias;
    auto* lItem = new QTreeWidgetItem(GrdPainel);
    lItem->setData(coEvento, Qt::UserRole, lPendencias.EventoId);
    lItem->setText(coEvento, lPendencias.EventoNome);
    lItem->setText(coSituacao, lEvento.Situacao);
    lItem->setText(coPendentes, PendentesText(lPendencias));
    lItem->setText(coUltimoEnvio, PainelTimeText(lPendencias.UltimoUpload, lNow));
    lItem->setText(coUltimoResultado, ResultadoText(lPendencias, lNow, &lFalhou));
    lItem->setToolTip(coUltimoResultado, lItem->text(coUltimoResultado));
    lItem->setText(coIngressos, IngressosText(lEvento));
    lItem->setText(coCheckin, QStringLiteral("Feitos %1\nPendentes %2")
                                  .arg(Number(lEvento.CheckinsFeitos), Number(lEvento.CheckinsPendentes)));
    lItem->setText(
        coFichas, QStringLiteral("%1\n%2").arg(Number(lEvento.FichasQuantidade), Money(lEvento.FichasValor)));
    lItem->setText(coCaixa, QStringLiteral("Suprimentos %1\nSangrias %2")
                                .arg(Money(lEvento.Suprimentos), Money(lEvento.Sangrias)));
    // Amber marks an event that still has offline rows.
    if (lPendencias.TotalOffline() > 0)
      lItem->setForeground(coPendentes, QColor(0xb2, 0x6a, 0x00));
    if (lFalhou)
      lItem->setForeground(coUltimoResultado, QColor(0xc6, 0x28, 0x28));
    FillDetails(lItem, lEvento);
    // Events that are new to this read start collapsed.
    lItem->setExpanded(lAbertos.contains(lPendencias.EventoId));
    if (lPendencias.EventoId == lSelecionado)
      GrdPainel->setCurrentItem(lItem);
  }
  // A single spanning row says the night has nothing to show, instead of an empty grid.
  if (FPainel->Eventos.isEmpty())
  {
    auto* lItem =
        new QTreeWidgetItem(GrdPainel, {QStringLiteral("Nenhum evento aberto nem registro pendente.")});
    lItem->setFirstColumnSpanned(true);
  }
}
