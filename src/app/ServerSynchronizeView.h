#pragma once

#include "common/MessageContext.h"
#include "db/ServerSincronizacao.h"
#include "views/BaseViews.h"

#include <memory>

class QLabel;
class QLayout;
class QPushButton;
class QTableView;
class QTabWidget;
class TDataSetModel;
class TPendenciasModel;
class TRecordNavigator;
class TServerSynchronizeCTR;

// The synchronisation window: the open events and every event with offline
// rows (of any state: its "Situação" says which) in a grid, "Download" of the
// picked open event's sales, "Upload" of the picked event's offline
// movements, "Sincronizar tudo agora" of every event of the grid, "Cancelar" (of the running operation, or of
// the window when none runs). The questions name the event and the rows; the window stays open after every
// action. The event list is read once, when the window is created; beside each event, its offline rows per
// kind and its last upload and download, read again after every action. Opened while the web system does not
// answer, it is read-only with the warning inside it until ShowOnline.
class TServerSynchronizeView final : public TServerBaseMDIChildView
{
  Q_OBJECT

public:
  explicit TServerSynchronizeView(QWidget* pParent = nullptr);
  ~TServerSynchronizeView() override;

  QTabWidget* PageControl = nullptr;
  QTableView* GrdEventos = nullptr;
  QPushButton* BtnCancelar = nullptr;
  QPushButton* BtnDownload = nullptr;
  QPushButton* BtnUpload = nullptr;
  QPushButton* BtnSincronizarTudo = nullptr;
  // The warning of a window opened without the web system.
  QLabel* LblAviso = nullptr;
  // What the last action did, or why it failed: the window tells it instead
  // of a box to close.
  QLabel* LblResultado = nullptr;
  TDataSetModel* Model() const { return FModel; }
  TPendenciasModel* PendenciasModel() const { return FPendencias; }

public Q_SLOTS:
  void BtnDownloadClick();
  void BtnUploadClick();
  void BtnCancelarClick();
  void BtnSincronizarTudoClick();
  // Read-only: the actions are disabled and pNotice says why.
  void ShowOffline(const QString& pNotice);
  void ShowOnline();
  // Reads the offline counts and last exchanges of the events again.
  void RefreshPendencias();
  // Shows pText in the window, coloured by pSeverity.
  void ShowResultado(const QString& pText, TSeverity pSeverity);

Q_SIGNALS:
  // An action ran (whatever its outcome): the offline counts may have changed.
  void ActionFinished();

protected:
  void showEvent(QShowEvent* pEvent) override;

private:
  // The parts of the window, built once by the constructor.
  void CreateModel();
  void CreateGrid(QWidget* pPage);
  // The header's menu: fit one column, or all, to their content.
  void AllowFittingColumns();
  TRecordNavigator* CreateNavigator(QWidget* pPage);
  // "Cancelar" at the left, the actions at the right.
  QLayout* CreateButtons();
  void CreateNotices();
  // The selected event's row, or -1 after the warning was shown: a download
  // needs an open event, an upload any event of the grid.
  int SelectedEvento(bool pDownload);
  void RunAction(bool pDownload);
  // "Sincronizar tudo agora" after its question, told when it ended.
  void RunSynchronizeAll();
  // The offline counts of a row's event, or an empty record named after it.
  TEventoPendencias RowPendencias(int pRow) const;

  std::unique_ptr<TServerSynchronizeCTR> FSynchronizeCTR;
  TDataSetModel* FModel = nullptr;
  TPendenciasModel* FPendencias = nullptr;
};
