/*
 * Builds the main window's board. ReadPainel lists every event returned by FindPendenciasEventos
 * with a display situation, and reads the offline rows of events that have any. ReadNoite then
 * adds each event's figures since the night's start. Every query runs on the caller's connection.
 */
#include "app/PainelData.h"

#include "db/ConnectionAdapter.h"
#include "db/Statement.h"

namespace
{
// Runs four queries per event: tickets by origin, check-ins, chip sales and cash movements. Each
// sets its fields only when a row comes back; otherwise they keep their zero defaults.
void ReadNoite(TConnectionAdapter& pConnection, TPainelEvento& pEvento, const QDateTime& pDesde)
{
  const qint64 lId = pEvento.Pendencias.EventoId;
  TIteratorDataSetPtr lOrigens =
      TStatement(pConnection)
          .Build(QStringLiteral("SELECT VEN_ORIGEM, COUNT(*) AS QTDE FROM VENDA WHERE VEN_EVE_ID = :EVE_ID "
                                "AND VEN_DTHR >= :DESDE GROUP BY VEN_ORIGEM ORDER BY VEN_ORIGEM"))
          .Bind(QStringLiteral("EVE_ID"), lId)
          .Bind(QStringLiteral("DESDE"), pDesde)
          .AsIterator();
  while (lOrigens->HasNext())
    pEvento.IngressosPorOrigem.append(
        {lOrigens->FieldByName(QStringLiteral("VEN_ORIGEM")).AsString().trimmed(),
         lOrigens->FieldByName(QStringLiteral("QTDE")).AsLargeInt()});

  // The check-in counts span the whole event, with no DESDE filter. A null VEN_CHECKIN counts as
  // pending, since IIF sends anything but 1 to the other branch.
  TIteratorDataSetPtr lCheckins =
      TStatement(pConnection)
          .Build(QStringLiteral("SELECT COALESCE(SUM(IIF(VEN_CHECKIN = 1, 1, 0)), 0) AS FEITOS, "
                                "COALESCE(SUM(IIF(VEN_CHECKIN = 1, 0, 1)), 0) AS PENDENTES "
                                "FROM VENDA WHERE VEN_EVE_ID = :EVE_ID"))
          .Bind(QStringLiteral("EVE_ID"), lId)
          .AsIterator();
  if (lCheckins->HasNext())
  {
    pEvento.CheckinsFeitos = lCheckins->FieldByName(QStringLiteral("FEITOS")).AsLargeInt();
    pEvento.CheckinsPendentes = lCheckins->FieldByName(QStringLiteral("PENDENTES")).AsLargeInt();
  }

  // Chip sales reach the event through their FICHA row; COALESCE gives a value of 0 when nothing
  // was sold.
  TIteratorDataSetPtr lFichas =
      TStatement(pConnection)
          .Build(
              QStringLiteral("SELECT COUNT(*) AS QTDE, COALESCE(SUM(FVE_VALOR), 0) AS VALOR FROM FICHA_VENDA "
                             "INNER JOIN FICHA ON (FVE_FIC_ID = FIC_ID) WHERE FIC_EVE_ID = :EVE_ID "
                             "AND FVE_DTHR >= :DESDE"))
          .Bind(QStringLiteral("EVE_ID"), lId)
          .Bind(QStringLiteral("DESDE"), pDesde)
          .AsIterator();
  if (lFichas->HasNext())
  {
    pEvento.FichasQuantidade = lFichas->FieldByName(QStringLiteral("QTDE")).AsLargeInt();
    pEvento.FichasValor = lFichas->FieldByName(QStringLiteral("VALOR")).AsFloat();
  }

  // CAX_TIPO 1 is a suprimento, 2 a sangria.
  TIteratorDataSetPtr lCaixa =
      TStatement(pConnection)
          .Build(QStringLiteral("SELECT COALESCE(SUM(IIF(CAX_TIPO = 1, CAX_VALOR, 0)), 0) AS SUPRIMENTOS, "
                                "COALESCE(SUM(IIF(CAX_TIPO = 2, CAX_VALOR, 0)), 0) AS SANGRIAS FROM CAIXA "
                                "WHERE CAX_EVE_ID = :EVE_ID AND CAX_DTHR >= :DESDE"))
          .Bind(QStringLiteral("EVE_ID"), lId)
          .Bind(QStringLiteral("DESDE"), pDesde)
          .AsIterator();
  if (lCaixa->HasNext())
  {
    pEvento.Suprimentos = lCaixa->FieldByName(QStringLiteral("SUPRIMENTOS")).AsFloat();
    pEvento.Sangrias = lCaixa->FieldByName(QStringLiteral("SANGRIAS")).AsFloat();
  }
}
} // namespace

QDateTime NoiteInicio(const QDateTime& pNow)
{
  // Example: at 09:00 the night began at noon of the day before; at 12:00 or any later time it
  // begins at noon today.
  const QTime lMeioDia(12, 0);
  return QDateTime(pNow.time() >= lMeioDia ? pNow.date() : pNow.date().addDays(-1), lMeioDia);
}

TPainel ReadPainel(TConnectionAdapter& pConnection, const QDateTime& pNow)
{
  TPainel lPainel;
  lPainel.Desde = NoiteInicio(pNow);
  lPainel.Lido = pNow;
  // The situation is trimmed. An empty one shows as Desconhecido, and an event deleted on the web
  // gets a note appended.
  for (const TEventoPendencias& lPendencias : FindPendenciasEventos(pConnection))
  {
    QString lSituacao = lPendencias.EventoSituacao.trimmed();
    if (lSituacao.isEmpty())
      lSituacao = QStringLiteral("Desconhecido");
    else if (lPendencias.EventoExcluido)
      lSituacao += QStringLiteral(" (fora do sistema web)");
    lPainel.Eventos.append({lPendencias, lSituacao});
  }
  // A second pass by reference, so the queries fill the entries already in the list.
  for (TPainelEvento& lEvento : lPainel.Eventos)
  {
    // Pending rows are read only where some upload kind still has offline rows, saving a query for
    // each event with nothing pending.
    if (lEvento.Pendencias.TotalOffline() > 0)
      lEvento.Pendentes = FindPendentes(pConnection, lEvento.Pendencias.EventoId);
    ReadNoite(pConnection, lEvento, lPainel.Desde);
  }
  return lPainel;
}
