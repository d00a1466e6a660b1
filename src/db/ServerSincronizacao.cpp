#include "db/ServerSincronizacao.h"

#include "db/Statement.h"

#include <QHash>

namespace
{
// The offline rows of one kind for the event :EVE_ID, as the uploads select them.
QString OfflineCountSql(TSincronizacaoTipo pTipo, const QString& pEventoId)
{
  switch (pTipo)
  {
  case TSincronizacaoTipo::stUploadVendas:
    return QStringLiteral("(SELECT COUNT(*) FROM VENDA WHERE VEN_EVE_ID = %1 AND VEN_ONLINE = 0)")
        .arg(pEventoId);
  case TSincronizacaoTipo::stUploadCaixas:
    return QStringLiteral("(SELECT COUNT(*) FROM CAIXA WHERE CAX_EVE_ID = %1 AND CAX_ONLINE = 0)")
        .arg(pEventoId);
  case TSincronizacaoTipo::stUploadFichas:
    return QStringLiteral("(SELECT COUNT(*) FROM FICHA_VENDA INNER JOIN FICHA ON (FVE_FIC_ID = FIC_ID) "
                          "WHERE FIC_EVE_ID = %1 AND FVE_ONLINE = 0)")
        .arg(pEventoId);
  case TSincronizacaoTipo::stUploadCaixasEquipamentos:
    return QStringLiteral("(SELECT COUNT(*) FROM EQUIPAMENTO_CAIXA WHERE EQC_EVE_ID = %1 AND EQC_ONLINE = 0)")
        .arg(pEventoId);
  case TSincronizacaoTipo::stUploadReimpressoes:
    return QStringLiteral(
               "((SELECT COUNT(*) FROM INGRESSO_REIMPRESSAO INNER JOIN INGRESSO ON (IRE_ING_ID = ING_ID) "
               "WHERE ING_EVE_ID = %1 AND IRE_ONLINE = 0) + "
               "(SELECT COUNT(*) FROM FICHA_REIMPRESSAO INNER JOIN FICHA ON (FRE_FIC_ID = FIC_ID) "
               "WHERE FIC_EVE_ID = %1 AND FRE_ONLINE = 0))")
        .arg(pEventoId);
  case TSincronizacaoTipo::stDownloadVendas:
    break;
  }
  return QStringLiteral("0");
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

QList<TEventoPendencias> FindPendenciasEventosAbertos(TConnectionAdapter& pConnection)
{
  QStringList lColumns = {QStringLiteral("EVENTO.EVE_ID"), QStringLiteral("EVENTO.EVE_NOME")};
  for (std::size_t lIndex = 0; lIndex < CUploadTipos.size(); ++lIndex)
    lColumns.append(OfflineCountSql(CUploadTipos[lIndex], QStringLiteral("EVENTO.EVE_ID")) +
                    QStringLiteral(" AS OFFLINE_%1").arg(lIndex));
  TIteratorDataSetPtr lEventos =
      pConnection.Statement()
          .Build(QStringLiteral("SELECT %1 FROM EVENTO WHERE (EVENTO.EVE_SITUACAO = 'Aberto') AND "
                                "(EVENTO.EVE_EXCLUIDO = 0) ORDER BY EVENTO.EVE_ID DESC")
                     .arg(lColumns.join(QStringLiteral(", "))))
          .AsIterator();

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

  QList<TEventoPendencias> lResult;
  while (lEventos->HasNext())
  {
    TEventoPendencias lEvento;
    lEvento.EventoId = lEventos->FieldByName(QStringLiteral("EVE_ID")).AsLargeInt();
    lEvento.EventoNome = lEventos->FieldByName(QStringLiteral("EVE_NOME")).AsString();
    for (std::size_t lIndex = 0; lIndex < CUploadTipos.size(); ++lIndex)
      lEvento.Offline[lIndex] = lEventos->FieldByName(QStringLiteral("OFFLINE_%1").arg(lIndex)).AsLargeInt();
    SetUltimas(lEvento, lUltimas.value(lEvento.EventoId));
    lResult.append(lEvento);
  }
  return lResult;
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
