#pragma once

#include "views/BaseViews.h"

#include <memory>

class QPushButton;
class QTableView;
class QTabWidget;
class TDataSetModel;
class TPendenciasModel;
class TServerSynchronizeCTR;

// The synchronisation window: the open events in a grid, "Download" of the
// picked event's sales, "Upload" of its offline movements, "Cancelar" (of the
// running operation, or of the window when none runs). A
// successful action closes the window; a failure keeps it open. The event list
// is read once, when the window is created; beside each event, its offline
// rows per kind and its last upload and download, read again after every
// action.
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
  TDataSetModel* Model() const { return FModel; }
  TPendenciasModel* PendenciasModel() const { return FPendencias; }

public Q_SLOTS:
  void BtnDownloadClick();
  void BtnUploadClick();
  void BtnCancelarClick();
  // Reads the offline counts and last exchanges of the events again.
  void RefreshPendencias();

protected:
  void showEvent(QShowEvent* pEvent) override;

private:
  // The selected open event's id, or -1 after the warning was shown.
  qint64 SelectedEventoAberto();
  void RunAction(bool pDownload);

  std::unique_ptr<TServerSynchronizeCTR> FSynchronizeCTR;
  TDataSetModel* FModel = nullptr;
  TPendenciasModel* FPendencias = nullptr;
};
