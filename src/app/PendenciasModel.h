#pragma once

#include "db/ServerSincronizacao.h"

#include <QAbstractTableModel>
#include <QHash>

class TDataSetModel;

// The open-event grid: the columns of the event list, then what each event
// still has offline per kind and when its last upload and sales download
// reached the web system (empty when never). Refresh reads the counts again.
class TPendenciasModel final : public QAbstractTableModel
{
  Q_OBJECT

public:
  explicit TPendenciasModel(TDataSetModel* pSource, QObject* pParent = nullptr);

  // Reads the counts and times on the GUI thread's connection. A failure
  // empties the columns and passes on.
  void Refresh();
  // The counts of a row's event, or nullptr.
  const TEventoPendencias* Pendencias(int pRow) const;

  int rowCount(const QModelIndex& pParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& pParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& pIndex, int pRole = Qt::DisplayRole) const override;
  QVariant headerData(int pSection, Qt::Orientation pOrientation, int pRole = Qt::DisplayRole) const override;

private:
  TDataSetModel* FSource;
  QHash<qint64, TEventoPendencias> FPendencias;
};
