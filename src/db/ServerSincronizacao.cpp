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
  QString From;
  QString EventoColumn;
  QString Offline;
};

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
  return {};
}

// The offline rows of one kind for the event pEventoId (a number).
QString OfflineCountSql(TSincronizacaoTipo pTipo, const QString& pEventoId)
{
  QStringList lCounts;
  for (const TOfflineSource& lSource : OfflineSources(pTipo))
    lCounts.append(QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2 = %3 AND %4)")
                       .arg(lSource.From, lSource.EventoColumn, pEventoId, lSource.Offline));
  return lCounts.isEmpty() ? QStringLiteral("0")
                           : QStringLiteral("(%1)").arg(lCounts.join(QStringLiteral(" + ")));
}

// Every event's offline rows per kind in one pass over each table: rows of
// (TIPO, EVE_ID, QTDE), TIPO the kind's index in CUploadTipos.
QString OfflinePorEventoSql()
{
  QStringList lSelects;
  for (std::size_t lIndex = 0; lIndex < CUploadTipos.size(); ++lIndex)
    for (const TOfflineSource& lSource : OfflineSources(CUploadTipos[lIndex]))
      lSelects.append(QStringLiteral("SELECT %1 AS TIPO, %2 AS EVE_ID, COUNT(*) AS QTDE FROM %3 WHERE %4 "
                                     "GROUP BY %2")
                          .arg(lIndex)
                          .arg(lSource.EventoColumn, lSource.From, lSource.Offline));
  return lSelects.join(QStringLiteral(" UNION ALL "));
}

// The last successes of every event's exchanges, by event and SIN_TIPO.
QHash<qint64, QHash<QString, QDateTime>> ReadUltimas(TConnectionAdapter& pConnection)
{
  QHash<qint64, QHash<QString, QDateTime>> lUltimas;
  TIteratorDataSetPtr lEstados =
      pConnection.Statement()
          .Build(QStringLiteral("SELECT SIN_EVE_ID, SIN_TIPO, SIN_DATA_HORA FROM SINCRONIZACAO "
                                "WHERE SIN_EVE_ID > 0 AND SIN_DATA_HORA IS NOT NULL"))
          .AsIterator();
  while (lEstados->HasNext())
    lUltimas[lEstados->FieldByName(QStringLiteral("SIN_EVE_ID")).AsLargeInt()].insert(
        lEstados->FieldByName(QStringLiteral("SIN_TIPO")).AsString().trimmed(),
        lEstados->FieldByName(QStringLiteral("SIN_DATA_HORA")).AsDateTime());
  return lUltimas;
}

// The last successes of an event's exchanges (by SIN_TIPO) as the event's times.
void SetUltimas(TEventoPendencias& pEvento, const QHash<QString, QDateTime>& pUltimas)
{
  pEvento.UltimoDownload = pUltimas.value(SincronizacaoTipoText(TSincronizacaoTipo::stDownloadVendas));
  pEvento.UltimoUpload = QDateTime();
  for (TSincronizacaoTipo lTipo : CUploadTipos)
  {
    const QDateTime lQuando = pUltimas.value(SincronizacaoTipoText(lTipo));
    if (!lQuando.isValid())
    {
      pEvento.UltimoUpload = QDateTime();
      return;
    }
    if (!pEvento.UltimoUpload.isValid() || lQuando < pEvento.UltimoUpload)
      pEvento.UltimoUpload = lQuando;
  }
}
} // namespace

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
  case TSincronizacaoTipo::stDownloadVendas:
    break;
  }
  return QString();
}

qint64 TEventoPendencias::TotalOffline() const
{
  qint64 lTotal = 0;
  for (qint64 lCount : Offline)
    lTotal += lCount;
  return lTotal;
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
  return EventoSituacao == QStringLiteral("Aberto") && !EventoExcluido;
}

QString EnvioText(const QList<TEventoPendencias>& pEventos)
{
  const qint64 lRegistros = TotalOffline(pEventos);
  if (lRegistros == 0)
    return QStringLiteral("Tudo enviado ao sistema web.");
  const auto lEventos = std::count_if(pEventos.begin(), pEventos.end(), [](const TEventoPendencias& pEvento) {
    return pEvento.TotalOffline() > 0;
  });
  return QStringLiteral("Ainda não enviados ao sistema web: %1 de %2.")
      .arg(lRegistros == 1 ? QStringLiteral("1 registro") : QStringLiteral("%1 registros").arg(lRegistros),
           lEventos == 1 ? QStringLiteral("1 evento") : QStringLiteral("%1 eventos").arg(lEventos));
}

QList<TEventoPendencias> FindPendenciasEventos(TConnectionAdapter& pConnection)
{
  QMap<qint64, TEventoPendencias> lEventos;
  TIteratorDataSetPtr lOffline = pConnection.Statement().Build(OfflinePorEventoSql()).AsIterator();
  while (lOffline->HasNext())
  {
    const qint64 lId = lOffline->FieldByName(QStringLiteral("EVE_ID")).AsLargeInt();
    TEventoPendencias& lEvento = lEventos[lId];
    lEvento.EventoId = lId;
    lEvento.EventoExcluido = true; // until the event's row says otherwise
    lEvento.Offline[std::size_t(lOffline->FieldByName(QStringLiteral("TIPO")).AsLargeInt())] +=
        lOffline->FieldByName(QStringLiteral("QTDE")).AsLargeInt();
  }

  TIteratorDataSetPtr lRows =
      pConnection.Statement()
          .Build(QStringLiteral("SELECT EVE_ID, EVE_NOME, EVE_SITUACAO, EVE_EXCLUIDO FROM EVENTO"))
          .AsIterator();
  while (lRows->HasNext())
  {
    const qint64 lId = lRows->FieldByName(QStringLiteral("EVE_ID")).AsLargeInt();
    const QString lSituacao = lRows->FieldByName(QStringLiteral("EVE_SITUACAO")).AsString();
    const bool lExcluido = lRows->FieldByName(QStringLiteral("EVE_EXCLUIDO")).AsInteger() != 0;
    const auto lFound = lEventos.find(lId);
    if (lFound == lEventos.end() && (lExcluido || lSituacao != QStringLiteral("Aberto")))
      continue;
    TEventoPendencias& lEvento = lFound == lEventos.end() ? lEventos[lId] : *lFound;
    lEvento.EventoId = lId;
    lEvento.EventoNome = lRows->FieldByName(QStringLiteral("EVE_NOME")).AsString();
    lEvento.EventoSituacao = lSituacao;
    lEvento.EventoExcluido = lExcluido;
  }

  const QHash<qint64, QHash<QString, QDateTime>> lUltimas = ReadUltimas(pConnection);
  QList<TEventoPendencias> lResult;
  lResult.reserve(lEventos.size());
  for (auto lAt = lEventos.end(); lAt != lEventos.begin();)
  {
    --lAt;
    SetUltimas(*lAt, lUltimas.value(lAt.key()));
    lResult.append(*lAt);
  }
  return lResult;
}

QString EventosComPendenciasSql()
{
  QStringList lSelects;
  for (TSincronizacaoTipo lTipo : CUploadTipos)
    for (const TOfflineSource& lSource : OfflineSources(lTipo))
      lSelects.append(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                          .arg(lSource.EventoColumn, lSource.From, lSource.Offline));
  return lSelects.join(QStringLiteral(" UNION "));
}

TEventoPendencias FindPendenciasEvento(TConnectionAdapter& pConnection, qint64 pEventoId)
{
  TEventoPendencias lEvento;
  lEvento.EventoId = pEventoId;
  for (std::size_t lIndex = 0; lIndex < CUploadTipos.size(); ++lIndex)
    lEvento.Offline[lIndex] = CountOffline(pConnection, pEventoId, CUploadTipos[lIndex]);
  QHash<QString, QDateTime> lUltimas;
  TIteratorDataSetPtr lEstados =
      pConnection.Statement()
          .Build(QStringLiteral("SELECT SIN_TIPO, SIN_DATA_HORA FROM SINCRONIZACAO "
                                "WHERE SIN_EVE_ID = :EVE_ID AND SIN_DATA_HORA IS NOT NULL"))
          .Bind(QStringLiteral("EVE_ID"), pEventoId)
          .AsIterator();
  while (lEstados->HasNext())
    lUltimas.insert(lEstados->FieldByName(QStringLiteral("SIN_TIPO")).AsString().trimmed(),
                    lEstados->FieldByName(QStringLiteral("SIN_DATA_HORA")).AsDateTime());
  SetUltimas(lEvento, lUltimas);
  return lEvento;
}

qint64 CountOffline(TConnectionAdapter& pConnection, qint64 pEventoId, TSincronizacaoTipo pTipo)
{
  return pConnection.Statement()
      .Build(QStringLiteral("SELECT %1 FROM RDB$DATABASE")
                 .arg(OfflineCountSql(pTipo, QString::number(pEventoId))))
      .AsString()
      .toLongLong();
}

qint64 CountVendas(TConnectionAdapter& pConnection, qint64 pEventoId)
{
  return pConnection.Statement()
      .Build(QStringLiteral("SELECT COUNT(*) FROM VENDA WHERE VEN_EVE_ID = :EVE_ID"))
      .Bind(QStringLiteral("EVE_ID"), pEventoId)
      .AsString()
      .toLongLong();
}

void RecordSincronizacao(TConnectionAdapter& pConnection, qint64 pEventoId, TSincronizacaoTipo pTipo,
                         qint64 pQuantidade, const QDateTime& pDataHora)
{
  pConnection.Statement()
      .Build(QStringLiteral(
          "UPDATE OR INSERT INTO SINCRONIZACAO (SIN_EVE_ID, SIN_TIPO, SIN_DATA_HORA, SIN_QUANTIDADE) "
          "VALUES (:EVE_ID, :TIPO, :DATA_HORA, :QUANTIDADE) MATCHING (SIN_EVE_ID, SIN_TIPO)"))
      .Bind(QStringLiteral("EVE_ID"), pEventoId)
      .Bind(QStringLiteral("TIPO"), SincronizacaoTipoText(pTipo))
      .Bind(QStringLiteral("DATA_HORA"), pDataHora)
      .Bind(QStringLiteral("QUANTIDADE"), pQuantidade)
      .Execute(false);
}
