#pragma once

#include "db/ConnectionAdapter.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>

// What is still offline per event and when its exchanges last succeeded,
// kept in SINCRONIZACAO (one row per event and kind of exchange). Works on
// the connection it is given; raises EDatabaseError.

// The kinds of exchange, the five uploads in the order they run.
enum class TSincronizacaoTipo
{
  stDownloadVendas,
  stUploadVendas,
  stUploadCaixas,
  stUploadFichas,
  stUploadCaixasEquipamentos,
  stUploadReimpressoes
};

constexpr std::array<TSincronizacaoTipo, 5> CUploadTipos = {
    TSincronizacaoTipo::stUploadVendas, TSincronizacaoTipo::stUploadCaixas,
    TSincronizacaoTipo::stUploadFichas, TSincronizacaoTipo::stUploadCaixasEquipamentos,
    TSincronizacaoTipo::stUploadReimpressoes};

// The value of SIN_TIPO ("UploadFichas").
QString SincronizacaoTipoText(TSincronizacaoTipo pTipo);
// The caption of an upload kind's offline rows ("Fichas").
QString PendenciaCaption(TSincronizacaoTipo pTipo);

// The last failure of one kind of exchange of an event.
struct TSincronizacaoErro
{
  QString Texto;
  QDateTime DataHora;
  // No success of its kind came after it.
  bool Atual = false;
};

// One event: its offline rows per upload kind (in CUploadTipos order) and its
// last successful upload (the oldest of the five kinds' last successes,
// invalid until each kind succeeded once) and sales download; the last upload
// that moved rows, and the last failure of each upload kind (in CUploadTipos
// order) and of the sales download.
struct TEventoPendencias
{
  qint64 EventoId = 0;
  QString EventoNome;
  // "Aberto", "Finalizado", "Cancelado"; empty for rows of an event the
  // database does not hold.
  QString EventoSituacao;
  // The web system no longer lists the event (or the database does not hold it).
  bool EventoExcluido = false;
  std::array<qint64, 5> Offline{};
  QDateTime UltimoUpload;
  QDateTime UltimoDownload;
  QDateTime UltimoEnvio;
  std::array<TSincronizacaoErro, 5> Erros{};
  TSincronizacaoErro ErroDownload;

  qint64 TotalOffline() const;
  // The latest failure that no success of its kind followed, or an empty one.
  TSincronizacaoErro UltimoErro() const;
  // Open and still listed by the web system: its sales are downloaded.
  bool EventoAberto() const;
};

// The offline rows of all of pEventos.
qint64 TotalOffline(const QList<TEventoPendencias>& pEventos);
// The night's last word over every event (FindPendenciasEventos): "Tudo
// enviado ao sistema web." only when no row of any event is offline, else
// "Ainda não enviados ao sistema web: 3 registros de 2 eventos."
QString EnvioText(const QList<TEventoPendencias>& pEventos);

// The events the synchronisation works on, newest id first: the open events
// the web system still lists, and every event that holds offline rows whatever
// its state and whether the web system still lists it (rows of an event the
// database does not hold included), so that no offline row goes unsent or
// uncounted.
QList<TEventoPendencias> FindPendenciasEventos(TConnectionAdapter& pConnection);
// The ids of the events that hold offline rows, as a SELECT of one column
// (EVE_ID) for "EVE_ID IN (...)".
QString EventosComPendenciasSql();
// One event, open or not (EventoNome left empty): what the upload would send
// of it now and when its exchanges last succeeded.
TEventoPendencias FindPendenciasEvento(TConnectionAdapter& pConnection, qint64 pEventoId);
// The event's offline rows of one upload kind.
qint64 CountOffline(TConnectionAdapter& pConnection, qint64 pEventoId, TSincronizacaoTipo pTipo);
// The event's ticket sales held locally (a sales download moves the difference).
qint64 CountVendas(TConnectionAdapter& pConnection, qint64 pEventoId);
// Records a successful exchange of the event at pDataHora that moved pQuantidade rows.
void RecordSincronizacao(TConnectionAdapter& pConnection, qint64 pEventoId, TSincronizacaoTipo pTipo,
                         qint64 pQuantidade, const QDateTime& pDataHora);
// Records the failure pErro of an exchange of the event at pDataHora; its last
// success stays as it was.
void RecordSincronizacaoErro(TConnectionAdapter& pConnection, qint64 pEventoId, TSincronizacaoTipo pTipo,
                             const QString& pErro, const QDateTime& pDataHora);

// One row of an event still waiting for the upload.
struct TPendente
{
  TSincronizacaoTipo Tipo = TSincronizacaoTipo::stUploadVendas;
  QDateTime DataHora;
  QString Terminal; // the point of sale or the equipment that recorded it
  QVariant Valor;   // in reais; null where the kind has no amount
  QString Texto;
};

// The event's offline rows, oldest first within each kind, at most pLimite of
// each kind.
QList<TPendente> FindPendentes(TConnectionAdapter& pConnection, qint64 pEventoId, int pLimite = 200);
