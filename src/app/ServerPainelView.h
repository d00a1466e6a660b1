#pragma once

#include "app/PainelData.h"
#include "app/WebStatusMonitor.h"

#include <QDateTime>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

// The night at a glance, in the main window's free area: one row per event
// that is open or still has offline rows, with its offline rows per kind, its
// last complete upload, its last result (or failure, with its time), tonight's
// tickets by origin, the check-ins done and pending, tonight's chips and cash;
// a row opens onto its offline rows and the last failure of each kind. Above
// it the web system's state and the next automatic synchronisation, and
// "Sincronizar tudo agora". It reads the database on a worker thread with a
// connection of its own, every minute and on Refresh; when a read fails, the
// last figures stay with the time they were read and the reason.
class TServerPainelView final : public QWidget
{
  Q_OBJECT

public:
  explicit TServerPainelView(QWidget* pParent = nullptr);
  // Waits for a running read.
  ~TServerPainelView() override;

  // Reads again now, unless a read runs; then every minute.
  void Refresh();
  void SetWebStatus(const TWebStatus& pStatus);
  // The next automatic synchronisation; invalid while it is turned off.
  void SetProximaSincronizacao(const QDateTime& pQuando);
  void ShowResultado(const QString& pText, bool pFalhou);
  // The configured logo, small, beside the web system's state.
  void SetLogo(const QPixmap& pLogo);
  // The last board read, if any.
  const std::optional<TPainel>& Painel() const { return FPainel; }

  QLabel* LblLogo = nullptr;
  QLabel* LblSistemaWeb = nullptr;
  QLabel* LblAtualizado = nullptr;
  // How the last "Sincronizar tudo agora" of the board ended.
  QLabel* LblResultado = nullptr;
  QPushButton* BtnSincronizarTudo = nullptr;
  QTreeWidget* GrdPainel = nullptr;

  // The board's columns.
  enum TColuna
  {
    coEvento,
    coSituacao,
    coPendentes,
    coUltimoEnvio,
    coUltimoResultado,
    coIngressos,
    coCheckin,
    coFichas,
    coCaixa,
    coCount
  };

Q_SIGNALS:
  void SincronizarTudo();
  // A read ended (with or without figures).
  void Refreshed();

private:
  void ReadFinished();
  void ShowPainel();
  void ShowWebStatus();
  void FillDetails(QTreeWidgetItem* pItem, const TPainelEvento& pEvento);

  QTimer FTimer;
  QThread* FThread = nullptr;
  bool FRefreshAgain = false;
  std::optional<TPainel> FPainel;
  // What the worker read, or why it could not.
  std::optional<TPainel> FLido;
  QString FFalha;
  QDateTime FFalhaQuando;
  TWebStatus FWebStatus;
  QDateTime FProximaSincronizacao;
};

// "Nunca", "23:41", "12/12 22:05" (another day carries the date).
QString PainelTimeText(const QDateTime& pWhen, const QDateTime& pNow);
