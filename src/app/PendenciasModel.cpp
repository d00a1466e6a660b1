/*
 * Extends the event-list model with computed columns. The source's columns pass through unchanged,
 * followed by one offline count per upload kind, then the last upload time and the last download
 * time. The counts live in FPendencias, keyed by event id and filled only by Refresh. Each row
 * finds its entry by the EVE_ID of the source row, so a row whose event was not read shows blanks.
 * Any change in the source resets this model too.
 */
#include "app/PendenciasModel.h"

#include "app/DataSetModel.h"
#include "common/Conversions.h"
#include "db/ServerDatabase.h"

namespace
{
// After the offline counts of the five upload kinds.
constexpr int CExtraColumns = int(CUploadTipos.size()) + 2;
} // namespace

TPendenciasModel::TPendenciasModel(TDataSetModel* pSource, QObject* pParent)
    : QAbstractTableModel(pParent), FSource(pSource)
{
  // The event list is read once; any change of it redraws everything.
  const auto lReset = [this] {
    beginResetModel();
    endResetModel();
  };
  connect(FSource, &QAbstractItemModel::modelReset, this, lReset);
  connect(FSource, &QAbstractItemModel::layoutChanged, this, lReset);
  connect(FSource, &QAbstractItemModel::rowsInserted, this, lReset);
  connect(FSource, &QAbstractItemModel::rowsRemoved, this, lReset);
  connect(FSource, &QAbstractItemModel::dataChanged, this, lReset);
}

void TPendenciasModel::Refresh()
{
  beginResetModel();
  FPendencias.clear();
  // The reset is ended before the exception passes on, so views are not left inside an unfinished
  // reset; the hash stays empty.
  try
  {
    for (const TEventoPendencias& lEvento : FindPendenciasEventos(ServerConnection()))
      FPendencias.insert(lEvento.EventoId, lEvento);
  }
  catch (...)
  {
    endResetModel();
    throw;
  }
  endResetModel();
}

const TEventoPendencias* TPendenciasModel::Pendencias(int pRow) const
{
  // Rows match their counts by event id, not by position, so the order of the source rows does not
  // matter.
  const auto lFound = FPendencias.constFind(FSource->FieldValue(pRow, QStringLiteral("EVE_ID")).toLongLong());
  return lFound == FPendencias.constEnd() ? nullptr : &*lFound;
}

int TPendenciasModel::rowCount(const QModelIndex& pParent) const
{
  return pParent.isValid() ? 0 : FSource->rowCount();
}

int TPendenciasModel::columnCount(const QModelIndex& pParent) const
{
  return pParent.isValid() ? 0 : FSource->columnCount() + CExtraColumns;
}

QVariant TPendenciasModel::data(const QModelIndex& pIndex, int pRole) const
{
  if (!pIndex.isValid())
    return QVariant();
  const int lSourceColumns = FSource->columnCount();
  if (pIndex.column() < lSourceColumns)
    return FSource->data(FSource->index(pIndex.row(), pIndex.column()), pRole);
  // Example: with 4 source columns and five kinds, columns 4 to 8 are counts, column 9 is the last
  // upload and column 10 the last download, giving lExtra values 0 to 6.
  const int lExtra = pIndex.column() - lSourceColumns;
  const bool lCount = lExtra < int(CUploadTipos.size());
  // Counts are right aligned and the two times centred.
  if (pRole == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment(lCount ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter));
  if (pRole != Qt::DisplayRole)
    return QVariant();
  const TEventoPendencias* lPendencias = Pendencias(pIndex.row());
  if (!lPendencias)
    return QVariant();
  // Offline is indexed in CUploadTipos order, the same order the headers use.
  if (lCount)
    return lPendencias->Offline[std::size_t(lExtra)];
  const QDateTime& lQuando =
      lExtra == int(CUploadTipos.size()) ? lPendencias->UltimoUpload : lPendencias->UltimoDownload;
  // A time that was never set shows as an empty cell.
  return lQuando.isValid() ? DateTimeToText(lQuando) : QString();
}

QVariant TPendenciasModel::headerData(int pSection, Qt::Orientation pOrientation, int pRole) const
{
  const int lSourceColumns = FSource->columnCount();
  // Vertical headers, and the headers of the source's own columns, come from the source.
  if (pOrientation == Qt::Vertical || pSection < lSourceColumns)
    return FSource->headerData(pSection, pOrientation, pRole);
  if (pRole != Qt::DisplayRole)
    return QVariant();
  const int lExtra = pSection - lSourceColumns;
  if (lExtra < int(CUploadTipos.size()))
    return PendenciaCaption(CUploadTipos[std::size_t(lExtra)]) + QStringLiteral(" Offline");
  return lExtra == int(CUploadTipos.size()) ? QStringLiteral("Último Upload")
                                            : QStringLiteral("Último Download");
}
