/*
 * Picks the event shown as "tonight" and derives dashboard periods from it. ReadEvento fills an
 * event from an EVENTO row, completing a missing start time or end. FindEventoNoite reads every
 * live event with a start date in one pass and keeps three candidates. PeriodoEstaNoite and
 * PeriodoEvento work on the chosen event with venue days that begin at CHoraInicioDia o'clock
 * instead of midnight, as DiaDoLocal and FimDoDia apply.
 */
#include "dashboard/EventoNoite.h"

#include "db/ConnectionAdapter.h"
#include "db/Statement.h"

#include <algorithm>

namespace
{
// The venue's day a moment belongs to (see CHoraInicioDia).
QDate DiaDoLocal(const QDateTime& pMoment)
{
  // Shifting back by CHoraInicioDia hours puts a moment before that hour on the previous date.
  return pMoment.addSecs(-CHoraInicioDia * 3600).date();
}

// The last second of the venue's day a moment belongs to.
QDateTime FimDoDia(const QDateTime& pMoment)
{
  // One second before CHoraInicioDia o'clock on the date after the venue day.
  return QDateTime(DiaDoLocal(pMoment).addDays(1), QTime(CHoraInicioDia, 0)).addSecs(-1);
}

TEventoNoite ReadEvento(IIteratorDataSet& pRow)
{
  TEventoNoite lEvento;
  lEvento.Id = pRow.FieldByName(QStringLiteral("EVE_ID")).AsLargeInt();
  lEvento.Nome = pRow.FieldByName(QStringLiteral("EVE_NOME")).AsString();
  const TField lHoraInicio = pRow.FieldByName(QStringLiteral("EVE_HR_INICIO"));
  // A missing start time means midnight of the start date.
  lEvento.Inicio = QDateTime(pRow.FieldByName(QStringLiteral("EVE_DT_INICIO")).AsDate(),
                             lHoraInicio.IsNull() ? QTime(0, 0) : lHoraInicio.AsTime());
  const TField lDataFim = pRow.FieldByName(QStringLiteral("EVE_DT_FIM"));
  const TField lHoraFim = pRow.FieldByName(QStringLiteral("EVE_HR_FIM"));
  if (lDataFim.IsNull())
    lEvento.Fim = FimDoDia(lEvento.Inicio);
  else
    lEvento.Fim = QDateTime(lDataFim.AsDate(), lHoraFim.IsNull() ? QTime(23, 59, 59) : lHoraFim.AsTime());
  // An end before the start moves one day on: start on the 10th at 22:00 and end on the 10th at
  // 04:00 becomes the 11th at 04:00.
  if (lEvento.Fim < lEvento.Inicio)
    lEvento.Fim = lEvento.Fim.addDays(1);
  return lEvento;
}
} // namespace

std::optional<TEventoNoite> FindEventoNoite(TConnectionAdapter& pConnection, const QDateTime& pAgora)
{
  TIteratorDataSetPtr lRows =
      TStatement(pConnection)
          .Build(
              QStringLiteral("SELECT EVE_ID, EVE_NOME, EVE_DT_INICIO, EVE_HR_INICIO, EVE_DT_FIM, EVE_HR_FIM "
                             "FROM EVENTO WHERE (EVE_EXCLUIDO = 0) AND (EVE_DT_INICIO IS NOT NULL)"))
          .AsIterator();
  std::optional<TEventoNoite> lAberto;
  std::optional<TEventoNoite> lUltimo;
  std::optional<TEventoNoite> lProximo;
  // Rows come in no set order, and only a strictly later start replaces a candidate, so among
  // equal starts the first row read wins.
  while (lRows->HasNext())
  {
    const TEventoNoite lEvento = ReadEvento(*lRows);
    // Future events compete only for the next to start, never for open or last started.
    if (lEvento.Inicio > pAgora)
    {
      if (!lProximo || lEvento.Inicio < lProximo->Inicio)
        lProximo = lEvento;
      continue;
    }
    if (!lUltimo || lEvento.Inicio > lUltimo->Inicio)
      lUltimo = lEvento;
    // Open means started and not yet ended at pAgora.
    if (lEvento.Fim >= pAgora && (!lAberto || lEvento.Inicio > lAberto->Inicio))
      lAberto = lEvento;
  }
  return lAberto ? lAberto : (lUltimo ? lUltimo : lProximo);
}

TDashboardPeriod PeriodoEstaNoite(const TEventoNoite& pEvento, const QDateTime& pAgora)
{
  const QDate lPrimeira = pEvento.Inicio.date();
  // lPrimeira is a calendar date while the end's venue day can fall earlier; the max keeps lo <=
  // hi, which std::clamp requires.
  const QDate lUltima = std::max(lPrimeira, DiaDoLocal(pEvento.Fim));
  // A venue day before the first night gives the first night, after the last gives the last: with
  // nights from the 10th to the 12th, the 5th gives the 10th.
  const QDate lNoite = std::clamp(DiaDoLocal(pAgora), lPrimeira, lUltima);
  TDashboardPeriod lPeriod;
  // The event's start time on that night, never earlier than the event's start itself.
  lPeriod.Inicial = std::max(QDateTime(lNoite, pEvento.Inicio.time()), pEvento.Inicio);
  // To the morning the venue's day ends; the last night to the event's end
  // when that comes later.
  lPeriod.Final = FimDoDia(lPeriod.Inicial);
  if (lNoite == lUltima)
    lPeriod.Final = std::max(lPeriod.Final, pEvento.Fim);
  return lPeriod;
}

TDashboardPeriod PeriodoEvento(const TEventoNoite& pEvento)
{
  TDashboardPeriod lPeriod;
  lPeriod.Inicial = pEvento.Inicio;
  lPeriod.Final = FimDoDia(pEvento.Fim);
  return lPeriod;
}
