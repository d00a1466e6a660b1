/*
 * Counts the rows each upload kind still holds offline and reads the SINCRONIZACAO rows that
 * record each event's last success and failure per kind, combining both into TEventoPendencias.
 * OfflineSources is the single map from upload kind to tables, event column and offline condition.
 * The per-event counts, the grouped counts and EventosComPendenciasSql are all generated from it,
 * so a new kind or table is added there. ReadEstado and SetUltimas turn SINCRONIZACAO rows into
 * upload, send and failure times. RecordSincronizacao and RecordSincronizacaoErro write those
 * rows, and FindPendentes lists the offline rows themselves through its own hand-written queries.
 */
#include "db/ServerSincronizacao.h"

#include "db/Statement.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace
{
// Where one upload kind's offline rows are: the table (joined to what names
// their event), the column of their event and the offline condition, as the
// uploads select them. The reprints come from two tables.
struct TOfflineSource
{
  // The FROM text: one table, or the movement table joined to the table that holds the event
  // column.
  QString From;
  // Used without a table prefix, so the name must be unique across the joined tables.
  QString EventoColumn;
  // A condition that is ANDed after the event test in OfflineCountSql and stands alone in the
  // other generated queries.
  QString Offline;
};

// Returns one entry per table: one for most upload kinds, two for the reprints, and none for the
// sales download. Callers that loop over the result therefore skip the download without a special
// case.
QList<TOfflineSource> OfflineSources(TSincronizacaoTipo pTipo)
{
  switch (pTipo)
  {
  case TSincronizacaoTipo::stUploadVendas:
    return {{QStringLiteral("VENDA"), QStringLiteral("VEN_EVE_ID"), QStringLiteral("VEN_ONLINE = 0")}};
  case TSincronizacaoTipo::stUploadCaixas:
    return {{QStringLiteral("CAIXA"), QStringLiteral("CAX_EVE_ID"), QStringLiteral("CAX_ONLINE = 0")}};
  case TSincronizacaoTipo::stUploadFichas:
    return {{QStringLiteral("FICHA_VENDA INNER JOIN FICHA ON (FVE_FIC_ID = FIC_ID)"),
             QStringLiteral("FIC_EVE_ID"), QStringLiteral("FVE_ONLINE = 0")}};
  case TSincronizacaoTipo::stUploadCaixasEquipamentos:
    return {{QStringLiteral("EQUIPAMENTO_CAIXA"), QStringLiteral("EQC_EVE_ID"),
             QStringLiteral("EQC_ONLINE = 0")}};
  case TSincronizacaoTipo::stUploadReimpressoes:
    return {{QStringLiteral("INGRESSO_REIMPRESSAO INNER JOIN INGRESSO ON (IRE_ING_ID = ING_ID)"),
             QStringLiteral("ING_EVE_ID"), QStringLiteral("IRE_ONLINE = 0")},
            {QStringLiteral("FICHA_REIMPRESSAO INNER JOIN FICHA ON (FRE_FIC_ID = FIC_ID)"),
             QStringLiteral("FIC_EVE_ID"), QStringLiteral("FRE_ONLINE = 0")}};
  case TSincronizacaoTipo::stDownloadVendas:
    break;
  }
  // Reached by stDownloadVendas or by a value outside the enum; the empty list makes
  // OfflineCountSql yield "0".
  return {};
}

// The offline rows of one kind for the event pEventoId (a number).
QString OfflineCountSql(TSincronizacaoTipo pTipo, const QString& pEventoId)
{
  QStringList lCounts;
  // Builds one scalar subquery per source. For reprints of event 7 this gives "(SELECT COUNT(*)
  // FROM INGRESSO_REIMPRESSAO … WHERE ING_EVE_ID = 7 AND IRE_ONLINE = 0)" and a matching
  // FICHA_REIMPRESSAO subquery.
  for (const TOfflineSource& lSource : OfflineSources(pTipo))
    lCounts.append(QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2 = %3 AND %4)")
                       .arg(lSource.From, lSource.EventoColumn, pEventoId, lSource.Offline));
  // A kind without sources becomes the literal 0, which keeps the outer SELECT valid; otherwise
  // the sums are joined, e.g. "((…) + (…))".
  return lCounts.isEmpty() ? QStringLiteral("0")
                           : QStringLiteral("(%1)").arg(lCounts.join(QStringLiteral(" + ")));
}

// Every event's offline rows per kind in one pass over each table: rows of
// (TIPO, EVE_ID, QTDE), TIPO the kind's index in CUploadTipos.
QString OfflinePorEventoSql()
{
  QStringList lSelects;
  // TIPO is the position in CUploadTipos, not the enum value: stUploadCaixas has enum value 2 but
  // TIPO 1, the index that Offline and Erros use.
  for (std::size_t lIndex = 0; lIndex < CUploadTipos.size(); ++lIndex)
    for (const TOfflineSource& lSource : OfflineSources(CUploadTipos[lIndex]))
      lSelects.append(QStringLiteral("SELECT %1 AS TIPO, %2 AS EVE_ID, COUNT(*) AS QTDE FROM %3 WHERE %4 "
                                     "GROUP BY %2")
                          .arg(lIndex)
                          .arg(lSource.EventoColumn, lSource.From, lSource.Offline));
  // UNION ALL keeps both reprint selects even when their rows are equal; UNION would merge two
  // identical (4, EVE_ID, QTDE) rows and lose one count. Reprints can therefore yield two rows per
  // event, which FindPendenciasEventos adds together.
  return lSelects.join(QStringLiteral(" UNION ALL "));
}

// What SINCRONIZACAO holds of one kind of exchange of an event.
struct TEstado
{
  // SIN_DATA_HORA, the last successful exchange of the kind.
  QDateTime DataHora;
  // SIN_ENVIO_DATA_HORA, the last success that moved at least one row.
  QDateTime Envio;
  TSincronizacaoErro Erro;
};

// Shared by both SINCRONIZACAO reads so that ReadEstado finds the same columns in each.
const QString CEstadoColumns =
    QStringLiteral("SIN_TIPO, SIN_DATA_HORA, SIN_ENVIO_DATA_HORA, SIN_ERRO, SIN_ERRO_DATA_HORA");

TEstado ReadEstado(IIteratorDataSet& pRow)
{
  TEstado lEstado;
  lEstado.DataHora = pRow.FieldByName(QStringLiteral("SIN_DATA_HORA")).AsDateTime();
  lEstado.Envio = pRow.FieldByName(QStringLiteral("SIN_ENVIO_DATA_HORA")).AsDateTime();
  lEstado.Erro.Texto = pRow.FieldByName(QStringLiteral("SIN_ERRO")).AsString();
  lEstado.Erro.DataHora = pRow.FieldByName(QStringLiteral("SIN_ERRO_DATA_HORA")).AsDateTime();
  // A failure is current when it has a time and either no success is recorded or it is not older
  // than the last success. An error at 10:05 after a success at 10:00 is current; one at 09:50 is
  // not; equal times count as current. RecordSincronizacao leaves SIN_ERRO in place, so this time
  // comparison is what ends a failure.
  lEstado.Erro.Atual = lEstado.Erro.DataHora.isValid() &&
                       (!lEstado.DataHora.isValid() || lEstado.Erro.DataHora >= lEstado.DataHora);
  return lEstado;
}

// The last exchanges of every event, by event and SIN_TIPO.
QHash<qint64, QHash<QString, TEstado>> ReadUltimas(TConnectionAdapter& pConnection)
{
  QHash<qint64, QHash<QString, TEstado>> lUltimas;
  // SIN_EVE_ID > 0 drops rows stored for event 0 or below.
  TIteratorDataSetPtr lEstados =
      TStatement(pConnection)
          .Build(QStringLiteral("SELECT SIN_EVE_ID, %1 FROM SINCRONIZACAO WHERE SIN_EVE_ID > 0")
                     .arg(CEstadoColumns))
          .AsIterator();
  // SIN_TIPO is trimmed so that it matches SincronizacaoTipoText exactly as a key. An event
  // without rows gets no entry, and lookups with value() then return an empty hash.
  while (lEstados->HasNext())
    lUltimas[lEstados->FieldByName(QStringLiteral("SIN_EVE_ID")).AsLargeInt()].insert(
        lEstados->FieldByName(QStringLiteral("SIN_TIPO")).AsString().trimmed(), ReadEstado(*lEstados));
  return lUltimas;
}

// The last exchanges of an event (by SIN_TIPO) as the event's times and failures.
void SetUltimas(TEventoPendencias& pEvento, const QHash<QString, TEstado>& pEstados)
{
  // A kind missing from pEstados yields a default TEstado, with invalid times and an empty,
  // non-current error.
  const TEstado lDownload = pEstados.value(SincronizacaoTipoText(TSincronizacaoTipo::stDownloadVendas));
  pEvento.UltimoDownload = lDownload.DataHora;
  pEvento.ErroDownload = lDownload.Erro;
  // Both times start invalid so that the loop can fold in the latest send and the earliest
  // success.
  pEvento.UltimoUpload = QDateTime();
  pEvento.UltimoEnvio = QDateTime();
  bool lCompleto = true;
  for (std::size_t i = 0; i < CUploadTipos.size(); ++i)
  {
    const TEstado lEstado = pEstados.value(SincronizacaoTipoText(CUploadTipos[i]));
    pEvento.Erros[i] = lEstado.Erro;
    // UltimoEnvio ends as the latest send time among the five kinds.
    if (lEstado.Envio.isValid() && (!pEvento.UltimoEnvio.isValid() || lEstado.Envio > pEvento.UltimoEnvio))
      pEvento.UltimoEnvio = lEstado.Envio;
    // UltimoUpload takes the earliest of the kinds' last successes, the time by which every kind
    // had succeeded. For example, last successes at 10:00, 09:30, 10:15, 10:00 and 09:45 give
    // 09:30.
    if (!lEstado.DataHora.isValid())
      lCompleto = false;
    else if (!pEvento.UltimoUpload.isValid() || lEstado.DataHora < pEvento.UltimoUpload)
      pEvento.UltimoUpload = lEstado.DataHora;
  }
  // One kind that has never succeeded leaves UltimoUpload invalid, even if every other kind has
  // succeeded.
  if (!lCompleto)
    pEvento.UltimoUpload = QDateTime();
}
} // namespace

// These strings are written to SIN_TIPO and used as keys when it is read back, so renaming one
// makes existing rows unreachable. The longest, "UploadCaixasEquipamentos" at 24 characters, fits
// the VARCHAR(30) cast in RecordSincronizacao.
QString SincronizacaoTipoText(TSincronizacaoTipo pTipo)
{
  switch (pTipo)
  {
  case TSincronizacaoTipo::stDownloadVendas:
    return QStringLiteral("DownloadVendas");
  case TSincronizacaoTipo::stUploadVendas:
    return QStringLiteral("UploadVendas");
  case TSincronizacaoTipo::stUploadCaixas:
    return QStringLiteral("UploadCaixas");
  case TSincronizacaoTipo::stUploadFichas:
    return QStringLiteral("UploadFichas");
  case TSincronizacaoTipo::stUploadCaixasEquipamentos:
    return QStringLiteral("UploadCaixasEquipamentos");
  case TSincronizacaoTipo::stUploadReimpressoes:
    return QStringLiteral("UploadReimpressoes");
  }
  // Returned only for a value outside the enum.
  return QString();
}

QString PendenciaCaption(TSincronizacaoTipo pTipo)
{
  switch (pTipo)
  {
  case TSincronizacaoTipo::stUploadVendas:
    return QStringLiteral("Vendas");
  case TSincronizacaoTipo::stUploadCaixas:
    return QStringLiteral("Caixas");
  case TSincronizacaoTipo::stUploadFichas:
    return QStringLiteral("Fichas");
  case TSincronizacaoTipo::stUploadCaixasEquipamentos:
    return QStringLiteral("Caixas de Equipamentos");
  case TSincronizacaoTipo::stUploadReimpressoes:
    return QStringLiteral("Reimpressões");
  // The download has no offline rows and so no caption; it falls through to the empty string.
  case TSincronizacaoTipo::stDownloadVendas:
    break;
  }
  return QString();
}

// Sums the five per-kind counts that FindPendenciasEventos or FindPendenciasEvento filled in
// CUploadTipos order.
qint64 TEventoPendencias::TotalOffline() const
{
  qint64 lTotal = 0;
  for (qint64 lCount : Offline)
    lTotal += lCount;
  return lTotal;
}

// Looks at the five upload failures in index order, then the download failure, and keeps only
// current ones with a strictly later time. On a tie the one looked at first wins. With no current
// failure the result stays default: empty text, invalid time, Atual false.
TSincronizacaoErro TEventoPendencias::UltimoErro() const
{
  TSincronizacaoErro lUltimo;
  const auto lConsider = [&lUltimo](const TSincronizacaoErro& pErro) {
    if (pErro.Atual && (!lUltimo.DataHora.isValid() || pErro.DataHora > lUltimo.DataHora))
      lUltimo = pErro;
  };
  for (const TSincronizacaoErro& lErro : Erros)
    lConsider(lErro);
  lConsider(ErroDownload);
  return lUltimo;
}

qint64 TotalOffline(const QList<TEventoPendencias>& pEventos)
{
  qint64 lTotal = 0;
  for (const TEventoPendencias& lEvento : pEventos)
    lTotal += lEvento.TotalOffline();
  return lTotal;
}

bool TEventoPendencias::EventoAberto() const
{
  // An event kept only for its offline rows (empty situation, EventoExcluido true) is never open.
  return EventoSituacao == QStringLiteral("Aberto") && !EventoExcluido;
}

QString EnvioText(const QList<TEventoPendencias>& pEventos)
{
  // Three offline rows split 2 and 1 over two events, with a third event at 0, give "Ainda não
  // enviados ao sistema web: 3 registros de 2 eventos."; a single row gives "1 registro de 1
  // evento".
  const qint64 lRegistros = TotalOffline(pEventos);
  // Zero offline rows gives the all-sent text whatever the list holds, an empty list included.
  if (lRegistros == 0)
    return QStringLiteral("Tudo enviado ao sistema web.");
  // Only events that still hold offline rows are counted, not every event in the list.
  const auto lEventos = std::count_if(pEventos.begin(), pEventos.end(), [](const TEventoPendencias& pEvento) {
    return pEvento.TotalOffline() > 0;
  });
  return QStringLiteral("Ainda não enviados ao sistema web: %1 de %2.")
      .arg(lRegistros == 1 ? QStringLiteral("1 registro") : QStringLiteral("%1 registros").arg(lRegistros),
           lEventos == 1 ? QStringLiteral("1 evento") : QStringLiteral("%1 eventos").arg(lEventos));
}

// Works in three passes: offline counts per event, then EVENTO rows, then SINCRONIZACAO states.
// The QMap keeps ids sorted for the reverse walk at the end.
QList<TEventoPendencias> FindPendenciasEventos(TConnectionAdapter& pConnection)
{
  QMap<qint64, TEventoPendencias> lEventos;
  TIteratorDataSetPtr lOffline = TStatement(pConnection).Build(OfflinePorEventoSql()).AsIterator();
  while (lOffline->HasNext())
  {
    const qint64 lId = lOffline->FieldByName(QStringLiteral("EVE_ID")).AsLargeInt();
    // Each counted event is first created as excluded with an empty name and situation; if EVENTO
    // holds no row for it, it keeps that state.
    TEventoPendencias& lEvento = lEventos[lId];
    lEvento.EventoId = lId;
    lEvento.EventoExcluido = true; // until the event's row says otherwise
    // TIPO indexes Offline directly, and += adds the two reprint rows of the same event.
    lEvento.Offline[std::size_t(lOffline->FieldByName(QStringLiteral("TIPO")).AsLargeInt())] +=
        lOffline->FieldByName(QStringLiteral("QTDE")).AsLargeInt();
  }

  TIteratorDataSetPtr lRows =
      TStatement(pConnection)
          .Build(QStringLiteral("SELECT EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO FROM EVENTO"))
          .AsIterator();
  while (lRows->HasNext())
  {
    const qint64 lId = lRows->FieldByName(QStringLiteral("EVE_ID")).AsLargeInt();
    const QString lSituacao = lRows->FieldByName(QStringLiteral("EVE_SITUACAO")).AsString();
    const bool lExcluido = lRows->FieldByName(QStringLiteral("EVE_EXCLUIDO")).AsInteger() != 0;
    const auto lFound = lEventos.find(lId);
    // An event without offline rows is kept only when it is open and not excluded; an event that
    // already holds offline rows is kept in any state.
    if (lFound == lEventos.end() && (lExcluido || lSituacao != QStringLiteral("Aberto")))
      continue;
    // For a new open event, operator[] inserts an entry with all counts at zero.
    TEventoPendencias& lEvento = lFound == lEventos.end() ? lEventos[lId] : *lFound;
    lEvento.EventoId = lId;
    lEvento.EventoNome = lRows->FieldByName(QStringLiteral("EVE_NOME")).AsString();
    lEvento.EventoSituacao = lSituacao;
    lEvento.EventoExcluido = lExcluido;
  }

  // SINCRONIZACAO is read once for all events; an event without rows gets an empty hash and
  // therefore invalid times.
  const QHash<qint64, QHash<QString, TEstado>> lUltimas = ReadUltimas(pConnection);
  QList<TEventoPendencias> lResult;
  lResult.reserve(lEventos.size());
  // Walks the map backwards so that the list comes out in descending id order; ids 3, 7 and 12
  // give 12, 7, 3.
  for (auto lAt = lEventos.end(); lAt != lEventos.begin();)
  {
    --lAt;
    SetUltimas(*lAt, lUltimas.value(lAt.key()));
    lResult.append(*lAt);
  }
  return lResult;
}

// Builds one select per source over every upload kind. UNION drops duplicate ids, so an event with
// offline rows of several kinds appears once.
QString EventosComPendenciasSql()
{
  QStringList lSelects;
  for (TSincronizacaoTipo lTipo : CUploadTipos)
    for (const TOfflineSource& lSource : OfflineSources(lTipo))
      lSelects.append(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                          .arg(lSource.EventoColumn, lSource.From, lSource.Offline));
  return lSelects.join(QStringLiteral(" UNION "));
}

// Counts each kind with its own query instead of the grouped pass. EVENTO is not read, so
// EventoSituacao stays empty, EventoExcluido stays false and EventoAberto() is false for the
// result.
TEventoPendencias FindPendenciasEvento(TConnectionAdapter& pConnection, qint64 pEventoId)
{
  TEventoPendencias lEvento;
  lEvento.EventoId = pEventoId;
  for (std::size_t lIndex = 0; lIndex < CUploadTipos.size(); ++lIndex)
    lEvento.Offline[lIndex] = CountOffline(pConnection, pEventoId, CUploadTipos[lIndex]);
  QHash<QString, TEstado> lUltimas;
  // The event id is bound here rather than formatted into the text.
  TIteratorDataSetPtr lEstados =
      TStatement(pConnection)
          .Build(
              QStringLiteral("SELECT %1 FROM SINCRONIZACAO WHERE SIN_EVE_ID = :EVE_ID").arg(CEstadoColumns))
          .Bind(QStringLiteral("EVE_ID"), pEventoId)
          .AsIterator();
  while (lEstados->HasNext())
    lUltimas.insert(lEstados->FieldByName(QStringLiteral("SIN_TIPO")).AsString().trimmed(),
                    ReadEstado(*lEstados));
  SetUltimas(lEvento, lUltimas);
  return lEvento;
}

// The subquery sum needs a one-row table to select from, and Firebird's RDB$DATABASE holds exactly
// one row. The result is read as text and converted; text that is not a number converts to 0.
qint64 CountOffline(TConnectionAdapter& pConnection, qint64 pEventoId, TSincronizacaoTipo pTipo)
{
  return TStatement(pConnection)
      .Build(QStringLiteral("SELECT %1 FROM RDB$DATABASE")
                 .arg(OfflineCountSql(pTipo, QString::number(pEventoId))))
      .AsString()
      .toLongLong();
}

// Counts every sale of the event, online or not, unlike CountOffline.
qint64 CountVendas(TConnectionAdapter& pConnection, qint64 pEventoId)
{
  return TStatement(pConnection)
      .Build(QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_EVE_ID = :EVE_ID"))
      .Bind(QStringLiteral("EVE_ID"), pEventoId)
      .AsString()
      .toLongLong();
}

// Matches on event and SIN_TIPO, so each pair keeps one row. The success time and count are
// overwritten on each call, while SIN_ERRO and SIN_ERRO_DATA_HORA are left untouched, and
// ReadEstado resolves them by comparing times. For example, 5 rows at 10:00 and then 0 rows at
// 11:00 leave SIN_DATA_HORA at 11:00 and SIN_ENVIO_DATA_HORA at 10:00; a new row moving 0 rows
// gets a null send time. The casts give the USING select's parameters definite types.
void RecordSincronizacao(TConnectionAdapter& pConnection, qint64 pEventoId, TSincronizacaoTipo pTipo,
                         qint64 pQuantidade, const QDateTime& pDataHora)
{
  // The time rows last moved stays when this exchange moved none.
  TStatement(pConnection)
      .Build(QStringLiteral(
          "MERGE INTO SINCRONIZACAO S USING (SELECT CAST(:EVE_ID AS INTEGER) AS EVE_ID, "
          "CAST(:TIPO AS VARCHAR(30)) AS TIPO, CAST(:DATA_HORA AS TIMESTAMP) AS DATA_HORA, "
          "CAST(:QUANTIDADE AS INTEGER) AS QUANTIDADE FROM RDB$DATABASE) N "
          "ON (S.SIN_EVE_ID = N.EVE_ID AND S.SIN_TIPO = N.TIPO) "
          "WHEN MATCHED THEN UPDATE SET S.SIN_DATA_HORA = N.DATA_HORA, S.SIN_QUANTIDADE = N.QUANTIDADE, "
          "S.SIN_ENVIO_DATA_HORA = CASE WHEN N.QUANTIDADE > 0 THEN N.DATA_HORA ELSE S.SIN_ENVIO_DATA_HORA "
          "END "
          "WHEN NOT MATCHED THEN INSERT (SIN_EVE_ID, SIN_TIPO, SIN_DATA_HORA, SIN_QUANTIDADE, "
          "SIN_ENVIO_DATA_HORA) VALUES (N.EVE_ID, N.TIPO, N.DATA_HORA, N.QUANTIDADE, "
          "CASE WHEN N.QUANTIDADE > 0 THEN N.DATA_HORA END)"))
      .Bind(QStringLiteral("EVE_ID"), pEventoId)
      .Bind(QStringLiteral("TIPO"), SincronizacaoTipoText(pTipo))
      .Bind(QStringLiteral("DATA_HORA"), pDataHora)
      .Bind(QStringLiteral("QUANTIDADE"), pQuantidade)
      .Execute(false);
}

void RecordSincronizacaoErro(TConnectionAdapter& pConnection, qint64 pEventoId, TSincronizacaoTipo pTipo,
                             const QString& pErro, const QDateTime& pDataHora)
{
  // Only the error columns are written, so SIN_DATA_HORA keeps the last success, or stays null on
  // a new row, which leaves the failure current. The text is cut to its first 1000 characters.
  TStatement(pConnection)
      .Build(QStringLiteral(
          "UPDATE OR INSERT INTO SINCRONIZACAO (SIN_EVE_ID, SIN_TIPO, SIN_ERRO, SIN_ERRO_DATA_HORA) "
          "VALUES (:EVE_ID, :TIPO, :ERRO, :DATA_HORA) MATCHING (SIN_EVE_ID, SIN_TIPO)"))
      .Bind(QStringLiteral("EVE_ID"), pEventoId)
      .Bind(QStringLiteral("TIPO"), SincronizacaoTipoText(pTipo))
      .Bind(QStringLiteral("ERRO"), pErro.left(1000))
      .Bind(QStringLiteral("DATA_HORA"), pDataHora)
      .Execute(false);
}

// Runs one query per upload kind, each capped by FIRST pLimite, so the result holds up to 5 ×
// pLimite rows (1000 with the default 200). Rows come grouped by kind in CUploadTipos order,
// oldest first within a kind, with the id breaking ties. For reprints the cap applies to the union
// of both tables, ordered by its first column, the time.
QList<TPendente> FindPendentes(TConnectionAdapter& pConnection, qint64 pEventoId, int pLimite)
{
  // clang-format off
  const QList<QPair<TSincronizacaoTipo, QString>> lQueries = {
      {TSincronizacaoTipo::stUploadVendas,
       QStringLiteral("SELECT FIRST %1 VEN_DTHR AS DATA_HORA, POV_DESCRICAO AS TERMINAL, VEN_VALOR AS VALOR, "
                      "TRIM(VEN_TIPO) || ' ' || COALESCE(ING_DESCRICAO, '') || ' (' || TRIM(VEN_EAN) || ')' AS TEXTO "
                      "FROM VENDA LEFT JOIN PONTO_VENDA ON (VEN_POV_ID = POV_ID) "
                      "LEFT JOIN INGRESSO ON (VEN_ING_ID = ING_ID) "
                      "WHERE VEN_EVE_ID = :EVE_ID AND VEN_ONLINE = 0 ORDER BY VEN_DTHR, VEN_ID")},
      {TSincronizacaoTipo::stUploadCaixas,
       QStringLiteral("SELECT FIRST %1 CAX_DTHR AS DATA_HORA, POV_DESCRICAO AS TERMINAL, CAX_VALOR AS VALOR, "
                      "CASE CAX_TIPO WHEN 1 THEN 'Suprimento' WHEN 2 THEN 'Sangria' ELSE 'Movimento' END "
                      "|| COALESCE(': ' || CAX_HISTORICO, '') AS TEXTO "
                      "FROM CAIXA LEFT JOIN PONTO_VENDA ON (CAX_POV_ID = POV_ID) "
                      "WHERE CAX_EVE_ID = :EVE_ID AND CAX_ONLINE = 0 ORDER BY CAX_DTHR, CAX_ID")},
      {TSincronizacaoTipo::stUploadFichas,
       QStringLiteral("SELECT FIRST %1 FVE_DTHR AS DATA_HORA, EQP_NOME AS TERMINAL, FVE_VALOR AS VALOR, "
                      "FIC_DESCRICAO AS TEXTO FROM FICHA_VENDA INNER JOIN FICHA ON (FVE_FIC_ID = FIC_ID) "
                      "LEFT JOIN EQUIPAMENTO ON (FVE_EQP_ID = EQP_ID) "
                      "WHERE FIC_EVE_ID = :EVE_ID AND FVE_ONLINE = 0 ORDER BY FVE_DTHR, FVE_ID")},
      {TSincronizacaoTipo::stUploadCaixasEquipamentos,
       QStringLiteral("SELECT FIRST %1 EQC_DTHR_ABERTURA AS DATA_HORA, EQP_NOME AS TERMINAL, "
                      "CAST(NULL AS NUMERIC(15,2)) AS VALOR, CASE WHEN EQC_DTHR_FECHAMENTO IS NULL "
                      "THEN 'Caixa aberto' ELSE 'Caixa fechado' END AS TEXTO "
                      "FROM EQUIPAMENTO_CAIXA LEFT JOIN EQUIPAMENTO ON (EQC_EQP_ID = EQP_ID) "
                      "WHERE EQC_EVE_ID = :EVE_ID AND EQC_ONLINE = 0 ORDER BY EQC_DTHR_ABERTURA, EQC_ID")},
      {TSincronizacaoTipo::stUploadReimpressoes,
       QStringLiteral("SELECT FIRST %1 DATA_HORA, TERMINAL, VALOR, TEXTO FROM ("
                      "SELECT IRE_DATA_HORA AS DATA_HORA, POV_DESCRICAO AS TERMINAL, "
                      "CAST(NULL AS NUMERIC(15,2)) AS VALOR, 'Ingresso ' || ING_DESCRICAO AS TEXTO "
                      "FROM INGRESSO_REIMPRESSAO INNER JOIN INGRESSO ON (IRE_ING_ID = ING_ID) "
                      "LEFT JOIN PONTO_VENDA ON (IRE_POV_ID = POV_ID) WHERE ING_EVE_ID = :EVE_ID AND IRE_ONLINE = 0 "
                      "UNION ALL SELECT FRE_DATA_HORA, EQP_NOME, CAST(NULL AS NUMERIC(15,2)), 'Ficha ' || FIC_DESCRICAO "
                      "FROM FICHA_REIMPRESSAO INNER JOIN FICHA ON (FRE_FIC_ID = FIC_ID) "
                      "LEFT JOIN EQUIPAMENTO ON (FRE_EQP_ID = EQP_ID) WHERE FIC_EVE_ID = :EVE_ID AND FRE_ONLINE = 0) "
                      "ORDER BY 1")},
  };
  // clang-format on
  QList<TPendente> lPendentes;
  // %1 in each text is the FIRST count. EVE_ID is bound by name, and the reprint query uses it
  // twice.
  for (const auto& [lTipo, lSql] : lQueries)
  {
    TIteratorDataSetPtr lRows = TStatement(pConnection)
                                    .Build(lSql.arg(pLimite))
                                    .Bind(QStringLiteral("EVE_ID"), pEventoId)
                                    .AsIterator();
    while (lRows->HasNext())
    {
      TPendente lPendente;
      lPendente.Tipo = lTipo;
      lPendente.DataHora = lRows->FieldByName(QStringLiteral("DATA_HORA")).AsDateTime();
      lPendente.Terminal = lRows->FieldByName(QStringLiteral("TERMINAL")).AsString().trimmed();
      // VALOR is a cast NULL for the equipment-cash and reprint kinds, which leaves Valor an
      // invalid QVariant.
      const TField lValor = lRows->FieldByName(QStringLiteral("VALOR"));
      if (!lValor.IsNull())
        lPendente.Valor = lValor.AsFloat();
      lPendente.Texto = lRows->FieldByName(QStringLiteral("TEXTO")).AsString().trimmed();
      lPendentes.append(lPendente);
    }
  }
  return lPendentes;
}
